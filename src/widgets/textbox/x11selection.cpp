// SPDX-License-Identifier: MIT
#include "x11selection.h"

#include "x11atom.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QStringDecoder>
#include <QTimer>
#include <chrono>
#include <limits>
#include <memory>
#include <thread>

namespace tavendro {

namespace {

constexpr qsizetype kBlock = 4 * 1024 * 1024; // characters decoded into one piece
constexpr int kPatienceMs = 5'000; // for each answer of the owner, as the toolkit's clipboard

// One transfer, fed by the X events for its own window: a single property, or an incremental
// transfer in chunks, each chunk deleted once read so that the owner sends the next.
class Transfer : public QAbstractNativeEventFilter {
public:
    Transfer(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
        xcb_atom_t incremental, QEventLoop& loop)
        : m_connection(connection)
        , m_window(window)
        , m_property(property)
        , m_incremental(incremental)
        , m_loop(loop)
    {
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const auto kind = event->response_type & ~0x80;
        if (kind == XCB_SELECTION_NOTIFY) {
            const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
            if (notify->requestor != m_window)
                return false;
            if (notify->property == XCB_ATOM_NONE)
                finish(false);
            else
                readChunk(true);
            return true;
        }
        if (kind == XCB_PROPERTY_NOTIFY) {
            // The chunks are read as they come (see pullChunks); their notices need nothing.
            return reinterpret_cast<const xcb_property_notify_event_t*>(event)->window == m_window;
        }
        return false;
    }

    bool succeeded() const { return m_succeeded; }
    TextBuffer text()
    {
        flush();
        return std::move(m_text);
    }

private:
    using Reply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>;

    // Reads the property and deletes it, which tells the owner to send the next chunk.
    Reply take()
    {
        return Reply(xcb_get_property_reply(m_connection,
                         xcb_get_property(m_connection, 1, m_window, m_property, XCB_ATOM_ANY, 0,
                             std::numeric_limits<std::uint32_t>::max() / 4),
                         nullptr),
            &std::free);
    }

    void readChunk(bool)
    {
        const Reply reply = take();
        if (!reply || (reply->format != 8 && reply->type != m_incremental)) {
            finish(false);
            return;
        }
        if (reply->type == m_incremental) {
            pullChunks();
            return;
        }
        decode(static_cast<const char*>(xcb_get_property_value(reply.get())),
            xcb_get_property_value_length(reply.get()));
        finish(true);
    }

    // An incremental transfer, chunk after chunk as fast as the owner writes them, without
    // waiting for each notice to come round the event loop; an empty chunk ends it.
    void pullChunks()
    {
        QDeadlineTimer deadline(kPatienceMs);
        while (!deadline.hasExpired()) {
            const Reply reply = take();
            if (!reply)
                break;
            if (reply->type == XCB_ATOM_NONE) { // not written yet
                std::this_thread::sleep_for(std::chrono::microseconds(50));
                continue;
            }
            const auto length = xcb_get_property_value_length(reply.get());
            if (length == 0) {
                finish(true);
                return;
            }
            decode(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
            deadline.setRemainingTime(kPatienceMs);
        }
        finish(false);
    }

    void decode(const char* bytes, qsizetype length)
    {
        const qsizetype room = m_decoder.requiredSpace(length);
        if (m_used + room > m_block.size()) {
            flush();
            m_block = QString(std::max(kBlock, room), Qt::Uninitialized);
        }
        QChar* end
            = m_decoder.appendToBuffer(m_block.data() + m_used, QByteArrayView(bytes, length));
        m_used = end - m_block.constData();
    }

    void flush()
    {
        if (m_used == 0)
            return;
        m_block.truncate(m_used);
        m_block.squeeze();
        m_text.append(TextBuffer(m_block));
        m_block = QString();
        m_used = 0;
    }

    void finish(bool succeeded)
    {
        m_succeeded = succeeded;
        m_loop.quit();
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_window;
    xcb_atom_t m_property;
    xcb_atom_t m_incremental;
    QEventLoop& m_loop;
    bool m_succeeded = false;
    QStringDecoder m_decoder { QStringDecoder::Utf8 };
    QString m_block;
    qsizetype m_used = 0;
    TextBuffer m_text;
};

xcb_window_t createWindow(xcb_connection_t* connection)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    return window;
}

} // namespace

std::optional<TextBuffer> readX11Selection(QClipboard::Mode mode)
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || mode == QClipboard::FindBuffer)
        return std::nullopt;
    const xcb_atom_t selection = mode == QClipboard::Clipboard ? x11Atom(connection, "CLIPBOARD")
                                                               : xcb_atom_t { XCB_ATOM_PRIMARY };
    const xcb_atom_t property = x11Atom(connection, "TAVENDRO_PASTE");
    const xcb_window_t window = createWindow(connection);
    QEventLoop loop;
    Transfer transfer(connection, window, property, x11Atom(connection, "INCR"), loop);
    QAbstractEventDispatcher::instance()->installNativeEventFilter(&transfer);
    xcb_convert_selection(connection, window, selection, x11Atom(connection, "UTF8_STRING"),
        property, XCB_CURRENT_TIME);
    xcb_flush(connection);
    QTimer::singleShot(kPatienceMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    QAbstractEventDispatcher::instance()->removeNativeEventFilter(&transfer);
    xcb_destroy_window(connection, window);
    xcb_flush(connection);
    if (!transfer.succeeded())
        return std::nullopt;
    return transfer.text();
}

} // namespace tavendro
