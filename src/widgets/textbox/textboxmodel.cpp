// SPDX-License-Identifier: MIT
#include "textboxmodel.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <utility>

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
qsizetype graphemeBoundary(const QString& text, qsizetype position, bool forward)
{
    for (qsizetype reach = 64;; reach *= 2) {
        const qsizetype first = std::max<qsizetype>(0, position - reach);
        const qsizetype last = std::min(text.size(), position + reach);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme,
            QStringView(text).sliced(first, last - first).toString());
        finder.setPosition(position - first);
        const qsizetype found = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
        if (found < 0)
            return position;
        const bool atEdge
            = forward ? (first + found == last && last < text.size()) : (found == 0 && first > 0);
        if (!atEdge)
            return first + found;
    }
}

} // namespace

QString TextBoxModel::selectedText() const
{
    return m_text.sliced(selectionStart(), selectionEnd() - selectionStart());
}

void TextBoxModel::moveCursor(qsizetype position, bool keepAnchor)
{
    position = std::clamp<qsizetype>(position, 0, m_text.size());
    if (position != m_cursor)
        separate();
    m_cursor = position;
    if (!keepAnchor)
        m_anchor = position;
}

void TextBoxModel::select(qsizetype anchor, qsizetype cursor)
{
    separate();
    m_anchor = std::clamp<qsizetype>(anchor, 0, m_text.size());
    m_cursor = std::clamp<qsizetype>(cursor, 0, m_text.size());
}

bool TextBoxModel::joinsLastStep(
    qsizetype from, qsizetype to, qsizetype inserted, EditKind kind) const
{
    if (!m_joinable || m_undo.empty() || kind == EditKind::Other || m_undo.back().kind != kind)
        return false;
    const Step& last = m_undo.back();
    switch (kind) {
    case EditKind::Typing:
        return from == to && from == last.position + last.insertedLength;
    case EditKind::Backspace:
        return inserted == 0 && to == last.position;
    case EditKind::Delete:
        return inserted == 0 && from == last.position;
    case EditKind::Other:
        break;
    }
    return false;
}

TextBoxModel::Change TextBoxModel::apply(qsizetype from, qsizetype to, const QString& text)
{
    Change change { from, m_text.sliced(from, to - from), text.size() };
    if (m_text.isDetached()) {
        m_text.replace(from, to - from, text);
    } else {
        // Shared text (the program keeps a copy) would be copied whole and then shifted: build
        // the new text in one pass instead.
        const QStringView old(m_text);
        QString replaced;
        replaced.reserve(old.size() - (to - from) + text.size());
        replaced.append(old.first(from)).append(text).append(old.sliced(to));
        m_text = std::move(replaced);
    }
    m_cursor = m_anchor = from + text.size();
    return change;
}

TextBoxModel::Change TextBoxModel::replace(
    qsizetype from, qsizetype to, const QString& text, EditKind kind)
{
    from = std::clamp<qsizetype>(from, 0, m_text.size());
    to = std::clamp<qsizetype>(to, from, m_text.size());
    const bool joins = joinsLastStep(from, to, text.size(), kind);
    const qsizetype cursorBefore = m_cursor;
    const qsizetype anchorBefore = m_anchor;
    Change change = apply(from, to, text);
    m_redo.clear();
    if (joins) {
        Step& last = m_undo.back();
        if (kind == EditKind::Typing)
            last.insertedLength += text.size();
        else if (kind == EditKind::Backspace)
            last = { from, change.removed + last.removed, 0, {}, last.cursorBefore,
                last.anchorBefore, kind };
        else
            last.removed += change.removed;
    } else {
        m_undo.push_back(
            { from, change.removed, text.size(), {}, cursorBefore, anchorBefore, kind });
    }
    m_joinable = kind != EditKind::Other;
    return change;
}

TextBoxModel::Change TextBoxModel::reset(const QString& text)
{
    Change change { 0, std::exchange(m_text, text), text.size() };
    m_cursor = m_anchor = m_text.size();
    m_undo.clear();
    m_redo.clear();
    m_joinable = false;
    return change;
}

TextBoxModel::Change TextBoxModel::undo()
{
    Step step = std::move(m_undo.back());
    m_undo.pop_back();
    step.inserted = m_text.sliced(step.position, step.insertedLength);
    Change change = apply(step.position, step.position + step.insertedLength, step.removed);
    m_cursor = step.cursorBefore;
    m_anchor = step.anchorBefore;
    m_redo.push_back(std::move(step));
    m_joinable = false;
    return change;
}

TextBoxModel::Change TextBoxModel::redo()
{
    Step step = std::move(m_redo.back());
    m_redo.pop_back();
    Change change = apply(step.position, step.position + step.removed.size(), step.inserted);
    step.inserted.clear();
    m_undo.push_back(std::move(step));
    m_joinable = false;
    return change;
}

qsizetype TextBoxModel::nextCharacter(qsizetype position) const
{
    return position >= m_text.size() ? position : graphemeBoundary(m_text, position, true);
}

qsizetype TextBoxModel::previousCharacter(qsizetype position) const
{
    return position <= 0 ? position : graphemeBoundary(m_text, position, false);
}

qsizetype TextBoxModel::nextWordStart(qsizetype position) const
{
    const qsizetype size = m_text.size();
    if (position < size && classOf(m_text[position]) != CharClass::Space) {
        const CharClass run = classOf(m_text[position]);
        while (position < size && classOf(m_text[position]) == run)
            ++position;
    }
    while (position < size && classOf(m_text[position]) == CharClass::Space)
        ++position;
    return position;
}

qsizetype TextBoxModel::previousWordStart(qsizetype position) const
{
    while (position > 0 && classOf(m_text[position - 1]) == CharClass::Space)
        --position;
    if (position > 0) {
        const CharClass run = classOf(m_text[position - 1]);
        while (position > 0 && classOf(m_text[position - 1]) == run)
            --position;
    }
    return position;
}

std::pair<qsizetype, qsizetype> TextBoxModel::wordAt(qsizetype position) const
{
    const qsizetype size = m_text.size();
    if (size == 0)
        return { 0, 0 };
    position = std::clamp<qsizetype>(position, 0, size - 1);
    const CharClass run = classOf(m_text[position]);
    qsizetype first = position;
    while (first > 0 && classOf(m_text[first - 1]) == run)
        --first;
    qsizetype last = position;
    while (last < size && classOf(m_text[last]) == run)
        ++last;
    return { first, last };
}

} // namespace tavendro
