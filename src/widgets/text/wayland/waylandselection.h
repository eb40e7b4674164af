// SPDX-License-Identifier: MIT
#pragma once

#include "../selectionread.h"

#include <QBasicTimer>
#include <QByteArray>
#include <QClipboard>
#include <QSocketNotifier>
#include <QStringList>
#include <memory>
#include <optional>

struct zwlr_data_control_offer_v1;

namespace tavendro {

// Whether this compositor lets a program read the seat's clipboard, or its primary selection,
// from a connection of its own, without the keyboard focus (the data-control protocol, which
// wlroots desktops and KWin offer; the primary selection from its version 2). Asked of the
// compositor once, on the first call; false off Wayland.
bool waylandSelectionReadable(QClipboard::Mode mode);

// Another program's text on the Wayland clipboard or primary selection, read from a pipe in the
// event loop. The toolkit reads an offer whole, in a loop of its own, with the window stopped for
// as long as the sender writes, and keeps all of it: here the text is taken a slice at a time as
// the pipe has it, decoded into pieces (textintake.h). The offer is taken from a data-control
// device of the program's own, on a connection of its own: a second ordinary data device would
// take drags and selections away from the toolkit's on some compositors. text/plain;charset=utf-8
// is asked for first, then text/plain, as the toolkit's QMimeData::text() asks; then a list of
// URLs, whose text is the toolkit's for it.
class WaylandSelectionRead : public SelectionRead {
    Q_OBJECT

public:
    WaylandSelectionRead(QClipboard::Mode mode, Done done, QObject* parent = nullptr);
    ~WaylandSelectionRead() override;

    void cancel() override;
    TextReadBound bound() const override { return m_bound; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    bool start(QClipboard::Mode mode);
    void readSlice();
    QString urlText() const;
    void finish(ReadEnd end);
    void close();

    Done m_done;
    bool m_running = false;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QBasicTimer m_deadline;
    QString m_mimeType;
    TextReadBound m_bound;
    std::optional<TextIntake> m_intake; // a text
    QByteArray m_raw; // a list of URLs, read whole as the toolkit reads it
};

} // namespace tavendro
