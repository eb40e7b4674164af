// SPDX-License-Identifier: MIT
#include "graphemestops.h"

namespace tavendro {

namespace {

// The scripts whose grapheme boundaries Qt's QUnicodeTools tailors by syllables.
bool isTailoredScript(char32_t c)
{
    switch (QChar::script(c)) {
    case QChar::Script_Devanagari:
    case QChar::Script_Bengali:
    case QChar::Script_Gurmukhi:
    case QChar::Script_Gujarati:
    case QChar::Script_Oriya:
    case QChar::Script_Tamil:
    case QChar::Script_Telugu:
    case QChar::Script_Kannada:
    case QChar::Script_Malayalam:
    case QChar::Script_Sinhala:
    case QChar::Script_Thai:
    case QChar::Script_Tibetan:
    case QChar::Script_Myanmar:
    case QChar::Script_Khmer:
        return true;
    default:
        return false;
    }
}

bool isMark(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

char32_t codePointAt(const QString& text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    return c.unicode();
}

char32_t codePointBefore(const QString& text, qsizetype i)
{
    const QChar c = text.at(i - 1);
    if (c.isLowSurrogate() && i >= 2 && text.at(i - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(text.at(i - 2), c);
    return c.unicode();
}

bool insidePair(const QString& text, qsizetype i)
{
    return i > 0 && i < text.size() && text.at(i).isLowSurrogate()
        && text.at(i - 1).isHighSurrogate();
}

// The text with each character of a tailored script replaced, unit for unit, by one the default
// rules treat alike and no tailoring reaches: a letter by 'a', a mark by a combining accent.
std::optional<QString> withoutTailoredScripts(const QString& text)
{
    std::optional<QString> copy;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t c = codePointAt(text, i);
        const qsizetype units = QChar::requiresSurrogates(c) ? 2 : 1;
        if (isTailoredScript(c)) {
            if (!copy)
                copy = text;
            const char16_t stand = isMark(c) ? u'\u0301' : u'a';
            (*copy)[i] = stand;
            if (units == 2)
                (*copy)[i + 1] = u'\u0301';
        }
        i += units - 1;
    }
    return copy;
}

} // namespace

GraphemeStops::GraphemeStops(const QString& text)
    : m_text(text)
    , m_tailored(QTextBoundaryFinder::Grapheme, text)
{
    if (const std::optional<QString> plain = withoutTailoredScripts(text))
        m_plain.emplace(QTextBoundaryFinder::Grapheme, *plain);
}

bool GraphemeStops::isTailoredAround(qsizetype position) const
{
    // A mark or a joiner of no such script after such a letter stays with their syllable rules
    // too, which part it from the letter, as every version of the toolkit's line edit does.
    if (position <= 0 || position >= m_text.size()
        || !isTailoredScript(codePointBefore(m_text, position)))
        return false;
    const char32_t after = codePointAt(m_text, position);
    return isTailoredScript(after) || isMark(after) || after == U'\u200c' || after == U'\u200d';
}

bool GraphemeStops::isStop(qsizetype position) const
{
    if (position <= 0 || position >= m_text.size())
        return position == 0 || position == m_text.size();
    if (insidePair(m_text, position))
        return false;
    m_tailored.setPosition(position);
    if (!m_tailored.isAtBoundary())
        return false;
    if (!m_plain || isTailoredAround(position))
        return true;
    m_plain->setPosition(position);
    return m_plain->isAtBoundary();
}

qsizetype GraphemeStops::next(qsizetype position) const
{
    for (qsizetype at = position; at < m_text.size();) {
        m_tailored.setPosition(at);
        at = m_tailored.toNextBoundary();
        if (at < 0 || isStop(at))
            return at;
    }
    return -1;
}

qsizetype GraphemeStops::previous(qsizetype position) const
{
    for (qsizetype at = position; at > 0;) {
        m_tailored.setPosition(at);
        at = m_tailored.toPreviousBoundary();
        if (at < 0 || isStop(at))
            return at;
    }
    return -1;
}

} // namespace tavendro
