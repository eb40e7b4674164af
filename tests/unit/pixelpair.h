// SPDX-License-Identifier: MIT
#pragma once

// Both boxes grabbed in the same state and compared pixel for pixel.

#include <QMetaType>
#include <QString>

namespace tavendro::parity {

struct PixelCase {
    QString text;
    bool focused = true;
    int cursor = -1; // -1: where the program's write leaves it, the end
    int selectionStart = 0;
    int selectionLength = 0;
    QString preedit = {};
    bool paintedAtEndFirst = false; // shown with the caret at the end before it moves
    int preeditCursor = -1; // -1: at the preedit's end
    // A segment of the preedit from its cursor on, highlighted as an input method marks what it
    // converts.
    int highlightLength = 0;
};

// Adds the column "state" (PixelCase) and the table's rows.
void addPixelRows();

// Empty when both grabs are the same; else what differs, with both images saved to a temporary
// directory.
QString comparePixels(const PixelCase& state);

} // namespace tavendro::parity

Q_DECLARE_METATYPE(tavendro::parity::PixelCase)
