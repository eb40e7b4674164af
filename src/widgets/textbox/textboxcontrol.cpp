// SPDX-License-Identifier: MIT
#include "textboxcontrol.h"

#include <algorithm>
#include <utility>

namespace tavendro {

QString TextBoxControl::filtered(const QString& text) const
{
    if (!m_filter)
        return text;
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (const QChar result = m_filter(c); !result.isNull())
            kept.append(result);
    }
    return kept;
}

bool TextBoxControl::keepsCharacter(QChar character) const
{
    return !m_filter || !m_filter(character).isNull();
}

QString TextBoxControl::selectedText() const
{
    return slice(selectionStart(), selectionEnd() - selectionStart());
}

void TextBoxControl::moveCursor(qsizetype position, bool keepAnchor)
{
    position = std::clamp<qsizetype>(position, 0, size());
    if (position != m_cursor)
        separate();
    m_cursor = position;
    if (!keepAnchor)
        m_anchor = position;
}

void TextBoxControl::select(qsizetype anchor, qsizetype cursor, bool separating)
{
    if (separating)
        separate();
    m_anchor = std::clamp<qsizetype>(anchor, 0, size());
    m_cursor = std::clamp<qsizetype>(cursor, 0, size());
}

bool TextBoxControl::joinsLastStep(
    qsizetype from, qsizetype to, qsizetype inserted, EditKind kind) const
{
    if (!m_joinable || m_topSeparated || m_undo.empty() || !joins(kind))
        return false;
    // As a line edit's undo history: typed and composed text join, and the first typing,
    // Backspace or Delete straight after a selection's removal joins that removal.
    const Step& last = m_undo.back();
    const bool inserting = kind == EditKind::Typing || kind == EditKind::InputMethod;
    const bool afterRemoval = (last.kind == EditKind::Remove || last.kind == EditKind::InputMethod)
        && last.insertedLength == 0;
    const bool afterInsertion = last.kind == EditKind::Typing || last.kind == EditKind::InputMethod;
    // An input method may insert away from the caret; that joins too, as one span.
    if (inserting)
        return (afterRemoval || afterInsertion) && from == to;
    if (!afterRemoval && last.kind != kind)
        return false;
    switch (kind) {
    case EditKind::Backspace:
        return inserted == 0 && to == last.position;
    case EditKind::Delete:
        return inserted == 0 && from == last.position;
    default:
        return false;
    }
}

template <typename Text>
TextBoxControl::Change TextBoxControl::apply(qsizetype from, qsizetype to, const Text& text)
{
    Change change { from, m_text.mid(from, to - from), text.size() };
    m_text.replace(from, to, text);
    m_cursor = m_anchor = from + text.size();
    return change;
}

void TextBoxControl::record(const Change& change, qsizetype cursorBefore, qsizetype anchorBefore,
    EditKind kind, bool joined)
{
    m_redo.clear();
    if (!joined) {
        // A line edit separates every paste, drop and removal of a selection from what came
        // before; Backspace and Delete only by their change of kind.
        const bool separated = !m_joinable || m_topSeparated || !joins(kind)
            || (!change.removed.isEmpty() && kind != EditKind::Backspace
                && kind != EditKind::Delete);
        m_undo.push_back({ change.position, change.removed, change.inserted, {}, cursorBefore,
            anchorBefore, kind, separated });
        // A line edit's history marks the separation with the caret as the step's first command
        // left it: QWidgetLineControl::addCommand reads m_cursor once internalInsert has moved it
        // past the first code unit inserted, or backspace() back over the first removed.
        qsizetype& atSeparation = m_undo.back().cursorAtSeparation;
        atSeparation = cursorBefore;
        if (cursorBefore == anchorBefore && change.removed.isEmpty() && change.inserted > 0)
            atSeparation = change.position + 1;
        else if (cursorBefore == anchorBefore && kind == EditKind::Backspace)
            atSeparation = cursorBefore - 1;
    } else if (Step& last = m_undo.back(); change.inserted > 0) {
        joinInsertion(last, change);
        last.kind = kind;
    } else if (kind == EditKind::Backspace) {
        last.position = change.position;
        last.removed.prepend(change.removed);
        last.kind = kind;
    } else {
        last.removed.append(change.removed);
        last.kind = kind;
    }
    m_undo.back().cursorAfter = m_cursor;
    m_joinable = joins(kind) || kind == EditKind::Remove;
    m_topSeparated = false;
}

void TextBoxControl::joinInsertion(Step& last, const Change& change)
{
    // The step becomes the span over both edits: what it held before either, and what it holds
    // now. Between them lies text neither changed.
    const qsizetype at = change.position;
    const qsizetype length = change.inserted;
    if (at < last.position) {
        last.removed.prepend(m_text.mid(at + length, last.position - at));
        last.insertedLength += last.position + length - at;
        last.position = at;
    } else if (at > last.position + last.insertedLength) {
        const qsizetype gap = at - last.position - last.insertedLength;
        last.removed.append(m_text.mid(last.position + last.insertedLength, gap));
        last.insertedLength += gap + length;
    } else {
        last.insertedLength += length;
    }
}

std::optional<TextBoxControl::Change> TextBoxControl::edit(
    qsizetype from, qsizetype to, const QString& text, EditKind kind)
{
    from = std::clamp<qsizetype>(from, 0, size());
    to = std::clamp<qsizetype>(to, from, size());
    const QString kept = filtered(text);
    if (kept.isEmpty() && !text.isEmpty())
        return std::nullopt;
    return editFiltered(from, to, kept, kind);
}

