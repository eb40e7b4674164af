// SPDX-License-Identifier: MIT
#pragma once

#include <QStyle>
#include <QStyleOptionButton>

class QAbstractButton;

namespace tavendro {

// Where a button of ours puts its caption: the style draws the control without it, and the
// caption goes into the control's contents, word-wrapped onto as many lines as it needs.
struct CaptionPlace {
    QStyle::ControlElement control;
    QStyle::SubElement contents;
    Qt::Alignment alignment;
    QPalette::ColorRole role;
    // A check box's caption may run on to the box's right edge, and its focus frame goes round
    // the caption rather than the whole control.
    bool besideIndicator = false;
};

// Paints the button as its paint event would, from the option it made of itself.
void paintWrappedCaption(
    QAbstractButton& button, QStyleOptionButton option, const CaptionPlace& place);

} // namespace tavendro
