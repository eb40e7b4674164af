// SPDX-License-Identifier: MIT
// Where the caret stops: grapheme clusters and words, found from the text around the position.
#include "../text/graphemestops.h"
#include "textboxcontrol.h"

#include <algorithm>

namespace tavendro {

namespace {

// A line edit's word steps stop at white space and at a fixed list of ASCII separators, and
// nowhere else: not at '_', not between scripts, not at other punctuation (Qt 6.4's
// QTextEngine::atWordSeparator and QTextLayout's SkipWords cursor mode). Control characters
// count as white space, since the line edit lays them out as spaces.
bool isWhiteSpace(QChar c)
{
    return c.isSpace() || c.unicode() < 0x20;
}

bool isWordSeparator(QChar c)
{
    switch (c.unicode()) {
    case '.':
    case ',':
    case '?':
    case '!':
    case '@':
    case '#':
    case '$':
    case ':':
    case ';':
    case '-':
    case '<':
    case '>':
    case '[':
    case ']':
    case '(':
    case ')':
    case '{':
    case '}':
    case '=':
    case '/':
    case '+':
    case '%':
    case '&':
    case '^':
    case '*':
    case '\'':
    case '"':
    case '`':
    case '~':
    case '|':
        return true;
    default:
        return false;
    }
}

bool isWordCharacter(QChar c)
{
    return !isWhiteSpace(c) && !isWordSeparator(c);
}

// The caret stop next to position, looked for in a neighbourhood that grows until the stop found
// is not merely the neighbourhood's own edge.
qsizetype graphemeBoundary(const TextBoxControl& control, qsizetype position, bool forward)
{
    const qsizetype size = control.size();
    for (qsizetype reach = 64;; reach *= 2) {
        const qsizetype first = std::max<qsizetype>(0, position - reach);
        const qsizetype last = std::min(size, position + reach);
        const GraphemeStops stops(control.slice(first, last - first));
        const qsizetype found
            = forward ? stops.next(position - first) : stops.previous(position - first);
        if (found < 0)
            return position;
        const bool atEdge
            = forward ? (first + found == last && last < size) : (found == 0 && first > 0);
        if (!atEdge)
            return first + found;
    }
}

} // namespace

std::optional<bool> TextBoxControl::firstStrongIsRightToLeft(qsizetype from, qsizetype to) const
{
    // As QString::isRightToLeft, read character by character so that nothing is copied:
    // characters inside isolates do not count.
    int isolates = 0;
    for (qsizetype i = std::max<qsizetype>(0, from); i < std::min(to, size()); ++i) {
        char32_t c = at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < size() && at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), at(++i).unicode());
        else if (QChar::isSurrogate(c))
            continue; // half a pair reads as a replacement character, which is neutral
        switch (QChar::direction(c)) {
        case QChar::DirRLI:
        case QChar::DirLRI:
        case QChar::DirFSI:
            ++isolates;
            break;
        case QChar::DirPDI:
            isolates = std::max(0, isolates - 1);
            break;
        case QChar::DirL:
            if (isolates == 0)
                return false;
            break;
        case QChar::DirR:
        case QChar::DirAL:
            if (isolates == 0)
                return true;
            break;
        default:
            break;
        }
    }
    return std::nullopt;
}

qsizetype TextBoxControl::nextCharacter(qsizetype position) const
{
    return position >= size() ? position : graphemeBoundary(*this, position, true);
}

qsizetype TextBoxControl::previousCharacter(qsizetype position) const
{
    return position <= 0 ? position : graphemeBoundary(*this, position, false);
}

qsizetype TextBoxControl::characterStop(qsizetype position) const
{
    if (position <= 0 || position >= size())
        return std::clamp<qsizetype>(position, 0, size());
    const qsizetype before = previousCharacter(position);
    return nextCharacter(before) == position ? position : before;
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
    // A run of separators or of word characters, then the white space after it.
    const auto run
        = position < size() && isWordSeparator(at(position)) ? isWordSeparator : isWordCharacter;
    while (position < size() && run(at(position)))
        ++position;
    while (position < size() && isWhiteSpace(at(position)))
        ++position;
    return position;
}

qsizetype TextBoxControl::previousWordStart(qsizetype position) const
{
    while (position > 0 && isWhiteSpace(at(position - 1)))
        --position;
    const auto run
        = position > 0 && isWordSeparator(at(position - 1)) ? isWordSeparator : isWordCharacter;
    while (position > 0 && run(at(position - 1)))
        --position;
    return position;
}

std::pair<qsizetype, qsizetype> TextBoxControl::wordAt(qsizetype position) const
{
    // As a line edit's double-click (QWidgetLineControl::selectWordAtPos): the word start before
    // the next character, to the next word start, less the white space at its end.
    const qsizetype first = previousWordStart(std::min(position + 1, size()));
    qsizetype last = nextWordStart(first);
    while (last > position && isWhiteSpace(at(last - 1)))
        --last;
    return { first, last };
}

} // namespace tavendro
