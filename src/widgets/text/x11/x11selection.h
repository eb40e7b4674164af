// SPDX-License-Identifier: MIT
#pragma once

#include "../selectionread.h"
#include "../textbuffer.h"
#include "../textintake.h"

#include <QAbstractNativeEventFilter>
#include <QBasicTimer>
#include <QClipboard>
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

namespace tavendro {

// Whether some program, this one or another, holds the selection. Asked of the X server, which
// answers at once, never of the owner, which may not answer at all. False off X11.
bool x11SelectionHasOwner(QClipboard::Mode mode);

// Another program's text on an X selection, read straight from the X server in the event loop,
// a part at a time as the owner sends it, and decoded into pieces as it arrives, so that the
// bytes and the whole decoded text are never held at once (the toolkit's clipboard decodes the
// whole transfer while it still holds it, and waits for it in a loop of its own). UTF-8 is asked
// for first, then STRING and TEXT, and each is read as the owner says it wrote it: STRING as
// Latin-1. An owner that refuses all three is asked for its list of targets, and then for the
// first one the toolkit's clipboard would read text from (text/plain;charset=utf-8, text/plain,
// a list of URLs), read the same way and decoded as the toolkit decodes it. The window goes on
// answering meanwhile; each part is read from the event loop, so even an owner that never stops
// leaves room for everything else between two parts.
class X11SelectionRead : public SelectionRead, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    // Starts reading; done is called once, from the event loop, unless the read is cancelled or
    // destroyed first.
    X11SelectionRead(QClipboard::Mode mode, Done done, QObject* parent = nullptr);
    // Any selection, as it was at time: that of a drop (XdndSelection) at the drop's.
    X11SelectionRead(
        xcb_atom_t selection, xcb_timestamp_t time, Done done, QObject* parent = nullptr);
    ~X11SelectionRead() override;

    void cancel() override;
    bool isRunning() const { return m_running; }
    TextReadBound bound() const override { return m_bound; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // The three text targets; then the owner's list of targets; then the text targets in it that
    // the toolkit would read, each read whole as bytes.
    enum class Stage { Text, Targets, Fallback };

    bool start(xcb_connection_t* connection, xcb_atom_t selection, xcb_timestamp_t time);
    void ask(xcb_atom_t target);
    bool askNext();
    void chooseFallbacks();
    QString toolkitText() const;
    void readAnswer();
    void readPart();
    bool decode(xcb_get_property_reply_t* reply);
    std::uint32_t replyLimit() const;
    struct ReplyDeleter {
        void operator()(xcb_get_property_reply_t* reply) const { std::free(reply); }
    };
    using Reply = std::unique_ptr<xcb_get_property_reply_t, ReplyDeleter>;
    Reply take();
    void finish(ReadEnd end);
    void close();

    Done m_done;
    bool m_running = false;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_window_t m_owner = XCB_WINDOW_NONE;
    std::uint32_t m_ownerEvents = 0; // what this program had selected on the owner's window
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    xcb_timestamp_t m_time = XCB_CURRENT_TIME;
    xcb_atom_t m_property = XCB_ATOM_NONE;
    xcb_atom_t m_incremental = XCB_ATOM_NONE;
    xcb_atom_t m_utf8String = XCB_ATOM_NONE;
    xcb_atom_t m_text = XCB_ATOM_NONE;
    xcb_atom_t m_compoundText = XCB_ATOM_NONE;
    xcb_atom_t m_targets = XCB_ATOM_NONE;
    xcb_atom_t m_plainUtf8 = XCB_ATOM_NONE;
    xcb_atom_t m_plain = XCB_ATOM_NONE;
    xcb_atom_t m_uriList = XCB_ATOM_NONE;
    xcb_atom_t m_mozUrl = XCB_ATOM_NONE;
    Stage m_stage = Stage::Text;
    int m_target = 0; // which of the text targets is asked for
    xcb_atom_t m_asked = XCB_ATOM_NONE;
    std::vector<xcb_atom_t> m_fallbacks; // still to be tried, in the toolkit's order
    QByteArray m_raw; // a target read whole, as the toolkit reads it
    bool m_unreadable = false; // some target was given in a form not read here
    bool m_inParts = false;
    bool m_partPending = false;
    QBasicTimer m_deadline;
    TextReadBound m_bound;
    std::optional<TextIntake> m_intake;
    xcb_atom_t m_type = XCB_ATOM_NONE;
};

} // namespace tavendro
