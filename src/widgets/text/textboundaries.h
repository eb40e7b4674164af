// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessible>
#include <QString>
#include <functional>

namespace tavendro {

// The most text, in UTF-16 code units, that any accessibility event or reply carries. A message
// on the bus may not exceed 128 MiB, and a reader presents a few lines at a time; this much is
// at most 192 KiB as UTF-8, quick to send on every key, and more than a reader shows at once.
constexpr qsizetype kAccessibleTextBound = qsizetype { 1 } << 16;

// The text of [from, from + length), which the caller keeps within the text.
using TextSlicer = std::function<QString(qsizetype from, qsizetype length)>;

enum class TextRelation { Before, At, After };

// A run of the text as [start, end); both -1 when there is none.
struct TextItem {
    qsizetype start = -1;
    qsizetype end = -1;
    bool operator==(const TextItem&) const = default;
};

// The character, word, sentence, line or whole text before, at or after offset, as the
// toolkit's own text interface finds them, but read from a window of the text around the
// offset that grows only as far as the item reaches, and never longer than the bound: an item
// longer than that comes back as the bound's worth of it nearest the offset. At the end of a
// text, where the toolkit's word and sentence search never returns, the item is the one that
// holds the last character; the line there is the last line, empty after a final line break.
TextItem findTextItem(const TextSlicer& slice, qsizetype size, QAccessible::TextBoundaryType type,
    TextRelation relation, qsizetype offset);

// [from, to) within the text, cut to the bound without splitting a surrogate pair.
TextItem boundedRange(const TextSlicer& slice, qsizetype size, qsizetype from, qsizetype to);

} // namespace tavendro
