// SPDX-License-Identifier: MIT
#include "textboundaries.h"

#include "graphemestops.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <optional>
#include <vector>

namespace tavendro {

namespace {

constexpr qsizetype kFirstReach = 256;

// A slice of the text around the offset, and where its boundaries lie, relative to its start.
// The window's own edges count as boundaries; those that are not the text's edges are guesses,
// which a search that lands on one answers by looking again in a wider window.
struct Window {
    qsizetype first = 0;
    qsizetype size = 0;
    bool cutStart = false;
    bool cutEnd = false;
    std::vector<qsizetype> starts; // where an item may start: 0 and every boundary
    std::vector<qsizetype> ends; // where an item may end: every boundary and the window's end
};

std::vector<qsizetype> boundariesOf(const QString& text, QAccessible::TextBoundaryType type)
{
    std::vector<qsizetype> found;
    if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary) {
        for (qsizetype i = text.indexOf(u'\n'); i >= 0; i = text.indexOf(u'\n', i + 1))
            found.push_back(i + 1);
        return found;
    }
    if (type == QAccessible::CharBoundary) {
        // The characters the caret steps over, never half of one.
        const GraphemeStops stops(text);
        for (qsizetype at = stops.next(0); at >= 0; at = stops.next(at))
            found.push_back(at);
        return found;
    }
    const auto kind = type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                        : QTextBoundaryFinder::Sentence;
    QTextBoundaryFinder finder(kind, text);
    const auto items = QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem;
    for (qsizetype at = finder.toNextBoundary(); at >= 0; at = finder.toNextBoundary()) {
        if (finder.boundaryReasons() & items)
            found.push_back(at);
    }
    return found;
}

Window windowAround(const TextSlicer& slice, qsizetype size, qsizetype offset, qsizetype reach,
    QAccessible::TextBoundaryType type)
{
    Window window;
    window.first = std::max<qsizetype>(0, offset - reach);
    const qsizetype last = std::min(size, offset + reach);
    window.size = last - window.first;
    window.cutStart = window.first > 0;
    window.cutEnd = last < size;
    const std::vector<qsizetype> found = boundariesOf(slice(window.first, window.size), type);
    window.starts.push_back(0);
    window.starts.insert(window.starts.end(), found.begin(), found.end());
    window.ends = found;
    if (window.ends.empty() || window.ends.back() != window.size)
        window.ends.push_back(window.size);
    return window;
}

// The last of sorted values at most limit, and the first above it.
std::optional<qsizetype> lastAtMost(const std::vector<qsizetype>& values, qsizetype limit)
{
    const auto it = std::upper_bound(values.begin(), values.end(), limit);
    return it == values.begin() ? std::nullopt : std::optional(*(it - 1));
}

std::optional<qsizetype> firstAbove(const std::vector<qsizetype>& values, qsizetype limit)
{
    const auto it = std::upper_bound(values.begin(), values.end(), limit);
    return it == values.end() ? std::nullopt : std::optional(*it);
}

struct Found {
    TextItem item; // relative to the window
    bool guessed = false; // rests on an edge of the window that is not an edge of the text
};

Found search(const Window& window, TextRelation relation, qsizetype offset, bool lines)
{
    const auto guessedStart = [&](qsizetype at) { return at == 0 && window.cutStart; };
    const auto guessedEnd = [&](qsizetype at) { return at == window.size && window.cutEnd; };
    qsizetype start = 0;
    switch (relation) {
    case TextRelation::At:
        start = *lastAtMost(window.starts, offset);
        if (start == window.size) // only a line can start at the end: the one after a line break
            return { { start, start }, false };
        break;
    case TextRelation::Before: {
        const qsizetype end = *lastAtMost(window.starts, offset);
        if (end == 0)
            return { {}, guessedStart(end) };
        const qsizetype from = *lastAtMost(window.starts, end - 1);
        return { { from, end }, guessedStart(from) };
    }
    case TextRelation::After: {
        const std::optional<qsizetype> next = firstAbove(window.ends, offset);
        if (!next || *next == window.size) {
            if (next && lines && !window.cutEnd && *lastAtMost(window.starts, *next) == *next)
                return { { *next, *next }, false };
            return { {}, window.cutEnd };
        }
        start = *next;
        break;
    }
    }
    const qsizetype end = *firstAbove(window.ends, start);
    return { { start, end }, guessedStart(start) || guessedEnd(end) };
}

bool splitsPair(const TextSlicer& slice, qsizetype size, qsizetype at)
{
    if (at <= 0 || at >= size)
        return false;
    const QString pair = slice(at - 1, 2);
    return pair[0].isHighSurrogate() && pair[1].isLowSurrogate();
}

// An item longer than the bound shrinks to the bound's worth of it nearest the anchor.
TextItem clipped(const TextSlicer& slice, qsizetype size, TextItem item, qsizetype anchor)
{
    if (item.end - item.start <= kAccessibleTextBound)
        return item;
    qsizetype from = std::clamp(
        anchor - kAccessibleTextBound / 2, item.start, item.end - kAccessibleTextBound);
    if (splitsPair(slice, size, from))
        ++from;
    return boundedRange(slice, size, from, item.end);
}

} // namespace

TextItem boundedRange(const TextSlicer& slice, qsizetype size, qsizetype from, qsizetype to)
{
    from = std::clamp<qsizetype>(from, 0, size);
    to = std::clamp<qsizetype>(to, from, size);
    if (to - from > kAccessibleTextBound) {
        to = from + kAccessibleTextBound;
        if (splitsPair(slice, size, to))
            --to;
    }
    return { from, to };
}

TextItem findTextItem(const TextSlicer& slice, qsizetype size, QAccessible::TextBoundaryType type,
    TextRelation relation, qsizetype offset)
{
    if (offset == -1)
        offset = size;
    if (size == 0 || offset < 0 || offset > size)
        return {};
    if (type == QAccessible::NoBoundary) {
        return relation == TextRelation::At ? clipped(slice, size, { 0, size }, offset)
                                            : TextItem {};
    }
    const bool lines = type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary;
    if (relation == TextRelation::At && offset == size) {
        if (type == QAccessible::CharBoundary)
            return {};
        if (!lines)
            offset = size - 1;
    }
    for (qsizetype reach = kFirstReach;; reach = std::min(reach * 4, kAccessibleTextBound)) {
        const Window window = windowAround(slice, size, offset, reach, type);
        const Found found = search(window, relation, offset - window.first, lines);
        if (!found.guessed || reach == kAccessibleTextBound) {
            if (found.item.start < 0)
                return {};
            const TextItem item { window.first + found.item.start, window.first + found.item.end };
            const qsizetype anchor = relation == TextRelation::Before ? item.end
                : relation == TextRelation::After                     ? item.start
                                                                      : offset;
            return clipped(slice, size, item, anchor);
        }
    }
}

} // namespace tavendro
