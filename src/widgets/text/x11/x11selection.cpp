// SPDX-License-Identifier: MIT
#include "x11selection.h"

#include "x11atom.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimerEvent>
#include <QUrl>
#include <algorithm>
#include <limits>
#include <memory>
#include <new>

namespace tavendro {

namespace {

xcb_window_t createWindow(xcb_connection_t* connection)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    return window;
}

xcb_atom_t selectionAtom(xcb_connection_t* connection, QClipboard::Mode mode)
{
    return mode == QClipboard::Clipboard ? x11Atom(connection, "CLIPBOARD")
                                         : xcb_atom_t { XCB_ATOM_PRIMARY };
}

xcb_window_t selectionOwner(xcb_connection_t* connection, xcb_atom_t selection)
{
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, selection), nullptr),
        &std::free);
    return owner ? owner->owner : xcb_window_t { XCB_WINDOW_NONE };
}

} // namespace

bool x11SelectionHasOwner(QClipboard::Mode mode)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection || mode == QClipboard::FindBuffer)
        return false;
    return selectionOwner(connection, selectionAtom(connection, mode)) != XCB_WINDOW_NONE;
}

X11SelectionRead::X11SelectionRead(QClipboard::Mode mode, Done done, QObject* parent)
    : SelectionRead(parent)
    , m_done(std::move(done))
{
    xcb_connection_t* connection = x11Connection();
    if (!connection || mode == QClipboard::FindBuffer
        || !start(connection, selectionAtom(connection, mode), XCB_CURRENT_TIME)) {
        // Reported from the event loop, as every other end, so the caller's state is settled.
        m_running = true;
        QMetaObject::invokeMethod(this, [this] { finish(ReadEnd::Refused); }, Qt::QueuedConnection);
    }
}

X11SelectionRead::X11SelectionRead(
    xcb_atom_t selection, xcb_timestamp_t time, Done done, QObject* parent)
    : SelectionRead(parent)
    , m_done(std::move(done))
{
    xcb_connection_t* connection = x11Connection();
    if (!connection || !start(connection, selection, time)) {
        m_running = true;
        QMetaObject::invokeMethod(this, [this] { finish(ReadEnd::Refused); }, Qt::QueuedConnection);
    }
}

X11SelectionRead::~X11SelectionRead()
{
    close();
}

bool X11SelectionRead::start(
    xcb_connection_t* connection, xcb_atom_t selection, xcb_timestamp_t time)
{
    m_connection = connection;
    m_selection = selection;
    m_time = time;
    const xcb_window_t owner = selectionOwner(m_connection, m_selection);
    if (owner == XCB_WINDOW_NONE)
        return false;
    m_property = x11Atom(m_connection, "TAVENDRO_PASTE");
    m_incremental = x11Atom(m_connection, "INCR");
    m_utf8String = x11Atom(m_connection, "UTF8_STRING");
    m_text = x11Atom(m_connection, "TEXT");
    m_compoundText = x11Atom(m_connection, "COMPOUND_TEXT");
    m_targets = x11Atom(m_connection, "TARGETS");
    m_plainUtf8 = x11Atom(m_connection, "text/plain;charset=utf-8");
    m_plain = x11Atom(m_connection, "text/plain");
    m_uriList = x11Atom(m_connection, "text/uri-list");
    m_mozUrl = x11Atom(m_connection, "text/x-moz-url");
    // The owner's window is watched for its end, so that an owner that dies mid-way is given up
    // at once rather than at the deadline; what this program selected there is put back after.
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, owner), nullptr),
        &std::free);
    if (attributes) {
        m_owner = owner;
        m_ownerEvents = attributes->your_event_mask;
        const std::uint32_t events = m_ownerEvents | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        // Checked, so that an owner gone meanwhile is no error in the program's event stream.
        xcb_discard_reply(m_connection,
            xcb_change_window_attributes_checked(m_connection, m_owner, XCB_CW_EVENT_MASK, &events)
                .sequence);
    }
    m_window = createWindow(m_connection);
    QAbstractEventDispatcher::instance()->installNativeEventFilter(this);
    m_running = true;
    ask(m_utf8String);
    return true;
}

