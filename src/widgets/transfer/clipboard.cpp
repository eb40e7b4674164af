// SPDX-License-Identifier: MIT
#include "clipboard.h"

#include "../text/textmimedata.h"
#include "../text/wayland/waylandselection.h"
#include "../text/x11/x11drop.h"
#include "../text/x11/x11selection.h"
#include "../text/x11/x11selectionserver.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QPointer>
#include <QToolTip>
#include <QWidget>

namespace tavendro {

void offerText(TextBuffer text, QClipboard::Mode mode)
{
    serveX11Selections();
    QGuiApplication::clipboard()->setMimeData(new TextMimeData(std::move(text)), mode);
}

namespace {

bool ownsMode(QClipboard::Mode mode)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    switch (mode) {
    case QClipboard::Clipboard:
        return clipboard->ownsClipboard();
    case QClipboard::Selection:
        return clipboard->ownsSelection();
    case QClipboard::FindBuffer:
        return clipboard->ownsFindBuffer();
    }
    return false;
}

bool onX11()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 && x11->connection();
}

// A read of mode's text by the display server's reader that never waits for the sender; null
// where it has none.
SelectionRead* startRead(QClipboard::Mode mode, SelectionRead::Done done, QObject* parent)
{
    if (onX11())
        return new X11SelectionRead(mode, std::move(done), parent);
    if (waylandSelectionReadable(mode))
        return new WaylandSelectionRead(mode, std::move(done), parent);
    return nullptr;
}

// The text as the toolkit's clipboard gives it, as the line edit pastes it: our own pieces when
// this program put it there; otherwise the toolkit decodes all of it at once, while it still
// holds the bytes, and the string then becomes one piece, not copied again.
TextBuffer toolkitText(QClipboard::Mode mode)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
    if (!data)
        return {};
    if (const auto* ours = qobject_cast<const TextMimeData*>(data))
        return ours->buffer();
    return TextBuffer(data->text());
}

} // namespace

QString tooLargeMessage(TextReadBound bound, bool drop)
{
    const QString size = QLocale().formattedDataSize(bound.bytes, bound.byMemory ? 1 : 0);
    const QString what
        = drop ? QStringLiteral("Nothing was dropped") : QStringLiteral("Nothing was pasted");
    return bound.byMemory
        ? QStringLiteral("%1: the text needs more than the %2 of memory left.").arg(what, size)
        : QStringLiteral("%1: the text is larger than %2.").arg(what, size);
}

bool clipboardMayHaveText(QClipboard::Mode mode)
{
    // On X11 the toolkit learns another program's formats by asking that program and waiting for
    // it; whether anyone holds the clipboard the X server says at once.
    if (onX11() && !ownsMode(mode))
        return x11SelectionHasOwner(mode);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
    return data && data->hasText();
}

void ClipboardPaste::start(QWidget* box, QClipboard::Mode mode, Insert insert)
{
    cancel(box);
    // Asking the toolkit whose text it is would already wait for the owner, in a loop of its
    // own; what this program owns it knows without asking.
    if (ownsMode(mode) || !(onX11() || waylandSelectionReadable(mode))) {
        insert(toolkitText(mode));
        return;
    }
    auto* paste = new ClipboardPaste(box, Kind::Paste, std::move(insert));
    paste->m_read = startRead(mode, paste->whenRead(), paste);
}

void ClipboardPaste::cancel(QWidget* box)
{
    for (ClipboardPaste* paste : box->findChildren<ClipboardPaste*>(Qt::FindDirectChildrenOnly))
        if (!paste->m_ended)
            paste->end(std::nullopt);
}

bool ClipboardPaste::inProgress(const QWidget* box)
{
    const auto pastes = box->findChildren<ClipboardPaste*>(Qt::FindDirectChildrenOnly);
    return std::any_of(pastes.cbegin(), pastes.cend(),
        [](const ClipboardPaste* paste) { return !paste->m_ended; });
}

ClipboardPaste::ClipboardPaste(QWidget* box, Kind kind, Insert insert)
    : QObject(box)
    , m_box(box)
    , m_kind(kind)
    , m_insert(std::move(insert))
{
    box->installEventFilter(this);
}

SelectionRead::Done ClipboardPaste::whenRead()
{
    return [this](ReadEnd end, TextBuffer text) {
        const bool drop = m_kind == Kind::Drop;
        switch (end) {
        case ReadEnd::Text:
            this->end(std::move(text));
            break;
        case ReadEnd::Unreadable: // text in no form read here is no text
        case ReadEnd::Refused: // nor is none offered, as in the line edit
            // A paste of no text still replaces the selection, as the line edit's does; a drop
            // of none is no drop.
            this->end(drop ? std::nullopt : std::optional(TextBuffer()));
            break;
        case ReadEnd::NoAnswer:
            this->end(std::nullopt,
                drop
                    ? QStringLiteral(
                          "Nothing was dropped: the program that has the text stopped sending it.")
                    : QStringLiteral(
                          "Nothing was pasted: the program that has the text stopped sending it."));
            break;
        case ReadEnd::TooLarge:
            this->end(std::nullopt, tooLargeMessage(m_read->bound(), drop));
            break;
        case ReadEnd::Cancelled:
            this->end(std::nullopt);
            break;
        }
    };
}

void ClipboardPaste::armDrop(QWidget* box, Qt::DropAction action, Insert insert)
{
    X11DropWatch::arm(
        [box = QPointer<QWidget>(box), action, insert = std::move(insert)](const X11Drop& drop) {
            if (!box) {
                // Nobody to take it: the dragging program is told so.
                X11DropRead::refuse(drop);
                return;
            }
            cancel(box);
            auto* paste = new ClipboardPaste(box, Kind::Drop, insert);
            paste->m_read = new X11DropRead(drop, action, paste->whenRead(), paste);
        });
}

void ClipboardPaste::disarmDrop()
{
    X11DropWatch::disarm();
}

ClipboardPaste::~ClipboardPaste() = default;

bool ClipboardPaste::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_box || m_ended)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            end(std::nullopt);
            return true;
        }
        [[fallthrough]];
    }
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
        m_keys.emplace_back(event->clone());
        return true;
    default:
        return false;
    }
}

void ClipboardPaste::end(std::optional<TextBuffer> text, const QString& message)
{
    m_ended = true;
    m_box->removeEventFilter(this);
    if (m_read)
        m_read->cancel();
    deleteLater();
    const QPointer<QWidget> box = m_box;
    if (!message.isEmpty())
        QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), message, box);
    if (text)
        m_insert(std::move(*text));
    // The keys typed meanwhile, after the paste as they were typed after it; one of them may
    // start another paste, which then holds the rest back in turn.
    for (const std::unique_ptr<QEvent>& key : m_keys) {
        if (!box)
            break;
        QCoreApplication::sendEvent(box, key.get());
    }
    m_keys.clear();
}

} // namespace tavendro
