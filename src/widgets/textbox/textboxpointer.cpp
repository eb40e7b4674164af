// SPDX-License-Identifier: MIT
#include "textboxwidget.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMimeData>

namespace tavendro {

void TextBoxWidget::copyToPrimarySelection() const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection() && m_control.hasSelection())
        clipboard->setText(m_control.selectedText(), QClipboard::Selection);
}

void TextBoxWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->ignore();
        return;
    }
    const QPoint point = event->position().toPoint();
    const bool left = event->button() == Qt::LeftButton;
    if (left && m_tripleClickTimer.isActive()
        && (point - m_tripleClickPoint).manhattanLength() < QApplication::startDragDistance()) {
        selectAll();
        copyToPrimarySelection();
        return;
    }
    const qsizetype position = positionAt(point);
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    m_pressPoint = point;
    m_dragCandidate = left && !extend && m_control.hasSelection()
        && position >= m_control.selectionStart() && position < m_control.selectionEnd();
    if (m_dragCandidate)
        return;
    moveCursor(position, extend);
    m_selecting = left;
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
    if (m_selecting)
        moveCursor(positionAt(point), true);
}

void TextBoxWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        if (std::exchange(m_dragCandidate, false))
            moveCursor(positionAt(point), false);
        m_selecting = false;
        copyToPrimarySelection();
    } else if (event->button() == Qt::MiddleButton && rect().contains(point)
        && QGuiApplication::clipboard()->supportsSelection()) {
        pasteFrom(QClipboard::Selection);
    }
}

void TextBoxWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const auto [first, last] = m_control.wordAt(positionAt(event->position().toPoint()));
    m_control.select(first, last);
    noteCursorMoved(true);
    copyToPrimarySelection();
    m_tripleClickPoint = event->position().toPoint();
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
    // Asking for the clipboard's formats, not its text, keeps the menu quick over a huge one.
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    add(tr("&Paste"), QKeySequence::Paste, clip && clip->hasText(), &TextBoxWidget::paste);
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
    auto* data = new QMimeData;
    data->setText(m_control.selectedText());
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
    update();
}

void TextBoxWidget::dragLeaveEvent(QDragLeaveEvent*)
{
    m_dropPosition = -1;
    update();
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
    const qsizetype start = m_control.selectionStart();
    const qsizetype end = m_control.selectionEnd();
    if (event->source() == this && event->dropAction() == Qt::MoveAction && end > start) {
        if (at >= start && at <= end)
            return;
        edit(start, end, {}, EditKind::Drop);
        if (at > end)
            at -= end - start;
    }
    edit(at, at, text, EditKind::Drop);
}

} // namespace tavendro