void X11SelectionRead::ask(xcb_atom_t target)
{
    m_asked = target;
    m_inParts = false;
    m_intake.reset();
    m_type = XCB_ATOM_NONE;
    m_raw.clear();
    m_bound = textReadBound();
    xcb_convert_selection(m_connection, m_window, m_selection, target, m_property, m_time);
    xcb_flush(m_connection);
    m_deadline.start(int(textReadLimits().patience.count()), this);
}

// After a target refused or given in a form not read here: the next the toolkit would ask for,
// in its order (the three text targets, then the list of targets, then what the list offers).
// False when none is left.
bool X11SelectionRead::askNext()
{
    // What the last answer left in the property is no answer to the next.
    xcb_delete_property(m_connection, m_window, m_property);
    m_intake.reset();
    switch (m_stage) {
    case Stage::Text: {
        const xcb_atom_t targets[] = { m_utf8String, XCB_ATOM_STRING, m_text };
        if (++m_target < 3) {
            ask(targets[m_target]);
            return true;
        }
        // Only an owner that refused all three is asked what else it has: one that gave text in
        // a form not read here has given its text.
        if (m_unreadable)
            return false;
        m_stage = Stage::Targets;
        ask(m_targets);
        return true;
    }
    case Stage::Targets:
        return false;
    case Stage::Fallback:
        if (m_fallbacks.empty())
            return false;
        ask(m_fallbacks.front());
        m_fallbacks.erase(m_fallbacks.begin());
        return true;
    }
    return false;
}

// The text targets in the owner's list that the toolkit's QMimeData::text() would read, in its
// order (QXcbMime::mimeAtomForFormat): text/plain;charset=utf-8 first; then text/plain, which
// it asks only when the list names none of the three text targets (those were refused) nor the
// first; then a list of URLs, text/uri-list before text/x-moz-url.
void X11SelectionRead::chooseFallbacks()
{
    std::vector<xcb_atom_t> offered;
    const auto* atoms = reinterpret_cast<const std::uint32_t*>(m_raw.constData());
    offered.assign(atoms, atoms + m_raw.size() / 4);
    m_raw.clear();
    const auto offers = [&](xcb_atom_t target) {
        return std::find(offered.cbegin(), offered.cend(), target) != offered.cend();
    };
    m_stage = Stage::Fallback;
    m_fallbacks.clear();
    if (offers(m_plainUtf8))
        m_fallbacks.push_back(m_plainUtf8);
    else if (offers(m_plain) && !offers(m_utf8String) && !offers(XCB_ATOM_STRING)
        && !offers(m_text))
        m_fallbacks.push_back(m_plain);
    if (offers(m_uriList))
        m_fallbacks.push_back(m_uriList);
    else if (offers(m_mozUrl))
        m_fallbacks.push_back(m_mozUrl);
}

