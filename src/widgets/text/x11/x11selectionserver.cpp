// SPDX-License-Identifier: MIT
#include "x11selectionserver.h"

#include "../textbuffer.h"
#include "../textmimedata.h"
#include "x11atom.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace tavendro {

namespace {

// Bytes written each time the requestor takes the last part.
constexpr qsizetype kPart = 1024 * 1024;
// How long a requestor may take over each part, as the toolkit's clipboard allows.
constexpr int kPatienceMs = 5'000;
// What a transfer needs to see of another program's window: the deletions, and its end.
constexpr std::uint32_t kWatchedEvents
    = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;

// Serves the incremental transfers (ICCCM 2.7.2) of our own text, in the toolkit's event stream
// ahead of the toolkit's clipboard, which answers every request this leaves alone. The bytes, the
// property's type and the announced size are those Qt 6.4's QXcbClipboard sends for the same
// text (tst_x11selectionserver compares them); the differences kept:
// - parts of 1 MiB, where Qt sends the largest request the server takes (16 MB on Xorg and Xvfb),
// since
//   each part is encoded afresh and held until the requestor takes it;
// - a request time-stamped before the program took the selection is answered, where Qt refuses
//   it: the time Qt took it is not public, and such a request, from a program that asked just
//   before this one copied, only gets the newer text;
// - a requestor whose window goes away ends its transfer at once, not after 5 s;
// - the requestor's window keeps the events this client selected there: Qt replaces them with its
//   own and clears them after, which takes the keyboard from a window of ours named as requestor;
// - COMPOUND_TEXT of our text, long or short, is refused, where Qt answers that it wrote the
//   property and writes nothing.
// Targets asked for together (MULTIPLE, ICCCM 2.6.2) are answered here too when one of them is a
// text target of our text too long for one property: Qt encodes every text target whole and
// keeps only one transfer a window, so the requestor gets one of its long targets. Each pair is
// answered as it would be alone, every long one a transfer of its own into its own property;
// TARGETS and TIMESTAMP as Qt answers them. The differences kept, besides those above:
// - a text target Qt would send in one property is written in parts appended to it, the same
//   bytes without the whole encoding held at once;
// - a pair this program does not write (COMPOUND_TEXT, a target it does not have) is refused in
//   the list, where Qt marks it answered and writes nothing;
// - where the time this program took the selection was not seen (an X server without XFixes),
//   a request naming TIMESTAMP is left to Qt, as are those with no long text target.
class SelectionServer final : public QObject, public QAbstractNativeEventFilter {
public:
    explicit SelectionServer(xcb_connection_t* connection)
        : m_connection(connection)
        , m_clipboard(x11Atom(connection, "CLIPBOARD"))
        , m_incremental(x11Atom(connection, "INCR"))
        , m_utf8String(x11Atom(connection, "UTF8_STRING"))
        , m_textPlain(x11Atom(connection, "text/plain"))
        , m_text(x11Atom(connection, "TEXT"))
        , m_compoundText(x11Atom(connection, "COMPOUND_TEXT"))
        , m_multiple(x11Atom(connection, "MULTIPLE"))
        , m_targets(x11Atom(connection, "TARGETS"))
        , m_timestamp(x11Atom(connection, "TIMESTAMP"))
        , m_saveTargets(x11Atom(connection, "SAVE_TARGETS"))
        // Qt 6.4's QXcbClipboard sends anything longer than one ChangeProperty request can
        // carry (its m_increment) incrementally, and the rest in one property.
        , m_oneProperty(qsizetype(xcb_get_maximum_request_length(connection)) * 4 - 24)
        , m_idBase(xcb_get_setup(connection)->resource_id_base)
        , m_idMask(xcb_get_setup(connection)->resource_id_mask)
        , m_ownerNotice(ownerNoticeType(connection))
    {
        m_sweep.setInterval(1000);
        connect(&m_sweep, &QTimer::timeout, this, &SelectionServer::dropAbandoned);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if (m_ownerNotice && (event->response_type & ~0x80) == m_ownerNotice) {
            ownerChanged(*reinterpret_cast<const SelectionOwnerNotice*>(event));
            return false;
        }
        switch (event->response_type & ~0x80) {
        case 0:
            return failed(*reinterpret_cast<const xcb_generic_error_t*>(event));
        case XCB_SELECTION_REQUEST:
            return answer(*reinterpret_cast<const xcb_selection_request_event_t*>(event));
        case XCB_PROPERTY_NOTIFY:
            return advance(*reinterpret_cast<const xcb_property_notify_event_t*>(event));
        case XCB_DESTROY_NOTIFY:
            forget(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
            return false;
        default:
            return false;
        }
    }

private:
    struct Transfer {
        xcb_window_t requestor;
        xcb_atom_t property;
        xcb_atom_t type;
        TextEncoder encoder;
        QDeadlineTimer deadline;
    };

    // XFixes' notice of a new selection owner, as the X server sends it; the toolkit selects it on
    // its own window for CLIPBOARD and PRIMARY. Declared here so as not to need the library.
    struct SelectionOwnerNotice {
        std::uint8_t responseType;
        std::uint8_t subtype; // 0: SetSelectionOwner
        std::uint16_t sequence;
        xcb_window_t window;
        xcb_window_t owner;
        xcb_atom_t selection;
        xcb_timestamp_t timestamp;
        xcb_timestamp_t selectionTimestamp;
        std::uint8_t pad[8];
    };
    static_assert(sizeof(SelectionOwnerNotice) == 32);

    static std::uint8_t ownerNoticeType(xcb_connection_t* connection)
    {
        const std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> xfixes(
            xcb_query_extension_reply(
                connection, xcb_query_extension(connection, 6, "XFIXES"), nullptr),
            &std::free);
        return xfixes && xfixes->present ? xfixes->first_event : 0;
    }

    // The time the toolkit took the selection, which it answers TIMESTAMP with: the one it gave
    // the X server, which XFixes reports back.
    void ownerChanged(const SelectionOwnerNotice& notice)
    {
        std::optional<xcb_timestamp_t>* since = nullptr;
        if (notice.selection == m_clipboard)
            since = &m_ownedSince[QClipboard::Clipboard];
        else if (notice.selection == XCB_ATOM_PRIMARY)
            since = &m_ownedSince[QClipboard::Selection];
        else
            return;
        if (notice.subtype == 0 && (notice.owner & ~m_idMask) == m_idBase)
            *since = notice.selectionTimestamp;
        else
            since->reset();
    }

    // Another program's window we watch, and the events this client had selected on it before.
    struct Watched {
        xcb_window_t window;
        std::uint32_t before;
    };

    // The encoding the toolkit gives a text asked for as target: UTF-8 for UTF8_STRING and the
    // MIME type, Latin-1 for STRING and TEXT (of the text through UTF-8 and back, as it does).
    std::optional<TextEncoder::Encoding> encodingFor(xcb_atom_t target) const
    {
        if (target == m_utf8String || target == m_textPlain)
            return TextEncoder::Encoding::Utf8;
        if (target == XCB_ATOM_STRING || target == m_text)
            return TextEncoder::Encoding::Latin1;
        return std::nullopt;
    }

    bool answer(const xcb_selection_request_event_t& request)
    {
        // While the application closes, the toolkit hands its selections to a clipboard
        // manager in a loop that would never see the requestor take a part.
        if (QCoreApplication::closingDown())
            return false;
        const std::optional<TextEncoder::Encoding> encoding = encodingFor(request.target);
        const bool compound = request.target == m_compoundText;
        const bool multiple = request.target == m_multiple;
        if (!encoding && !compound && !multiple)
            return false;
        QClipboard::Mode mode = QClipboard::Clipboard;
        if (request.selection == XCB_ATOM_PRIMARY)
            mode = QClipboard::Selection;
        else if (request.selection != m_clipboard)
            return false;
        // The toolkit gives our own data only while it owns the selection.
        const auto* ours
            = qobject_cast<const TextMimeData*>(QGuiApplication::clipboard()->mimeData(mode));
        if (!ours)
            return false;
        if (multiple)
            return answerMultiple(request, mode, *ours);
        if (compound) {
            notify(request, XCB_ATOM_NONE);
            xcb_flush(m_connection);
            return true;
        }
        if (ours->buffer().size() * 3 <= m_oneProperty)
            return false;
        TextEncoder encoder(ours->buffer(), *encoding);
        if (encoder.size() <= m_oneProperty)
            return false;

        const xcb_atom_t property
            = request.property == XCB_ATOM_NONE ? request.target : request.property;
        switch (watch(request.requestor)) {
        case Watch::Gone:
            return true; // nobody left to answer
        case Watch::Blind:
            notify(request, XCB_ATOM_NONE);
            xcb_flush(m_connection);
            return true;
        case Watch::Watching:
            break;
        }
        startTransfer(request.requestor, property, request.target, std::move(encoder));
        notify(request, property);
        xcb_flush(m_connection);
        return true;
    }

    // Each (target, property) pair in the requestor's list answered as a request of its own, the
    // pairs not answered set to None there, then one notice for all (ICCCM 2.6.2).
    bool answerMultiple(const xcb_selection_request_event_t& request, QClipboard::Mode mode,
        const TextMimeData& ours)
    {
        if (request.property == XCB_ATOM_NONE || ours.buffer().size() * 3 <= m_oneProperty)
            return false;
        xcb_generic_error_t* error = nullptr;
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> list(
            xcb_get_property_reply(m_connection,
                xcb_get_property(m_connection, 0, request.requestor, request.property, XCB_ATOM_ANY,
                    0, std::numeric_limits<std::uint32_t>::max() / 4),
                &error),
            &std::free);
        std::free(error);
        if (!list || list->format != 32)
            return false; // the toolkit refuses it the same way
        const auto* listed = static_cast<const xcb_atom_t*>(xcb_get_property_value(list.get()));
        std::vector<xcb_atom_t> pairs(
            listed, listed + xcb_get_property_value_length(list.get()) / 8 * 2);
        bool anyLong = false;
        for (std::size_t pair = 0; pair < pairs.size(); pair += 2) {
            if (pairs[pair] == m_timestamp && !m_ownedSince[mode])
                return false;
            if (const std::optional<TextEncoder::Encoding> encoding = encodingFor(pairs[pair]))
                anyLong = anyLong || TextEncoder(ours.buffer(), *encoding).size() > m_oneProperty;
        }
        if (!anyLong)
            return false;
        const Watch watching = watch(request.requestor);
        if (watching == Watch::Gone)
            return true;

        bool refused = false;
        for (std::size_t pair = 0; pair < pairs.size(); pair += 2) {
            if (!answerPair(request.requestor, pairs[pair], pairs[pair + 1], mode, ours,
                    watching == Watch::Watching)) {
                pairs[pair + 1] = XCB_ATOM_NONE;
                refused = true;
            }
        }
        if (refused)
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor,
                request.property, list->type, 32, std::uint32_t(pairs.size()), pairs.data());
        stopWatching(request.requestor);
        notify(request, request.property);
        xcb_flush(m_connection);
        return true;
    }

