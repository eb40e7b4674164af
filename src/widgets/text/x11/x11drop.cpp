// SPDX-License-Identifier: MIT
#include "x11drop.h"

#include "x11atom.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <utility>

namespace tavendro {

namespace {

// The protocol's atoms, asked of the X server once: a drag sends a message at every move.
struct XdndAtoms {
    xcb_atom_t drop = XCB_ATOM_NONE;
    xcb_atom_t leave = XCB_ATOM_NONE;
    xcb_atom_t finished = XCB_ATOM_NONE;
    xcb_atom_t copy = XCB_ATOM_NONE;
    xcb_atom_t move = XCB_ATOM_NONE;
    xcb_atom_t selection = XCB_ATOM_NONE;
};

const XdndAtoms& atoms(xcb_connection_t* connection)
{
    static const XdndAtoms known { x11Atom(connection, "XdndDrop"),
        x11Atom(connection, "XdndLeave"), x11Atom(connection, "XdndFinished"),
        x11Atom(connection, "XdndActionCopy"), x11Atom(connection, "XdndActionMove"),
        x11Atom(connection, "XdndSelection") };
    return known;
}

// XdndFinished, as of version 5 of the protocol: whether the drop was taken, and the action done.
void tellSource(const X11Drop& drop, bool accepted, Qt::DropAction action)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = drop.source;
    event.type = atoms(connection).finished;
    event.data.data32[0] = drop.target;
    event.data.data32[1] = accepted ? 1 : 0;
    event.data.data32[2] = !accepted ? xcb_atom_t { XCB_ATOM_NONE }
        : action == Qt::MoveAction   ? atoms(connection).move
                                     : atoms(connection).copy;
    xcb_send_event(
        connection, 0, drop.source, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
}

// The one watch, installed on first use.
X11DropWatch* watch()
{
    static X11DropWatch* const installed = [] {
        auto* made = new X11DropWatch;
        QAbstractEventDispatcher::instance()->installNativeEventFilter(made);
        return made;
    }();
    return installed;
}

} // namespace

void X11DropWatch::arm(Taken taken)
{
    if (x11Connection())
        watch()->m_taken = std::move(taken);
}

void X11DropWatch::disarm()
{
    if (x11Connection())
        watch()->m_taken = nullptr;
}

bool X11DropWatch::nativeEventFilter(const QByteArray& type, void* message, qintptr*)
{
    if (!m_taken || type != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_CLIENT_MESSAGE)
        return false;
    auto* client = reinterpret_cast<xcb_client_message_event_t*>(event);
    const XdndAtoms& known = atoms(x11Connection());
    if (client->format != 32 || client->type != known.drop)
        return false;
    const X11Drop drop { client->data.data32[0], client->window, client->data.data32[2] };
    // The toolkit takes it for the drag's leaving, which ends the drag as it knows it without a
    // read and without telling the dragging program anything: that is left to the read.
    client->type = known.leave;
    client->data.data32[1] = 0;
    client->data.data32[2] = 0;
    QMetaObject::invokeMethod(
        qApp, [taken = std::exchange(m_taken, nullptr), drop] { taken(drop); },
        Qt::QueuedConnection);
    return false;
}

X11DropRead::X11DropRead(const X11Drop& drop, Qt::DropAction action, Done done, QObject* parent)
    : SelectionRead(parent)
    , m_drop(drop)
    , m_action(action)
{
    m_read = new X11SelectionRead(
        atoms(x11Connection()).selection, drop.time,
        [this, done = std::move(done)](ReadEnd end, TextBuffer text) {
            finished(end == ReadEnd::Text);
            done(end, std::move(text));
        },
        this);
}

X11DropRead::~X11DropRead()
{
    if (!m_told)
        finished(false);
}

void X11DropRead::refuse(const X11Drop& drop)
{
    tellSource(drop, false, Qt::IgnoreAction);
}

void X11DropRead::cancel()
{
    m_read->cancel();
    if (!m_told)
        finished(false);
}

void X11DropRead::finished(bool accepted)
{
    m_told = true;
    tellSource(m_drop, accepted, m_action);
}

} // namespace tavendro