// The string the toolkit's clipboard makes of the bytes of a fallback target: the bytes as
// QXcbMime::mimeConvertToFormat leaves them, then QMimeData::text() of them, so that the
// toolkit's own rules decode them. Held whole, bytes and string, as the toolkit holds them; only
// an owner that offers none of the three text targets is read this way.
QString X11SelectionRead::toolkitText() const
{
    QByteArray bytes = m_raw;
    QMimeData data;
    if (m_asked == m_plainUtf8) {
        data.setData(QStringLiteral("text/plain;charset=utf-8"), bytes);
        return data.text();
    }
    if (bytes.size() > 1 && (m_asked == m_uriList || m_asked == m_mozUrl)) {
        // URLs in UTF-16, as browsers write them: a byte order mark, or a zero byte in the first
        // character.
        const auto first = quint8(bytes.at(0));
        const auto second = quint8(bytes.at(1));
        if ((first == 0xff && second == 0xfe) || (first == 0xfe && second == 0xff)
            || (first != 0 && second == 0) || (first == 0 && second != 0)) {
            const QString text = QString::fromUtf16(
                reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
            QList<QUrl> urls;
            for (const QStringView line : QStringView(text).split(u'\n')) {
                const QUrl url(line.trimmed().toString());
                if (url.isValid())
                    urls.append(url);
            }
            // text/x-moz-url is a URL, then its title.
            if (m_asked == m_mozUrl && !urls.isEmpty())
                urls = { urls.constFirst() };
            data.setUrls(urls);
            return data.text();
        }
    }
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    data.setData(
        m_asked == m_plain ? QStringLiteral("text/plain") : QStringLiteral("text/uri-list"), bytes);
    return data.text();
}

bool X11SelectionRead::nativeEventFilter(const QByteArray& type, void* message, qintptr*)
{
    if (!m_running || type != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & ~0x80) {
    case XCB_SELECTION_NOTIFY: {
        const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
        if (notify->requestor != m_window)
            return false;
        if (notify->property == XCB_ATOM_NONE) {
            if (!askNext())
                finish(ReadEnd::Refused);
        } else {
            readAnswer();
        }
        return true;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (change->window != m_window)
            return false;
        // A new part is read from the event loop, not from here: the toolkit hands on the X
        // events it has as long as more come, and an owner that answers each read at once would
        // otherwise keep it here, with nothing painted and no timer run.
        if (m_inParts && change->atom == m_property && change->state == XCB_PROPERTY_NEW_VALUE
            && !m_partPending) {
            m_partPending = true;
            QMetaObject::invokeMethod(this, &X11SelectionRead::readPart, Qt::QueuedConnection);
        }
        return true;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        if (m_owner == XCB_WINDOW_NONE || destroyed->window != m_owner)
            return false;
        m_owner = XCB_WINDOW_NONE;
        finish(ReadEnd::NoAnswer);
        return false; // the toolkit may watch the window too
    }
    default:
        return false;
    }
}

void X11SelectionRead::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_deadline.timerId())
        finish(ReadEnd::NoAnswer);
    else
        QObject::timerEvent(event);
}

// How much of the property one read takes, in 32-bit units: no more than a text that still fits
// could have (three bytes of UTF-8 may be one UTF-16 unit), so that a property too large is
// seen by what is left of it, never held.
std::uint32_t X11SelectionRead::replyLimit() const
{
    const qint64 room = m_stage == Stage::Text
        ? (m_intake ? m_intake->bound().bytes - m_intake->held() : m_bound.bytes) / 2 * 3
        : m_bound.bytes / kRawCopies - m_raw.size();
    const qint64 units = std::max<qint64>(room, 0) / 4 + 1;
    return std::uint32_t(std::min<qint64>(units, std::numeric_limits<std::uint32_t>::max() / 4));
}

// Reads the property and deletes it, which tells the owner of an incremental transfer to send
// the next part. A property larger than can fit is left, and read only in part.
X11SelectionRead::Reply X11SelectionRead::take()
{
    return Reply(xcb_get_property_reply(m_connection,
        xcb_get_property(m_connection, 1, m_window, m_property, XCB_ATOM_ANY, 0, replyLimit()),
        nullptr));
}

void X11SelectionRead::readAnswer()
{
    const Reply reply = take();
    if (!reply || reply->type == XCB_ATOM_NONE) {
        finish(ReadEnd::Refused);
        return;
    }
    if (reply->type == m_incremental) {
        // The owner names a lower bound of the size: one already past the bound is not begun.
        if (reply->format == 32 && xcb_get_property_value_length(reply.get()) >= 4
            && leastTextMemory(
                   *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())))
                > m_bound.bytes) {
            finish(ReadEnd::TooLarge);
            return;
        }
        m_inParts = true;
        m_deadline.start(int(textReadLimits().patience.count()), this);
        return;
    }
    if (decode(reply.get())) {
        finish(ReadEnd::Text);
        return;
    }
    if (m_running)
        finish(ReadEnd::Unreadable);
}

// One part of an incremental transfer; an empty one ends it. Each part restarts the deadline, but
// the whole is bounded by its size.
void X11SelectionRead::readPart()
{
    m_partPending = false;
    if (!m_running || !m_inParts)
        return;
    const Reply reply = take();
    if (!reply) {
        finish(ReadEnd::NoAnswer);
        return;
    }
    if (reply->type == XCB_ATOM_NONE) // the notice of a part already taken
        return;
    if (xcb_get_property_value_length(reply.get()) == 0) {
        finish(ReadEnd::Text);
        return;
    }
    if (!decode(reply.get())) {
        if (m_running)
            finish(ReadEnd::Unreadable);
        return;
    }
    m_deadline.start(int(textReadLimits().patience.count()), this);
}

