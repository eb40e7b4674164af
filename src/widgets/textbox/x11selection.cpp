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
#include <optional>
#include <thread>

namespace tavendro {

namespace {

constexpr qsizetype kBlock = 4 * 1024 * 1024; // characters decoded into one piece
constexpr int kPatienceMs = 5'000; // for each answer of the owner, as the toolkit's clipboard

// How a transfer ended: with the text; refused by the owner; with bytes of a type not read here,
// or not as one type throughout; or without an answer in time.
enum class Outcome { Text, Refused, Unreadable, NoAnswer };

// The atoms a transfer reads its text by.
struct TextAtoms {
    xcb_atom_t incremental;
    xcb_atom_t utf8String;
    xcb_atom_t text;
    xcb_atom_t compoundText;
};

// One transfer, fed by the X events for its own window: a single property, or an incremental
// transfer in chunks, each chunk deleted once read so that the owner sends the next. The text is
// decoded as the property's type says it is written, whatever target was asked for: UTF-8 for
// UTF8_STRING, Latin-1 for STRING (ICCCM), and for TEXT, which is what Qt's clipboard writes
// there. COMPOUND_TEXT is Latin-1 until an escape or control sequence switches to another
// character set; one that does is not read.
class Transfer : public QAbstractNativeEventFilter {
public:
    Transfer(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
        const TextAtoms& atoms, QEventLoop& loop)
        : m_connection(connection)
        , m_window(window)
        , m_property(property)
        , m_atoms(atoms)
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
                finish(Outcome::Refused);
            else
                readChunk();
            return true;
        }
        if (kind == XCB_PROPERTY_NOTIFY) {
            // The chunks are read as they come (see pullChunks); their notices need nothing.
            return reinterpret_cast<const xcb_property_notify_event_t*>(event)->window == m_window;
        }
        return false;
    }

    Outcome outcome() const { return m_outcome; }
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

    void readChunk()
    {
        const Reply reply = take();
        if (!reply || reply->type == XCB_ATOM_NONE) {
            finish(Outcome::Refused);
            return;
        }
        if (reply->type == m_atoms.incremental) {
            pullChunks();
            return;
        }
        finish(decode(reply.get()) ? Outcome::Text : Outcome::Unreadable);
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
            if (xcb_get_property_value_length(reply.get()) == 0) {
                finish(Outcome::Text);
                return;
            }
            if (!decode(reply.get())) {
                finish(Outcome::Unreadable);
                return;
            }
            deadline.setRemainingTime(kPatienceMs);
        }
        finish(Outcome::NoAnswer);
    }

    // Appends the text of one property; false when it is not text read here.
    bool decode(xcb_get_property_reply_t* reply)
    {
        const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply));
        const qsizetype length = xcb_get_property_value_length(reply);
        if (reply->format != 8)
            return false;
        if (!m_decoder) {
            if (reply->type == m_atoms.utf8String)
                m_decoder.emplace(QStringDecoder::Utf8);
            else if (reply->type == XCB_ATOM_STRING || reply->type == m_atoms.text
                || reply->type == m_atoms.compoundText)
                m_decoder.emplace(QStringDecoder::Latin1);
            else
                return false;
            m_type = reply->type;
        } else if (reply->type != m_type) {
            return false;
        }
        const QByteArrayView view(bytes, length);
        if (m_type == m_atoms.compoundText && (view.contains('\x1b') || view.contains('\x9b')))
            return false;
        const qsizetype room = m_decoder->requiredSpace(length);
        if (m_used + room > m_block.size()) {
            flush();
            m_block = QString(std::max(kBlock, room), Qt::Uninitialized);
        }
        QChar* end = m_decoder->appendToBuffer(m_block.data() + m_used, view);
        m_used = end - m_block.constData();
        return true;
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

    void finish(Outcome outcome)
    {
        m_outcome = outcome;
        m_loop.quit();
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_window;
    xcb_atom_t m_property;
    TextAtoms m_atoms;
    QEventLoop& m_loop;
    Outcome m_outcome = Outcome::NoAnswer;
    std::optional<QStringDecoder> m_decoder;
    xcb_atom_t m_type = XCB_ATOM_NONE;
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
    const TextAtoms atoms { x11Atom(connection, "INCR"), x11Atom(connection, "UTF8_STRING"),
        x11Atom(connection, "TEXT"), x11Atom(connection, "COMPOUND_TEXT") };
    const xcb_window_t window = createWindow(connection);
    // The text in each target the toolkit would ask for, in its order, until one is given as
    // text read here. The toolkit decodes by the target it asked for, not the type the owner
    // wrote, so it is asked only when every target was refused.
    bool unreadable = false;
    std::optional<TextBuffer> read;
    for (const xcb_atom_t target :
        { atoms.utf8String, xcb_atom_t { XCB_ATOM_STRING }, atoms.text }) {
        QEventLoop loop;
        Transfer transfer(connection, window, property, atoms, loop);
        QAbstractEventDispatcher::instance()->installNativeEventFilter(&transfer);
        xcb_convert_selection(connection, window, selection, target, property, XCB_CURRENT_TIME);
        xcb_flush(connection);
        QTimer::singleShot(kPatienceMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        QAbstractEventDispatcher::instance()->removeNativeEventFilter(&transfer);
        if (transfer.outcome() == Outcome::Text)
            read = transfer.text();
        unreadable = unreadable || transfer.outcome() == Outcome::Unreadable;
        if (transfer.outcome() == Outcome::Text || transfer.outcome() == Outcome::NoAnswer)
            break;
        // What a refused or unread transfer left in the property is no answer to the next.
        xcb_delete_property(connection, window, property);
    }
    xcb_destroy_window(connection, window);
    xcb_flush(connection);
    // Text in no form read here is no text, rather than bytes read as the wrong characters.
    if (!read && unreadable)
        return TextBuffer();
    return read;
}

} // namespace tavendro