    // Whether the target was written into the property: as Qt writes it, or a transfer started.
    bool answerPair(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property,
        QClipboard::Mode mode, const TextMimeData& ours, bool watching)
    {
        if (target == XCB_ATOM_NONE || property == XCB_ATOM_NONE)
            return false;
        if (target == m_timestamp) {
            const xcb_timestamp_t since = *m_ownedSince[mode];
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, requestor, property,
                XCB_ATOM_INTEGER, 32, 1, &since);
            return true;
        }
        if (target == m_targets) {
            const std::vector<xcb_atom_t> targets = targetsOf(ours);
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, requestor, property,
                XCB_ATOM_ATOM, 32, std::uint32_t(targets.size()), targets.data());
            return true;
        }
        const std::optional<TextEncoder::Encoding> encoding = encodingFor(target);
        if (!encoding)
            return false;
        TextEncoder encoder(ours.buffer(), *encoding);
        if (encoder.size() > m_oneProperty) {
            if (!watching)
                return false;
            startTransfer(requestor, property, target, std::move(encoder));
            return true;
        }
        // Short enough for one property, as Qt writes it, but made a part at a time.
        std::uint8_t writing = XCB_PROP_MODE_REPLACE;
        do {
            const QByteArray part = encoder.next(kPart);
            xcb_change_property(m_connection, writing, requestor, property, target, 8,
                std::uint32_t(part.size()), part.constData());
            writing = XCB_PROP_MODE_APPEND;
        } while (!encoder.atEnd());
        return true;
    }

    // The toolkit's list: the atoms of each format, the string targets beside text/plain, then
    // the targets it always answers.
    std::vector<xcb_atom_t> targetsOf(const TextMimeData& ours) const
    {
        std::vector<xcb_atom_t> targets;
        const auto add = [&](xcb_atom_t target) {
            if (std::find(targets.begin(), targets.end(), target) == targets.end())
                targets.push_back(target);
        };
        for (const QString& format : ours.formats()) {
            add(format == QLatin1String("text/plain")
                    ? m_textPlain
                    : x11Atom(m_connection, format.toLatin1().constData()));
            if (format == QLatin1String("text/plain")) {
                add(m_utf8String);
                add(XCB_ATOM_STRING);
                add(m_text);
            }
        }
        targets.insert(targets.end(), { m_targets, m_multiple, m_timestamp, m_saveTargets });
        return targets;
    }

    // Announces the size and keeps the transfer until the requestor has taken every part.
    void startTransfer(
        xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type, TextEncoder encoder)
    {
        // The size is a lower bound where it does not fit the 32 bits the protocol has for it.
        const auto announced = std::uint32_t(
            std::min<qsizetype>(encoder.size(), std::numeric_limits<std::uint32_t>::max()));
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, requestor, property, m_incremental,
            32, 1, &announced);
        // A new request into the same property replaces one still under way.
        std::erase_if(m_transfers,
            [&](const Transfer& t) { return t.requestor == requestor && t.property == property; });
        m_transfers.push_back(
            { requestor, property, type, std::move(encoder), QDeadlineTimer(kPatienceMs) });
        m_sweep.start();
    }

    void notify(const xcb_selection_request_event_t& request, xcb_atom_t property)
    {
        // An event sent to a client is always 32 bytes, longer than the notice's own struct.
        union {
            xcb_selection_notify_event_t notice;
            char bytes[32];
        } event {};
        event.notice.response_type = XCB_SELECTION_NOTIFY;
        event.notice.time = request.time;
        event.notice.requestor = request.requestor;
        event.notice.selection = request.selection;
        event.notice.target = request.target;
        event.notice.property = property;
        xcb_send_event(
            m_connection, false, request.requestor, XCB_EVENT_MASK_NO_EVENT, event.bytes);
    }

    // The requestor deleting the property asks for the next part; an empty part ends it.
    bool advance(const xcb_property_notify_event_t& notice)
    {
        const auto transfer
            = std::find_if(m_transfers.begin(), m_transfers.end(), [&](const Transfer& t) {
                  return t.requestor == notice.window && t.property == notice.atom;
              });
        if (transfer == m_transfers.end())
            return false;
        if (notice.state != XCB_PROPERTY_DELETE)
            return true; // our own part arriving
        const bool last = transfer->encoder.atEnd();
        const QByteArray part = last ? QByteArray() : transfer->encoder.next(kPart);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, transfer->requestor,
            transfer->property, transfer->type, 8, std::uint32_t(part.size()), part.constData());
        if (last) {
            const xcb_window_t requestor = transfer->requestor;
            m_transfers.erase(transfer);
            stopWatching(requestor);
        } else {
            transfer->deadline.setRemainingTime(kPatienceMs);
        }
        xcb_flush(m_connection);
        return true;
    }

    // A requestor whose window went away mid-transfer: nothing more is written to it.
    bool failed(const xcb_generic_error_t& error) { return forget(error.resource_id); }

    bool forget(xcb_window_t requestor)
    {
        std::erase_if(m_watched, [&](const Watched& w) { return w.window == requestor; });
        return std::erase_if(m_transfers, [&](const Transfer& t) {
            return t.requestor == requestor;
        }) > 0;
    }

    enum class Watch { Watching, Blind, Gone };

    // Sees to it that the requestor's deletions reach us. A window of this connection keeps the
    // events the toolkit selected, which it may change at any time; the toolkit selects property
    // changes on every window it makes, so a window without them is refused. On another
    // program's window, ours are added to what this client selected there (normally nothing:
    // the selection is each client's own) and that is put back when its last transfer ends. Its
    // end is seen too, since its id may soon be another client's.
    Watch watch(xcb_window_t requestor)
    {
        if (std::any_of(m_watched.begin(), m_watched.end(),
                [&](const Watched& w) { return w.window == requestor; }))
            return Watch::Watching;
        xcb_generic_error_t* error = nullptr;
        const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
            xcb_get_window_attributes_reply(
                m_connection, xcb_get_window_attributes(m_connection, requestor), &error),
            &std::free);
        std::free(error);
        if (!attributes)
            return Watch::Gone;
        const std::uint32_t before = attributes->your_event_mask;
        if ((requestor & ~m_idMask) == m_idBase)
            return before & XCB_EVENT_MASK_PROPERTY_CHANGE ? Watch::Watching : Watch::Blind;
        const std::uint32_t events = before | kWatchedEvents;
        if (events != before)
            xcb_change_window_attributes(m_connection, requestor, XCB_CW_EVENT_MASK, &events);
        m_watched.push_back({ requestor, before });
        return Watch::Watching;
    }

    void stopWatching(xcb_window_t requestor)
    {
        if (std::any_of(m_transfers.begin(), m_transfers.end(),
                [&](const Transfer& t) { return t.requestor == requestor; }))
            return;
        const auto watched = std::find_if(m_watched.begin(), m_watched.end(),
            [&](const Watched& w) { return w.window == requestor; });
        if (watched == m_watched.end())
            return; // one of ours, left as it was
        const std::uint32_t before = watched->before;
        if ((before | kWatchedEvents) != before)
            xcb_change_window_attributes(m_connection, requestor, XCB_CW_EVENT_MASK, &before);
        m_watched.erase(watched);
    }

    // A requestor that stopped taking parts is given up, as the toolkit gives up its own
    // transfers. Its window is still there: its end would have ended the transfer already.
    void dropAbandoned()
    {
        std::vector<xcb_window_t> abandoned;
        std::erase_if(m_transfers, [&](const Transfer& t) {
            const bool expired = t.deadline.hasExpired();
            if (expired)
                abandoned.push_back(t.requestor);
            return expired;
        });
        for (const xcb_window_t requestor : abandoned)
            stopWatching(requestor);
        if (m_transfers.empty())
            m_sweep.stop();
        xcb_flush(m_connection);
    }

    xcb_connection_t* m_connection;
    xcb_atom_t m_clipboard;
    xcb_atom_t m_incremental;
    xcb_atom_t m_utf8String;
    xcb_atom_t m_textPlain;
    xcb_atom_t m_text;
    xcb_atom_t m_compoundText;
    xcb_atom_t m_multiple;
    xcb_atom_t m_targets;
    xcb_atom_t m_timestamp;
    xcb_atom_t m_saveTargets;
    qsizetype m_oneProperty;
    std::uint32_t m_idBase;
    std::uint32_t m_idMask;
    std::uint8_t m_ownerNotice; // 0 without XFixes
    std::optional<xcb_timestamp_t> m_ownedSince[2]; // by QClipboard::Mode
    std::vector<Transfer> m_transfers;
    std::vector<Watched> m_watched;
    QTimer m_sweep;
};

} // namespace

void serveX11Selections()
{
    static QPointer<SelectionServer> server;
    if (server)
        return;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    server = new SelectionServer(x11->connection());
    server->setParent(qGuiApp);
    QAbstractEventDispatcher::instance()->installNativeEventFilter(server);
}

} // namespace tavendro