// Appends the text of one property, as the property's type says it is written, whatever target
// was asked for: UTF-8 for UTF8_STRING, Latin-1 for STRING (ICCCM), and for TEXT, which is what
// Qt's clipboard writes there. COMPOUND_TEXT is Latin-1 until an escape or control sequence
// switches to another character set; one that does is not read. The list of targets and the
// fallback targets are kept as bytes. False when it is not text read here, or when it passes the
// bound (the read is then over).
bool X11SelectionRead::decode(xcb_get_property_reply_t* reply)
{
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply));
    const qsizetype length = xcb_get_property_value_length(reply);
    if (reply->format != (m_stage == Stage::Targets ? 32 : 8))
        return false;
    if (reply->bytes_after > 0) { // more than could fit
        finish(ReadEnd::TooLarge);
        return false;
    }
    if (m_stage != Stage::Text) {
        if (m_type == XCB_ATOM_NONE)
            m_type = reply->type;
        else if (reply->type != m_type)
            return false;
        if (appendRaw(m_raw, QByteArrayView(bytes, length), m_bound))
            return true;
        finish(ReadEnd::TooLarge);
        return false;
    }
    if (!m_intake) {
        if (reply->type == m_utf8String)
            m_intake.emplace(TextIntake::Encoding::Utf8);
        else if (reply->type == XCB_ATOM_STRING || reply->type == m_text
            || reply->type == m_compoundText)
            m_intake.emplace(TextIntake::Encoding::Latin1);
        else
            return false;
        m_type = reply->type;
    } else if (reply->type != m_type) {
        return false;
    }
    const QByteArrayView view(bytes, length);
    if (m_type == m_compoundText && (view.contains('\x1b') || view.contains('\x9b')))
        return false;
    const bool kept = m_intake->append(view);
    m_bound = m_intake->bound();
    if (!kept)
        finish(ReadEnd::TooLarge);
    return kept;
}

void X11SelectionRead::finish(ReadEnd end)
{
    if (!m_running)
        return;
    if (end == ReadEnd::Text && m_stage == Stage::Targets) {
        chooseFallbacks();
        if (!askNext())
            finish(ReadEnd::Refused);
        return;
    }
    // A target given in a form not read here may still be given as text in the next one.
    if (end == ReadEnd::Unreadable && m_stage != Stage::Targets) {
        m_unreadable = true;
        if (askNext())
            return;
    }
    // Text in no form read here is no text, rather than bytes read as the wrong characters.
    if (end == ReadEnd::Refused && m_unreadable)
        end = ReadEnd::Unreadable;
    TextBuffer text;
    if (end == ReadEnd::Text && m_stage == Stage::Fallback) {
        try {
            text = TextBuffer(toolkitText());
        } catch (const std::bad_alloc&) {
            m_bound.byMemory = true;
            end = ReadEnd::TooLarge;
        }
    } else if (end == ReadEnd::Text && m_intake) {
        text = m_intake->take();
    }
    close();
    m_intake.reset();
    m_raw = QByteArray();
    if (Done done = std::move(m_done))
        done(end, std::move(text));
}

void X11SelectionRead::cancel()
{
    close();
    m_done = nullptr;
}

// Leaves the owner: the window it writes to goes, so a part it still sends goes nowhere, and
// what was selected on its window is as before.
void X11SelectionRead::close()
{
    if (!m_running)
        return;
    m_running = false;
    m_deadline.stop();
    if (m_window == XCB_WINDOW_NONE)
        return;
    QAbstractEventDispatcher::instance()->removeNativeEventFilter(this);
    if (m_owner != XCB_WINDOW_NONE)
        xcb_discard_reply(m_connection,
            xcb_change_window_attributes_checked(
                m_connection, m_owner, XCB_CW_EVENT_MASK, &m_ownerEvents)
                .sequence);
    xcb_destroy_window(m_connection, m_window);
    xcb_flush(m_connection);
    m_window = XCB_WINDOW_NONE;
}

} // namespace tavendro
