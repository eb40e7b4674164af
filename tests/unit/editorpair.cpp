// SPDX-License-Identifier: MIT
#include "editorpair.h"

#include "widgets/textbox/textboxwidget.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextCharFormat>
#include <QTimer>
#include <limits>

namespace tavendro::parity {

namespace {

void send(QWidget& widget, QEvent& event)
{
    QCoreApplication::sendEvent(&widget, &event);
}

// A window paints between events, and a line edit scrolls only as it paints.
// Twice, since its second paint may scroll again: the box shows where a line edit settles.
void settle(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    widget.render(&image);
    widget.render(&image);
}

// Whether the last key went to the box before the window's shortcuts.
bool lastKeyOverridden = false;

void sendKey(QWidget& widget, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    // As a window delivers a key: the shortcut override first, then the press and release.
    QKeyEvent override(QEvent::ShortcutOverride, key, modifiers, text);
    override.ignore();
    send(widget, override);
    lastKeyOverridden = override.isAccepted();
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    send(widget, press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    send(widget, release);
    settle(widget);
}

// The text the X server gives a key: a control code with Ctrl, the letter otherwise.
QString keyText(int key, Qt::KeyboardModifiers modifiers)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        if (modifiers & Qt::ControlModifier)
            return QString(QChar(key - Qt::Key_A + 1));
        const QChar letter(key - Qt::Key_A + 'a');
        return QString((modifiers & Qt::ShiftModifier) ? letter.toUpper() : letter);
    }
    // A keypad digit or operator gives its character, with Ctrl too.
    const bool keypadCharacter = (key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Plus
        || key == Qt::Key_Minus || key == Qt::Key_Asterisk || key == Qt::Key_Slash
        || key == Qt::Key_Period;
    if (keypadCharacter && (modifiers & Qt::KeypadModifier))
        return QString(QChar(key));
    switch (key) {
    case Qt::Key_Backspace:
        return QStringLiteral("\b");
    case Qt::Key_Delete:
        return QStringLiteral("\x7f");
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Escape:
        return QStringLiteral("\x1b");
    case Qt::Key_Tab:
        return QStringLiteral("\t");
    case Qt::Key_Space:
        return QStringLiteral(" ");
    default:
        return {};
    }
}

void sendMouse(QWidget& widget, QEvent::Type type, int x, Qt::MouseButton button,
    Qt::KeyboardModifiers modifiers = {})
{
    const QPoint point(x, widget.height() / 2);
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton
        : type == QEvent::MouseMove                                     ? Qt::LeftButton
                                                                        : button;
    QMouseEvent event(type, point, widget.mapToGlobal(point), button, buttons, modifiers);
    send(widget, event);
    settle(widget);
}

void click(QWidget& widget, int x, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {})
{
    sendMouse(widget, QEvent::MouseButtonPress, x, button, modifiers);
    sendMouse(widget, QEvent::MouseButtonRelease, x, button, modifiers);
}

void doubleClick(QWidget& widget, int x)
{
    // As a window delivers it: the second press, then the double click.
    click(widget, x, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonPress, x, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonDblClick, x, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, x, Qt::LeftButton);
}

void drag(QWidget& widget, int from, int to)
{
    // Should the press have picked up the selection after all (a hit test in mixed-direction
    // text), the drag it starts waits on the real pointer: an Escape waiting in the queue, which
    // the drag's own event loop delivers, cancels it.
    QCoreApplication::postEvent(
        qApp, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    sendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseMove, (from + to) / 2, Qt::NoButton);
    sendMouse(widget, QEvent::MouseMove, to, Qt::NoButton);
    sendMouse(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton);
}

void dragAndDrop(QWidget& widget, const Action& action)
{
    // The drag runs its own event loop, which waits on the real pointer. Inside it, the drop comes
    // to the widget as the window would deliver it over the widget, with the action the drag
    // offers under the modifiers held, and an Escape then ends the drag. A platform whose drags
    // end at once (offscreen) drops nothing.
    QObject inDrag;
    QTimer::singleShot(0, &inDrag, [&widget, &action] {
        auto* drag = widget.findChild<QDrag*>();
        if (!drag)
            return;
        const QPoint at(action.x2, widget.height() / 2);
        const auto modifiers = Qt::KeyboardModifiers(action.modifiers);
        // The enter makes the widget the drag's target, to which the drop then goes.
        QDragEnterEvent enter(
            at, drag->supportedActions(), drag->mimeData(), Qt::LeftButton, modifiers);
        send(widget, enter);
        QDropEvent drop(at, drag->supportedActions(), drag->mimeData(), Qt::LeftButton, modifiers);
        send(widget, drop);
        QCoreApplication::postEvent(
            qApp, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    sendMouse(widget, QEvent::MouseButtonPress, action.x, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseMove, action.x2, Qt::NoButton);
    sendMouse(widget, QEvent::MouseButtonRelease, action.x2, Qt::LeftButton);
}

void sendInputMethod(QWidget& widget, const Action& action)
{
    QList<QInputMethodEvent::Attribute> attributes;
    QString preedit;
    if (action.kind == Action::Preedit) {
        preedit = action.text;
        QTextCharFormat underline;
        underline.setFontUnderline(true);
        attributes.append({ QInputMethodEvent::TextFormat, 0, int(preedit.size()), underline });
        attributes.append({ QInputMethodEvent::Cursor, action.x, 1 });
    } else if (action.kind == Action::ImSelection) {
        attributes.append({ QInputMethodEvent::Selection, action.x, action.x2 });
    }
    QInputMethodEvent event(preedit, attributes);
    if (action.kind == Action::Commit)
        event.setCommitString(action.text, action.x, action.x2);
    send(widget, event);
}

int positionAt(QLineEdit& lineEdit, QPoint point)
{
    return lineEdit.cursorPositionAt(point);
}

int positionAt(TextBoxWidget& box, QPoint point)
{
    return box.positionAt(point);
}

// A press inside the selection starts dragging it, which waits on the real pointer: left out.
template <typename Editor> bool startsDrag(Editor& editor, int x)
{
    if (!editor.hasSelectedText())
        return false;
    const int at = positionAt(editor, QPoint(x, editor.height() / 2));
    const int start = editor.selectionStart();
    return at >= start && at <= start + int(editor.selectedText().size());
}

template <typename Editor> void programWrite(Editor& editor, const Action& action)
{
    switch (action.kind) {
    case Action::SetText:
        return editor.setText(action.text);
    case Action::SetCursor:
        return editor.setCursorPosition(action.x);
    case Action::SetSelection:
        // Both ignore a start beyond the end; the line edit warns of it.
        if (action.x <= editor.text().size())
            editor.setSelection(action.x, action.x2);
        return;
    case Action::Undo:
        return editor.undo();
    case Action::Redo:
        return editor.redo();
    default:
        return;
    }
}

std::pair<bool, bool> history(const QLineEdit& lineEdit)
{
    return { lineEdit.isUndoAvailable(), lineEdit.isRedoAvailable() };
}

std::pair<bool, bool> history(const TextBoxWidget& box)
{
    return { box.control().canUndo(), box.control().canRedo() };
}

template <typename Editor> State snapshot(Editor& editor)
{
    // A line edit scrolls as it paints: paint both before asking where the caret is.
    settle(editor);
    QClipboard* clipboard = QGuiApplication::clipboard();
    return { editor.text(), editor.cursorPosition(), editor.selectionStart(), editor.selectedText(),
        history(editor).first, history(editor).second, clipboard->text(QClipboard::Clipboard),
        clipboard->supportsSelection() ? clipboard->text(QClipboard::Selection) : QString(),
        editor.inputMethodQuery(Qt::ImCursorRectangle).toRect().x() };
}

void setClipboards(const State& state)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->text(QClipboard::Clipboard) != state.clipboard)
        clipboard->setText(state.clipboard, QClipboard::Clipboard);
    if (clipboard->supportsSelection() && clipboard->text(QClipboard::Selection) != state.primary)
        clipboard->setText(state.primary, QClipboard::Selection);
}

template <typename Editor> void prepare(Editor& editor)
{
    editor.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    editor.resize(kBoxWidth, QLineEdit().sizeHint().height());
    editor.ensurePolished();
}

} // namespace

void perform(QWidget& widget, const Action& action)
{
    const auto modifiers = Qt::KeyboardModifiers(action.modifiers);
    switch (action.kind) {
    case Action::Key:
        return sendKey(widget, action.key, modifiers,
            action.text.isEmpty() ? keyText(action.key, modifiers) : action.text);
    case Action::Type:
        for (const uint c : action.text.toUcs4()) {
            const QString text = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
            sendKey(widget, Qt::Key_unknown, {}, text);
        }
        return;
    case Action::Click:
        return click(widget, action.x, Qt::LeftButton);
    case Action::ShiftClick:
        return click(widget, action.x, Qt::LeftButton, Qt::ShiftModifier);
    case Action::DoubleClick:
        return doubleClick(widget, action.x);
    case Action::TripleClick:
        doubleClick(widget, action.x);
        return click(widget, action.x, Qt::LeftButton);
    case Action::Drag:
        return drag(widget, action.x, action.x2);
    case Action::DragAndDrop:
        return dragAndDrop(widget, action);
    case Action::MiddleClick:
        return click(widget, action.x, Qt::MiddleButton);
    case Action::Preedit:
    case Action::Commit:
    case Action::ImSelection:
        return sendInputMethod(widget, action);
    default:
        if (auto* lineEdit = qobject_cast<QLineEdit*>(&widget))
            return programWrite(*lineEdit, action);
        return programWrite(static_cast<TextBoxWidget&>(widget), action);
    }
}

std::optional<Divergence> runPair(const QList<Action>& actions, const Skip& skip, const Stop& stop)
{
    QLineEdit lineEdit;
    lineEdit.setMaxLength(std::numeric_limits<int>::max());
    lineEdit.setDragEnabled(true);
    TextBoxWidget box;
    prepare(lineEdit);
    prepare(box);
    State start;
    start.clipboard = QStringLiteral("clip");
    start.primary = QStringLiteral("prim");
    setClipboards(start);
    State lineEditState = snapshot(lineEdit);
    lastKeyOverridden = false;
    for (int step = 0; step <= int(actions.size()); ++step) {
        State boxState = snapshot(box);
        boxState.shortcutTaken = lastKeyOverridden;
        if (qEnvironmentVariableIsSet("TAVENDRO_PARITY_TRACE")) {
            qInfo().noquote() << (step > 0 ? describe(actions[step - 1]) : QString()) << "->"
                              << lineEditState.text << lineEditState.cursor
                              << lineEditState.selected << "/" << boxState.text << boxState.cursor
                              << boxState.selected;
        }
        const QString what = differences(lineEditState, boxState);
        if (!what.isEmpty())
            return Divergence { step - 1, what };
        if (step == int(actions.size()))
            break;
        const Action& action = actions[step];
        const Moment moment { action, lineEditState, !box.preeditText().isEmpty(),
            box.positionAt(QPoint(action.x, box.height() / 2)) };
        const bool skipped = (skip && skip(moment))
            || (action.kind == Action::Drag
                && (startsDrag(lineEdit, action.x) || startsDrag(box, action.x)));
        const State before = lineEditState;
        lastKeyOverridden = false;
        if (!skipped)
            perform(lineEdit, action);
        lineEditState = snapshot(lineEdit);
        lineEditState.shortcutTaken = lastKeyOverridden;
        if (stop && stop(lineEditState))
            break;
        setClipboards(before);
        lastKeyOverridden = false;
        if (!skipped)
            perform(box, action);
    }
    return std::nullopt;
}

} // namespace tavendro::parity
