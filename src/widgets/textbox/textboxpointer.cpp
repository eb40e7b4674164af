// SPDX-License-Identifier: MIT
#include "../text/textmimedata.h"
#include "../transfer/clipboard.h"
#include "textboxwidget.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QInputMethod>
#include <QMenu>
#include <QMimeData>

namespace tavendro {

void TextBoxWidget::copyToPrimarySelection() const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection() && m_control.hasSelection())
        offerText(m_control.selectedBuffer(), QClipboard::Selection);
}

// The pointer as Qt 6.4's QLineEdit handles it.
void TextBoxWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    m_pressPoint = point;
    // A press on the composition is the input method's, told of it on the release.
    if (event->button() == Qt::RightButton || preeditOffsetAt(point) >= 0) {
        event->setAccepted(event->button() != Qt::RightButton);
        return;
    }
    // Any button's press soon after a double click selects everything.
    if (m_tripleClickTimer.isActive()
        && (point - m_tripleClickPoint).manhattanLength() < QApplication::startDragDistance()) {
        selectAll();
        return;
    }
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    // A press on a selected character may start dragging the selection.
    const qsizetype on = characterAt(point);
    m_dragCandidate = event->button() == Qt::LeftButton && !extend && m_control.hasSelection()
        && on >= m_control.selectionStart() && on < m_control.selectionEnd();
    if (!m_dragCandidate)
        moveCursor(positionAt(point), extend);
}

void TextBoxWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint point = event->position().toPoint();
    if (m_dragCandidate) {
        if ((point - m_pressPoint).manhattanLength() > QApplication::startDragDistance()) {
            m_dragCandidate = false;
            startDrag();
        }
        return;
    }
    // A press on the composition was the input method's; the pointer selects nothing.
    if (m_preedit.text.isEmpty())
        moveCursor(positionAt(point), true);
}

void TextBoxWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (const int offset = preeditOffsetAt(point); offset >= 0) {
        QGuiApplication::inputMethod()->invokeAction(QInputMethod::Click, offset);
        return;
    }
    if (event->button() == Qt::LeftButton && std::exchange(m_dragCandidate, false)) {
        // A click on the selection that dragged nothing: the selection goes, the caret stays.
        deselect();
        return;
    }
    if (!QGuiApplication::clipboard()->supportsSelection())
        return;
    if (event->button() == Qt::LeftButton) {
        copyToPrimarySelection();
    } else if (event->button() == Qt::MiddleButton) {
        // Pasted where the press left the caret.
        deselect();
        pasteFrom(QClipboard::Selection);
    }
}

void TextBoxWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    qsizetype position = positionAt(point);
    if (!m_preedit.text.isEmpty()) {
        // The composition ends; a double click on it selects the word it became, if any.
        const int offset = preeditOffsetAt(point);
        const qsizetype caret = m_control.cursor();
        const qsizetype before = m_control.size();
        endComposition();
        const qsizetype added = m_control.size() - before;
        if (offset >= 0)
            position = added == 0 ? -1 : caret + std::min<qsizetype>(offset, added);
        else if (position > caret)
            position += added;
    }
    if (position >= 0) {
        const auto [first, last] = m_control.wordAt(position);
        moveCursor(first, false);
        moveCursor(last, true);
    }
    m_tripleClickPoint = point;
    m_tripleClickTimer.start(QApplication::doubleClickInterval(), this);
}

void TextBoxWidget::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

