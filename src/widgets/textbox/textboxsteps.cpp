// SPDX-License-Identifier: MIT
// Where the caret stops: grapheme clusters and words, found from the text around the position.
#include "textboxcontrol.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace tavendro {

namespace {

enum class CharClass { Space, Punctuation, Word };

CharClass classOf(QChar c)
{
    if (c.isSpace())
        return CharClass::Space;
    if (c.isPunct() || c.isSymbol())
        return CharClass::Punctuation;
    return CharClass::Word;
}

// The grapheme boundary next to position, looked for in a neighbourhood that grows until the
// boundary found is not merely the neighbourhood's own edge.
qsizetype graphemeBoundary(const TextBoxControl& control, qsizetype position, bool forward)
{
    const qsizetype size = control.size();
    for (qsizetype reach = 64;; reach *= 2) {
        const qsizetype first = std::max<qsizetype>(0, position - reach);
        const qsizetype last = std::min(size, position + reach);
        QTextBoundaryFinder finder(
            QTextBoundaryFinder::Grapheme, control.slice(first, last - first));
        finder.setPosition(position - first);
        const qsizetype found = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
        if (found < 0)
            return position;
        const bool atEdge
            = forward ? (first + found == last && last < size) : (found == 0 && first > 0);
        if (!atEdge)
            return first + found;
    }
}

} // namespace

qsizetype TextBoxControl::nextCharacter(qsizetype position) const
{
    return position >= size() ? position : graphemeBoundary(*this, position, true);
}

qsizetype TextBoxControl::previousCharacter(qsizetype position) const
{
    return position <= 0 ? position : graphemeBoundary(*this, position, false);
}

qsizetype TextBoxControl::previousCodePoint(qsizetype position) const
{
    if (position <= 0)
        return 0;
    qsizetype from = position - 1;
    if (from > 0 && at(from).isLowSurrogate() && at(from - 1).isHighSurrogate())
        --from;
    return from;
}

qsizetype TextBoxControl::nextWordStart(qsizetype position) const
{
    if (position < size() && classOf(at(position)) != CharClass::Space) {
        const CharClass run = classOf(at(position));
        while (position < size() && classOf(at(position)) == run)
            ++position;
    }
    while (position < size() && classOf(at(position)) == CharClass::Space)
        ++position;
    return position;
}

qsizetype TextBoxControl::previousWordStart(qsizetype position) const
{
    while (position > 0 && classOf(at(position - 1)) == CharClass::Space)
        --position;
    if (position > 0) {
        const CharClass run = classOf(at(position - 1));
        while (position > 0 && classOf(at(position - 1)) == run)
            --position;
    }
    return position;
}

std::pair<qsizetype, qsizetype> TextBoxControl::wordAt(qsizetype position) const
{
    if (size() == 0)
        return { 0, 0 };
    position = std::clamp<qsizetype>(position, 0, size() - 1);
    const CharClass run = classOf(at(position));
    qsizetype first = position;
    while (first > 0 && classOf(at(first - 1)) == run)
        --first;
    qsizetype last = position;
    while (last < size() && classOf(at(last)) == run)
        ++last;
    return { first, last };
}

} // namespace tavendro
