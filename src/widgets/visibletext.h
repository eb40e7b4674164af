// SPDX-License-Identifier: MIT
#pragma once

#include "text/textbuffer.h"

#include <QRect>
#include <QTextLayout>
#include <vector>

class QFont;
class QPaintDevice;
class QPainter;

namespace tavendro {

// The lines of a plain-text caption that show in a box, laid out as a word-wrapped label lays
// out its text (the same replacements, tab stops, line positions and alignment by direction),
// and none further: the cost does not grow with the caption. One difference: a word wider than
// the box breaks where it must instead of running out of it. Drawn with the painter's pen, so
// that colour glyphs keep their own colours.
class VisibleText {
public:
    VisibleText(const TextBuffer& caption, const QFont& font, QPaintDevice* device,
        const QRect& box, Qt::Alignment alignment);

    // The caption's direction, from its first strong character among as many as are ever laid
    // out: a caption of digits alone is not read to its end to find one.
    static bool isRightToLeft(const TextBuffer& caption);

    void draw(QPainter& painter) const;

private:
    QTextLayout m_layout;
    std::vector<qreal> m_lineLeft; // each line's left edge, from the box's
    QRect m_box;
    qreal m_top = 0; // the first line's top, from the box's
    bool m_clip = false; // whether some text reaches out of the box
};

} // namespace tavendro
