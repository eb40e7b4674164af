// SPDX-License-Identifier: MIT
#pragma once
// Another X client owning CLIPBOARD, in plain xcb on a thread of its own, that answers as told:
// well, or as a hostile or broken program would. Used by the tests and by the benchmark.

#include <QByteArray>
#include <QList>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <poll.h>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

namespace test {

inline xcb_atom_t x11Atom(xcb_connection_t* c, const QByteArray& name)
{
    auto* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, std::uint16_t(name.size()), name.constData()), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t { XCB_ATOM_NONE };
    std::free(reply);
    return result;
}

inline QByteArray x11AtomName(xcb_connection_t* c, xcb_atom_t atom)
{
    auto* reply = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr);
    QByteArray name;
    if (reply)
        name = QByteArray(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply));
    std::free(reply);
    return name;
}

// The next event on c, or null when none comes for 10 s: the other end has stopped.
inline xcb_generic_event_t* x11NextEvent(xcb_connection_t* c)
{
    while (true) {
        if (xcb_generic_event_t* event = xcb_poll_for_event(c))
            return event;
        pollfd fd { xcb_get_file_descriptor(c), POLLIN, 0 };
        if (poll(&fd, 1, 10'000) <= 0)
            return nullptr;
    }
}

// For each target offered: the type written and the bytes, in one property or incrementally in
// parts when they are long; any other target is refused. How the parts go:
//   Whole       all of them, then the empty part that ends the transfer;
//   Endless     the bytes over and over, never ending;
//   Silent      the transfer announced, then not one part;
//   Dies        a few parts, then the owner's connection closes, as when the program dies;
//   NoNotice    the request is never answered at all.
struct OwnerAnswer {
    enum class Parts { Whole, Endless, Silent, Dies, NoNotice };
    QByteArray target;
    QByteArray type;
    QByteArray bytes;
    Parts parts = Parts::Whole;
};
using OwnerAnswers = QList<OwnerAnswer>;

// Its list of targets (TARGETS) names a marker of its own, by which the toolkit's view of the
// clipboard is seen to be this owner's, and the targets offered; an answer given for TARGETS
// itself goes instead, so that the list too can be refused or never come. It keeps the targets
// it was asked for. Serves until destroyed.
class X11Owner {
public:
    static constexpr qsizetype kPart = 64 * 1024;
    static constexpr int kPartsBeforeDying = 3;

    explicit X11Owner(
        OwnerAnswers answers, qsizetype part = kPart, const QByteArray& selection = "CLIPBOARD")
        : m_answers(std::move(answers))
        , m_part(part)
        , m_c(xcb_connect(nullptr, nullptr))
        , m_window(xcb_generate_id(m_c))
    {
        static int owners = 0;
        m_marker = "TAVENDRO_TEST_OWNER_" + QByteArray::number(++owners);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(m_c, m_window, x11Atom(m_c, selection), XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
        m_thread = std::thread([this] { serve(); });
    }
    ~X11Owner()
    {
        m_stop = true;
        m_thread.join();
        if (m_c)
            xcb_disconnect(m_c);
    }
    X11Owner(const X11Owner&) = delete;
    X11Owner& operator=(const X11Owner&) = delete;

    QString marker() const { return QString::fromLatin1(m_marker); }
    QList<QByteArray> targetsAsked() const
    {
        const std::lock_guard lock(m_mutex);
        return m_asked;
    }
    qint64 bytesSent() const { return m_bytesSent; }
    bool gone() const { return m_gone; }

    // As a program dragging its text (it owns XdndSelection): the drag comes onto target at a
    // point of the root window, with its targets as the types, and the action a copy or a move.
    void dragOnto(xcb_window_t target, std::int16_t x, std::int16_t y, const QByteArray& action)
    {
        std::vector<std::uint32_t> types;
        for (const OwnerAnswer& a : m_answers)
            types.push_back(x11Atom(m_c, a.target));
        types.resize(3, XCB_ATOM_NONE);
        sendXdnd(target, "XdndEnter", { m_window, 5u << 24, types[0], types[1], types[2] });
        sendXdnd(target, "XdndPosition",
            { m_window, 0, std::uint32_t(x) << 16 | std::uint16_t(y), XCB_CURRENT_TIME,
                x11Atom(m_c, action) });
    }
    // Whether the target answered the drag's position, accepting it, and with what action.
    bool statusSeen() const { return m_status != 0; }
    bool statusAccepted() const { return m_status > 0; }
    // The drag let go over target.
    void drop(xcb_window_t target)
    {
        sendXdnd(target, "XdndDrop", { m_window, 0, XCB_CURRENT_TIME, 0, 0 });
    }
    // -1 until the target says it is done with the drop, then whether it took it, and the action.
    int finished() const { return m_finished; }
    QByteArray finishedAction() const
    {
        const std::lock_guard lock(m_mutex);
        return m_finishedAction;
    }

private:
    struct Sending {
        xcb_window_t requestor;
        xcb_atom_t property;
        xcb_atom_t type;
        QByteArray bytes;
        OwnerAnswer::Parts parts;
        qsizetype sent = 0;
        int partsSent = 0;
    };

    void serve()
    {
        while (!m_stop && !m_gone) {
            xcb_generic_event_t* event = xcb_poll_for_event(m_c);
            if (!event) {
                if (xcb_connection_has_error(m_c))
                    return;
                pollfd fd { xcb_get_file_descriptor(m_c), POLLIN, 0 };
                poll(&fd, 1, 20);
                continue;
            }
            const auto kind = event->response_type & ~0x80;
            if (kind == XCB_SELECTION_REQUEST)
                answer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
            else if (kind == XCB_PROPERTY_NOTIFY)
                sendNext(*reinterpret_cast<xcb_property_notify_event_t*>(event));
            else if (kind == XCB_CLIENT_MESSAGE)
                dragAnswer(*reinterpret_cast<xcb_client_message_event_t*>(event));
            std::free(event);
            if (m_gone) {
                xcb_disconnect(m_c);
                m_c = nullptr;
                return;
            }
            xcb_flush(m_c);
        }
    }

    void answer(const xcb_selection_request_event_t& request)
    {
        const xcb_atom_t property
            = request.property == XCB_ATOM_NONE ? request.target : request.property;
        const QByteArray target = x11AtomName(m_c, request.target);
        {
            const std::lock_guard lock(m_mutex);
            m_asked.append(target);
        }
        const auto given = std::find_if(m_answers.cbegin(), m_answers.cend(),
            [&](const OwnerAnswer& a) { return a.target == target; });
        if (target == "TARGETS" && given == m_answers.cend()) {
            std::vector<xcb_atom_t> targets { request.target, x11Atom(m_c, m_marker) };
            for (const OwnerAnswer& a : m_answers)
                targets.push_back(x11Atom(m_c, a.target));
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, request.requestor, property,
                XCB_ATOM_ATOM, 32, std::uint32_t(targets.size()), targets.data());
        } else if (given == m_answers.cend()) {
            notify(request, XCB_ATOM_NONE);
            return;
        } else if (given->parts == OwnerAnswer::Parts::NoNotice) {
            return;
        } else if (given->bytes.size() > m_part || given->parts != OwnerAnswer::Parts::Whole) {
            const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(m_c, request.requestor, XCB_CW_EVENT_MASK, &events);
            const auto size = std::uint32_t(given->bytes.size());
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, request.requestor, property,
                x11Atom(m_c, "INCR"), 32, 1, &size);
            m_sending.push_back({ request.requestor, property, x11Atom(m_c, given->type),
                given->bytes, given->parts });
        } else {
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, request.requestor, property,
                x11Atom(m_c, given->type), 8, std::uint32_t(given->bytes.size()),
                given->bytes.constData());
        }
        notify(request, property);
    }

    // The requestor took the last part: the next one, or an empty one at the end.
    void sendNext(const xcb_property_notify_event_t& change)
    {
        const auto sending
            = std::find_if(m_sending.begin(), m_sending.end(), [&](const Sending& s) {
                  return s.requestor == change.window && s.property == change.atom;
              });
        if (sending == m_sending.end() || change.state != XCB_PROPERTY_DELETE)
            return;
        using Parts = OwnerAnswer::Parts;
        if (sending->parts == Parts::Silent)
            return;
        if (sending->parts == Parts::Dies && sending->partsSent == kPartsBeforeDying) {
            m_gone = true;
            return;
        }
        if (sending->parts == Parts::Endless && sending->sent >= sending->bytes.size())
            sending->sent = 0;
        const QByteArray part = sending->bytes.mid(sending->sent, m_part);
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, sending->requestor, sending->property,
            sending->type, 8, std::uint32_t(part.size()), part.constData());
        sending->sent += part.size();
        ++sending->partsSent;
        m_bytesSent += part.size();
        if (part.isEmpty())
            m_sending.erase(sending);
    }

    void sendXdnd(xcb_window_t target, const char* type, std::array<std::uint32_t, 5> data)
    {
        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = target;
        event.type = x11Atom(m_c, type);
        std::copy(data.cbegin(), data.cend(), event.data.data32);
        xcb_send_event(
            m_c, false, target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(m_c);
    }

    void dragAnswer(const xcb_client_message_event_t& message)
    {
        const QByteArray type = x11AtomName(m_c, message.type);
        if (type == "XdndStatus") {
            m_status = (message.data.data32[1] & 1) ? 1 : -1;
        } else if (type == "XdndFinished") {
            {
                const std::lock_guard lock(m_mutex);
                m_finishedAction = message.data.data32[2] == XCB_ATOM_NONE
                    ? QByteArray()
                    : x11AtomName(m_c, message.data.data32[2]);
            }
            m_finished = int(message.data.data32[1] & 1);
        }
    }

    void notify(const xcb_selection_request_event_t& request, xcb_atom_t property)
    {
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
        xcb_send_event(m_c, false, request.requestor, XCB_EVENT_MASK_NO_EVENT, event.bytes);
    }

    OwnerAnswers m_answers;
    qsizetype m_part;
    xcb_connection_t* m_c;
    xcb_window_t m_window;
    QByteArray m_marker;
    std::vector<Sending> m_sending;
    mutable std::mutex m_mutex;
    QList<QByteArray> m_asked;
    std::atomic<qint64> m_bytesSent = 0;
    std::atomic<bool> m_gone = false;
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_status = 0;
    std::atomic<int> m_finished = -1;
    QByteArray m_finishedAction;
    std::thread m_thread;
};

} // namespace test