QMenu* TextBoxWidget::createContextMenu()
{
    auto* menu = new QMenu(this);
    const auto add = [&](const QString& text, QKeySequence::StandardKey key, bool enabled,
                         auto slot) {
        const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
        QAction* action = menu->addAction(shortcut.isEmpty() ? text : text + u'\t' + shortcut);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, slot);
    };
    const bool selection = m_control.hasSelection();
    add(tr("&Undo"), QKeySequence::Undo, m_control.canUndo(), &TextBoxWidget::undo);
    add(tr("&Redo"), QKeySequence::Redo, m_control.canRedo(), &TextBoxWidget::redo);
    menu->addSeparator();
    add(tr("Cu&t"), QKeySequence::Cut, selection, &TextBoxWidget::cut);
    add(tr("&Copy"), QKeySequence::Copy, selection, &TextBoxWidget::copy);
    // Neither the clipboard's text, which may be huge, nor another program, which may never
    // answer, is waited for to open the menu.
    add(tr("&Paste"), QKeySequence::Paste, clipboardMayHaveText(QClipboard::Clipboard),
        &TextBoxWidget::paste);
    add(tr("Delete"), QKeySequence::UnknownKey, selection, &TextBoxWidget::deleteSelection);
    menu->addSeparator();
    const bool allSelected
        = m_control.selectionStart() == 0 && m_control.selectionEnd() == m_control.size();
    add(tr("Select All"), QKeySequence::SelectAll, m_control.size() > 0 && !allSelected,
        &TextBoxWidget::selectAll);
    return menu;
}

void TextBoxWidget::startDrag()
{
    const qsizetype start = m_control.selectionStart();
    const qsizetype end = m_control.selectionEnd();
    auto* data = new TextMimeData(m_control.selectedBuffer());
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction);
    // A move into this box has moved the text already.
    if (action == Qt::MoveAction && drag->target() != this && end <= m_control.size())
        edit(start, end, {}, EditKind::Drop);
}

void TextBoxWidget::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);
}

void TextBoxWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    m_dropPosition = positionAt(event->position().toPoint());
    // Another program's drop is read as its paste is, where the display server allows it: the
    // text goes in where the drag was when it was let go.
    if (!event->source()) {
        ClipboardPaste::armDrop(this, event->dropAction(),
            [this, at = m_dropPosition](const TextBuffer& text) { insertDropped(at, text); });
    }
    update();
}

void TextBoxWidget::dragLeaveEvent(QDragLeaveEvent*)
{
    ClipboardPaste::disarmDrop();
    m_dropPosition = -1;
    update();
}

void TextBoxWidget::insertDropped(qsizetype at, const TextBuffer& text)
{
    if (text.isEmpty())
        return;
    at = std::min(at, m_control.size());
    const bool hadSelection = m_control.hasSelection();
    // As the line edit, the caret goes to the drop first: undone, the drop leaves it there.
    m_control.moveCursor(at, false);
    noteEdit(m_control.editShared(at, at, text, EditKind::Drop), hadSelection);
}

void TextBoxWidget::dropEvent(QDropEvent* event)
{
    m_dropPosition = -1;
    const QString text = event->mimeData()->text();
    if (text.isNull()) {
        event->ignore();
        update();
        return;
    }
    qsizetype at = positionAt(event->position().toPoint());
    event->acceptProposedAction();
    const bool fromHere = event->source() == this;
    const qsizetype start = m_control.selectionStart();
    const qsizetype end = m_control.selectionEnd();
    const bool hadSelection = end > start;
    std::optional<TextBoxControl::Change> change;
    if (fromHere && event->dropAction() == Qt::MoveAction && hadSelection) {
        if (at >= start && at <= end)
            return;
        if (at > end)
            at -= end - start;
        // The move is one edit, and so one undo step: the text leaves the selection and goes in
        // where it was dropped.
        change = m_control.removeAndReplace(start, end, at, at, text, EditKind::Drop);
    } else {
        // As the line edit, the caret goes to the drop first: undone, the drop leaves it there.
        m_control.moveCursor(at, false);
        change = m_control.edit(at, at, text, EditKind::Drop);
    }
    const qsizetype droppedEnd = m_control.cursor();
    noteEdit(change, hadSelection);
    // Text dragged from this box is left selected where it was dropped, as QLineEdit::dropEvent
    // leaves it (Qt 6.4 to 6.11).
    if (fromHere && change && droppedEnd <= m_control.size())
        select(at, droppedEnd);
}

} // namespace tavendro
