// SPDX-License-Identifier: MIT
#pragma once

#include "../selectionread.h"
#include "x11selection.h"

#include <QAbstractNativeEventFilter>
#include <functional>
#include <xcb/xcb.h>

namespace tavendro {

// A drop from another program, as its XdndDrop named it.
struct X11Drop {
    xcb_window_t source = XCB_WINDOW_NONE; // the dragging program's window
    xcb_window_t target = XCB_WINDOW_NONE; // ours, that the drop was sent to
    xcb_timestamp_t time = XCB_CURRENT_TIME;
};

// The toolkit reads a drop's data inside its drop handling, in a loop of its own with the window
// stopped, for as long as the other program takes and as much as it sends. While armed, the next
// drop from another program onto one of the program's windows is kept from it: the toolkit sees
// the drag leave instead, and taken gets the drop, from the event loop, to read the data itself
// (X11DropRead). Off X11 arming does nothing.
class X11DropWatch : public QAbstractNativeEventFilter {
public:
    using Taken = std::function<void(const X11Drop&)>;

    // Armed anew at each move of the drag over the box that would take the drop.
    static void arm(Taken taken);
    static void disarm();

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override;

private:
    Taken m_taken;
};

// The text of a drop taken from the toolkit, read as a paste is (x11selection.h) from the drop's
// selection at the drop's time; when it is over the dragging program is told whether the drop was
// taken, and with what action, as the toolkit would have told it once its drop handling returned.
// A read that fails, or is cancelled, refuses the drop: a move leaves the text where it was.
class X11DropRead : public SelectionRead {
    Q_OBJECT

public:
    X11DropRead(const X11Drop& drop, Qt::DropAction action, Done done, QObject* parent = nullptr);
    ~X11DropRead() override;

    // Tells the dragging program its drop was not taken, with nobody to read it.
    static void refuse(const X11Drop& drop);

    void cancel() override;
    TextReadBound bound() const override { return m_read->bound(); }

private:
    void finished(bool accepted);

    X11Drop m_drop;
    Qt::DropAction m_action;
    X11SelectionRead* m_read = nullptr;
    bool m_told = false;
};

} // namespace tavendro
