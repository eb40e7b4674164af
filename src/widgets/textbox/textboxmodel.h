// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <vector>

namespace tavendro {

// The text of a single-line box with its caret, selection and undo history. Every edit replaces
// one run of the text, and every operation costs what the run and its neighbourhood cost, never
// the length of the whole text (apart from copying the text's storage when it is shared).
class TextBoxModel {
public:
    enum class EditKind { Typing, Backspace, Delete, Other };

    struct Change {
        qsizetype position = 0;
        QString removed;
        qsizetype inserted = 0;
    };

    const QString& text() const { return m_text; }
    qsizetype size() const { return m_text.size(); }
    qsizetype cursor() const { return m_cursor; }
    qsizetype anchor() const { return m_anchor; }
    qsizetype selectionStart() const { return std::min(m_cursor, m_anchor); }
    qsizetype selectionEnd() const { return std::max(m_cursor, m_anchor); }
    bool hasSelection() const { return m_cursor != m_anchor; }
    QString selectedText() const;

    // Moves the caret; with keepAnchor the selection then runs from the anchor to it.
    void moveCursor(qsizetype position, bool keepAnchor);
    void select(qsizetype anchor, qsizetype cursor);

    // Replaces [from, to) by text and leaves the caret after it. Typing, Backspace and Delete
    // join the previous edit of their kind into one undo step while nothing separates them.
    Change replace(qsizetype from, qsizetype to, const QString& text, EditKind kind);
    // Replaces the whole text and forgets the history, as a write by the program does.
    Change reset(const QString& text);
    // Ends the current undo step, so that the next edit starts its own.
    void separate() { m_joinable = false; }

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    Change undo();
    Change redo();

    // Caret stops: grapheme clusters and word starts, found in a neighbourhood of the position.
    qsizetype nextCharacter(qsizetype position) const;
    qsizetype previousCharacter(qsizetype position) const;
    qsizetype nextWordStart(qsizetype position) const;
    qsizetype previousWordStart(qsizetype position) const;
    // The word (or run of other characters) that holds position, as [first, last).
    std::pair<qsizetype, qsizetype> wordAt(qsizetype position) const;

private:
    struct Step {
        qsizetype position;
        QString removed;
        qsizetype insertedLength;
        QString inserted; // kept only while the step waits on the redo stack
        qsizetype cursorBefore;
        qsizetype anchorBefore;
        EditKind kind;
    };

    bool joinsLastStep(qsizetype from, qsizetype to, qsizetype inserted, EditKind kind) const;
    Change apply(qsizetype from, qsizetype to, const QString& text);

    QString m_text;
    qsizetype m_cursor = 0;
    qsizetype m_anchor = 0;
    std::vector<Step> m_undo;
    std::vector<Step> m_redo;
    bool m_joinable = false;
};

} // namespace tavendro
