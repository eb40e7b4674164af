// SPDX-License-Identifier: MIT
#pragma once

#include "../text/textbuffer.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace tavendro {

// The editing rules of a single-line box, with no widget: its text, caret, selection, undo
// history and character filter. Every change of the text, whoever makes it, is one range edit:
// replace [from, to) by some text, as one kind of edit. Every operation costs what the range and
// its neighbourhood cost, never the length of the whole text.
class TextBoxControl {
public:
    enum class EditKind {
        Typing,
        Backspace,
        Delete,
        Remove,
        Paste,
        Drop,
        InputMethod,
        Accessibility
    };

    // Returns the character to insert in place of the one given, or a null QChar to drop it.
    using CharacterFilter = std::function<QChar(QChar)>;

    struct Change {
        qsizetype position = 0;
        TextBuffer removed; // shares the text's storage
        qsizetype inserted = 0;
    };

    void setFilter(CharacterFilter filter) { m_filter = std::move(filter); }
    bool hasFilter() const { return bool(m_filter); }
    // The characters of text that the filter keeps, each as the filter returns it.
    QString filtered(const QString& text) const;
    // A character typed on its own: false when the filter drops it.
    bool keepsCharacter(QChar character) const;

    qsizetype size() const { return m_text.size(); }
    QChar at(qsizetype position) const { return m_text.at(position); }
    QString slice(qsizetype from, qsizetype length) const { return m_text.slice(from, length); }
    // The whole text: for a caller that asks for the whole string.
    QString text() const { return m_text.toString(); }
    // The text as it is now, which later edits leave as it is, at no cost.
    const TextBuffer& buffer() const { return m_text; }
    TextBuffer selectedBuffer() const
    {
        return m_text.mid(selectionStart(), selectionEnd() - selectionStart());
    }

    qsizetype cursor() const { return m_cursor; }
    qsizetype anchor() const { return m_anchor; }
    qsizetype selectionStart() const { return std::min(m_cursor, m_anchor); }
    qsizetype selectionEnd() const { return std::max(m_cursor, m_anchor); }
    bool hasSelection() const { return m_cursor != m_anchor; }
    QString selectedText() const;

    // Moves the caret; with keepAnchor the selection then runs from the anchor to it.
    void moveCursor(qsizetype position, bool keepAnchor);
    // With separating false, the selection (an input method's) does not end the undo step.
    void select(qsizetype anchor, qsizetype cursor, bool separating = true);

    // The one range edit: replaces [from, to) by text and leaves the caret after it. Unless it is
    // the program's, the text is filtered first, and an insertion whose every character the
    // filter drops changes nothing. Typing and input-method text, Backspace and Delete join the
    // previous edit of their kind into one undo step while nothing separates them, and the first
    // of them after a removal joins it, as a line edit's history does; every other kind is a
    // step of its own. Returns what changed, or nothing when the text stays as it was.
    std::optional<Change> edit(qsizetype from, qsizetype to, const QString& text, EditKind kind);
    // The same with text held as pieces (a paste), which go in shared unless a filter must
    // look at every character.
    std::optional<Change> editShared(
        qsizetype from, qsizetype to, const TextBuffer& text, EditKind kind);
    // Removes [removeFrom, removeTo) and replaces [from, to), counted in the text without that
    // removal, by text: one edit over the run that spans both, with only text filtered.
    std::optional<Change> removeAndReplace(qsizetype removeFrom, qsizetype removeTo, qsizetype from,
        qsizetype to, const QString& text, EditKind kind);
    std::optional<Change> replaceSelection(const QString& text, EditKind kind)
    {
        return edit(selectionStart(), selectionEnd(), text, kind);
    }
    // The program's write: unfiltered, the caret at the end, the history forgotten, as a line
    // edit's setText does.
    std::optional<Change> setText(const QString& text);
    // A user's replacement of the whole text (an accessibility client's, say): only what differs
    // from the text before is inserted, filtered, as one undo step.
    std::optional<Change> setTextFromUser(const QString& text);
    // Ends the current undo step, so that the next edit starts its own.
    void separate() { m_joinable = false; }

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    std::optional<Change> undo();
    std::optional<Change> redo();

    // Whether the first strong character in [from, to) is right to left; nothing if none is.
    std::optional<bool> firstStrongIsRightToLeft(qsizetype from, qsizetype to) const;
    // Caret stops, found in a neighbourhood of the position (textboxsteps.cpp).
    qsizetype nextCharacter(qsizetype position) const;
    qsizetype previousCharacter(qsizetype position) const;
    // Position, or the stop before it where it falls inside a character.
    qsizetype characterStop(qsizetype position) const;
    // Backspace's step: one code point back, a surrogate pair as one.
    qsizetype previousCodePoint(qsizetype position) const;
    qsizetype nextWordStart(qsizetype position) const;
    qsizetype previousWordStart(qsizetype position) const;
    // The word (or run of other characters) that holds position, as [first, last).
    std::pair<qsizetype, qsizetype> wordAt(qsizetype position) const;

private:
    struct Step {
        qsizetype position;
        TextBuffer removed;
        qsizetype insertedLength;
        TextBuffer inserted; // kept only while the step waits on the redo stack
        qsizetype cursorBefore;
        qsizetype anchorBefore;
        EditKind kind;
        bool separatedBefore = false; // begun after a separation, not by a change of kind
        qsizetype cursorAfter = 0; // where the last edit it holds left the caret
        // Where a redo that stops before this step leaves the caret, with nothing selected then.
        qsizetype cursorAtSeparation = 0;
    };

    static bool joins(EditKind kind)
    {
        return kind == EditKind::Typing || kind == EditKind::Backspace || kind == EditKind::Delete
            || kind == EditKind::InputMethod;
    }
    bool joinsLastStep(qsizetype from, qsizetype to, qsizetype inserted, EditKind kind) const;
    void record(const Change& change, qsizetype cursorBefore, qsizetype anchorBefore, EditKind kind,
        bool joined);
    void joinInsertion(Step& last, const Change& change);
    template <typename Text>
    std::optional<Change> editFiltered(
        qsizetype from, qsizetype to, const Text& kept, EditKind kind);
    template <typename Text> Change apply(qsizetype from, qsizetype to, const Text& text);

    TextBuffer m_text;
    qsizetype m_cursor = 0;
    qsizetype m_anchor = 0;
    std::vector<Step> m_undo;
    std::vector<Step> m_redo;
    bool m_joinable = false;
    // Undo or redo has left a separation on top of the history: the next edit starts a step.
    bool m_topSeparated = false;
    CharacterFilter m_filter;
};

} // namespace tavendro
