// SPDX-License-Identifier: MIT
#pragma once

#include "textboxcontrol.h"
#include "textboxkeymap.h"
#include "textboxlayout.h"

#include <QBasicTimer>
#include <QClipboard>
#include <QPoint>
#include <QWidget>

class QMenu;
class QStyleOptionFrame;

namespace tavendro {

// A single-line text box with no length limit that shapes and draws only the part of its text
// around what shows, so typing, painting and the caret's blink cost the same at any length.
// Its editing rules live in TextBoxControl; this class turns events into calls on it and draws it.
// Given a character filter, every character that any edit inserts (typing, paste, middle click,
// drop, input method, accessibility) passes through it first, and only the characters it keeps
// are inserted; Ctrl shortcuts are off so that none can bypass it.
class TextBoxWidget : public QWidget {
    Q_OBJECT

public:
    using EditKind = TextBoxControl::EditKind;

    explicit TextBoxWidget(QWidget* parent = nullptr);

    void setCharacterFilter(TextBoxControl::CharacterFilter filter);
    const TextBoxControl& control() const { return m_control; }
    QString text() const { return m_control.text(); }
    // The text as it is now, shared with the box at no cost.
    const TextBuffer& buffer() const { return m_control.buffer(); }
    // A write by the program itself: not filtered, the history forgotten; raises changed().
    void setText(const QString& text);
    // A user's replacement of the whole text: filtered as an insertion is, one undo step.
    void setTextFromUser(const QString& text);
    // Replaces [from, to) as a user's edit of the given kind (see TextBoxControl::edit).
    void edit(qsizetype from, qsizetype to, const QString& text, EditKind kind);
    // Removes [removeFrom, removeTo) and replaces [from, to) of what is left, as one edit.
    void edit(qsizetype removeFrom, qsizetype removeTo, qsizetype from, qsizetype to,
        const QString& text, EditKind kind);

    // What an input method is composing at the caret, shown but not yet in the text.
    QString preeditText() const { return m_preedit.text; }
    int cursorPosition() const { return static_cast<int>(m_control.cursor()); }
    void setCursorPosition(int position);
    bool hasSelectedText() const { return m_control.hasSelection(); }
    QString selectedText() const { return m_control.selectedText(); }
    int selectionStart() const;
    int selectionLength() const;
    // As a line edit's: a negative length selects backwards from start.
    void setSelection(int start, int length);
    void selectAll();
    void deselect();
    void home(bool mark);
    void end(bool mark);

    // Characters shaped for display since the box was made: what painting and editing cost.
    qsizetype charactersLaidOut() const { return m_layout.charactersLaidOut(); }
    QRect cursorRect() const;

    // For the accessibility interface: the caret position under a point, and a character's box.
    int positionAt(QPoint point) const;
    QRect characterRect(int position) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

public slots:
    void undo();
    void redo();
    void cut();
    void copy() const;
    void paste();
    void del();
    void backspace();

signals:
    // After every change of the text, including nested writes from a changed() handler.
    void changed();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void insertDropped(qsizetype at, const TextBuffer& text);

private:
    // Gives the box's class the palette a line edit gets (textboxview.cpp).
    static void takeLineEditPalette();

    // Editing, in textboxwidget.cpp.
    void noteEdit(const std::optional<TextBoxControl::Change>& change, bool hadSelection);
    void noteChange(const TextBoxControl::Change& change);
    void announceChange(const TextBoxControl::Change& change);
    void moveCursor(qsizetype position, bool mark);
    void select(qsizetype anchor, qsizetype cursor);
    void endComposition();
    void noteCursorMoved(bool selectionChanged);
    void pasteFrom(QClipboard::Mode mode);
    void deleteSelection();

    // Keys, in textboxkeys.cpp; which key makes which edit is the key map's (textboxkeymap.h).
    KeyContext keyContext() const;
    bool isEditingShortcut(QKeyEvent* event) const;
    // False for a key that is not the box's.
    bool runKeyCommand(const KeyCommand& command, const QString& text);
    void moveByKey(const KeyCommand& command);
    void deleteWord(const KeyCommand& command);

    // Input methods, in textboxinput.cpp.
    void commitInputMethod(QInputMethodEvent* event);
    // Counted in the text without the selection, which goes first.
    void applyCommit(qsizetype from, qsizetype to, const QString& commit);
    void composeInputMethod(QInputMethodEvent* event);
    std::pair<qsizetype, qsizetype> surroundingRange() const;

    // Drawing, in textboxview.cpp.
    void initStyleOption(QStyleOptionFrame& option) const;
    QRect textRect() const;
    QPointF textOrigin() const;
    void arrange() const;
    void restartBlinking();
    void copyToPrimarySelection() const;

    // Pointer and menus, in textboxpointer.cpp.
    QMenu* createContextMenu();
    qsizetype characterAt(QPoint point) const;
    int preeditOffsetAt(QPoint point) const;
    void startDrag();

    TextBoxControl m_control;
    mutable TextBoxLayout m_layout;
    Preedit m_preedit;
    bool m_caretShown = false;
    QBasicTimer m_blinkTimer;
    QBasicTimer m_tripleClickTimer;
    QPoint m_tripleClickPoint;
    QPoint m_pressPoint;
    bool m_dragCandidate = false;
    qsizetype m_dropPosition = -1;
    mutable qsizetype m_surroundingStart = 0;
    // The caret's place when it was last announced to screen readers (-1: never).
    qsizetype m_announcedCursor = -1;
};

} // namespace tavendro