template <typename Text>
std::optional<TextBoxControl::Change> TextBoxControl::editFiltered(
    qsizetype from, qsizetype to, const Text& kept, EditKind kind)
{
    if (from == to && kept.isEmpty()) {
        moveCursor(from, false);
        return std::nullopt;
    }
    const bool joined = joinsLastStep(from, to, kept.size(), kind);
    const qsizetype cursorBefore = m_cursor;
    const qsizetype anchorBefore = m_anchor;
    Change change = apply(from, to, kept);
    // A line edit's accessible edits set its whole text, which leaves the caret at the end.
    if (kind == EditKind::Accessibility)
        m_cursor = m_anchor = size();
    record(change, cursorBefore, anchorBefore, kind, joined);
    return change;
}

std::optional<TextBoxControl::Change> TextBoxControl::editShared(
    qsizetype from, qsizetype to, const TextBuffer& text, EditKind kind)
{
    if (m_filter)
        return edit(from, to, text.toString(), kind);
    from = std::clamp<qsizetype>(from, 0, size());
    to = std::clamp<qsizetype>(to, from, size());
    return editFiltered(from, to, text, kind);
}

std::optional<TextBoxControl::Change> TextBoxControl::removeAndReplace(qsizetype removeFrom,
    qsizetype removeTo, qsizetype from, qsizetype to, const QString& text, EditKind kind)
{
    removeFrom = std::clamp<qsizetype>(removeFrom, 0, size());
    removeTo = std::clamp<qsizetype>(removeTo, removeFrom, size());
    const qsizetype removed = removeTo - removeFrom;
    from = std::clamp<qsizetype>(from, 0, size() - removed);
    to = std::clamp<qsizetype>(to, from, size() - removed);
    const QString kept = filtered(text);
    if (kept.isEmpty() && !text.isEmpty())
        return std::nullopt;
    // Where the replacement lies in the text as it is, the removal still in it.
    const auto original = [&](qsizetype at) { return at <= removeFrom ? at : at + removed; };
    if (removed == 0)
        return from == to && kept.isEmpty() ? std::nullopt : editFiltered(from, to, kept, kind);
    const qsizetype first = std::min(removeFrom, original(from));
    const qsizetype last = std::max(removeTo, original(to));
    // The run as it will read, sharing the text's pieces: a drop far from the drag's start costs
    // what moves, not what lies between.
    TextBuffer span = m_text.mid(first, last - first);
    if (original(from) >= removeTo) {
        span.replace(original(from) - first, original(to) - first, kept);
        span.replace(removeFrom - first, removeTo - first, QString());
    } else {
        span.replace(removeFrom - first, removeTo - first, QString());
        span.replace(from - first, to - first, kept);
    }
    auto change = editFiltered(first, last, span, kind);
    // The caret goes after what was inserted, not after the whole run.
    m_cursor = m_anchor = from + kept.size();
    if (change)
        m_undo.back().cursorAfter = m_cursor;
    return change;
}

std::optional<TextBoxControl::Change> TextBoxControl::setText(const QString& text)
{
    m_undo.clear();
    m_redo.clear();
    m_joinable = false;
    m_topSeparated = false;
    TextBuffer written(text);
    if (written.size() == size() && m_text.matches(0, written)) {
        m_cursor = m_anchor = size();
        return std::nullopt;
    }
    Change change { 0, std::exchange(m_text, std::move(written)), text.size() };
    m_cursor = m_anchor = size();
    return change;
}

std::optional<TextBoxControl::Change> TextBoxControl::setTextFromUser(const QString& text)
{
    // A whole new text replaces one run of the old one: what lies between their common prefix
    // and suffix.
    const qsizetype shorter = std::min(size(), text.size());
    qsizetype prefix = 0;
    while (prefix < shorter && m_text.at(prefix) == text[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix
        && m_text.at(size() - 1 - suffix) == text[text.size() - 1 - suffix])
        ++suffix;
    if (prefix == size() && prefix == text.size())
        return std::nullopt;
    separate();
    auto change = edit(prefix, size() - suffix, text.sliced(prefix, text.size() - suffix - prefix),
        EditKind::Accessibility);
    separate();
    return change;
}

std::optional<TextBoxControl::Change> TextBoxControl::undo()
{
    if (m_undo.empty())
        return std::nullopt;
    Step step = std::move(m_undo.back());
    m_undo.pop_back();
    step.inserted = m_text.mid(step.position, step.insertedLength);
    Change change = apply(step.position, step.position + step.insertedLength, step.removed);
    m_cursor = step.cursorBefore;
    m_anchor = step.anchorBefore;
    // As in a line edit's history: what the undone step was separated from stays separate.
    m_topSeparated = step.separatedBefore;
    m_redo.push_back(std::move(step));
    return change;
}

std::optional<TextBoxControl::Change> TextBoxControl::redo()
{
    if (m_redo.empty())
        return std::nullopt;
    Step step = std::move(m_redo.back());
    m_redo.pop_back();
    Change change = apply(step.position, step.position + step.removed.size(), step.inserted);
    step.inserted = {};
    m_cursor = m_anchor = step.cursorAfter;
    m_undo.push_back(std::move(step));
    // A line edit's redo goes on up to the separation before the next step, and takes the
    // selection kept there: the one that step began with.
    m_topSeparated = !m_redo.empty() && m_redo.back().separatedBefore;
    if (m_topSeparated) {
        const Step& next = m_redo.back();
        const bool selected = next.cursorBefore != next.anchorBefore;
        m_cursor = std::clamp<qsizetype>(next.cursorAtSeparation, 0, size());
        m_anchor = selected ? next.anchorBefore : m_cursor;
    }
    return change;
}

} // namespace tavendro
