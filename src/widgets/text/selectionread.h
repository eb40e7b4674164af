// SPDX-License-Identifier: MIT
#pragma once

#include "textbuffer.h"
#include "textintake.h"

#include <QObject>
#include <functional>

namespace tavendro {

// How a read of another program's text ended: with the text; refused by the sender in every form
// asked for (or no sender); with bytes of a form not read here; no answer in time, or the sender
// gone; more than the bound, or more than the memory left (textReadLimits()); cancelled.
enum class ReadEnd { Text, Refused, Unreadable, NoAnswer, TooLarge, Cancelled };

// Another program's text on the clipboard or the selection, read from the event loop a part at a
// time as the sender sends it, so that the window goes on meanwhile, and bounded as textintake.h
// says. Each display server's transfer is a reader of its own, in a folder of its own below this
// one; what starts them, and shows their ends to the user, is above it (transfer/).
class SelectionRead : public QObject {
    Q_OBJECT

public:
    // Called once, from the event loop, unless the read is cancelled or destroyed first.
    using Done = std::function<void(ReadEnd, TextBuffer)>;

    // Stops the read: the sender is left, nothing more is called.
    virtual void cancel() = 0;
    // The bound the text was held to, as last asked: what a read that ended TooLarge passed.
    virtual TextReadBound bound() const = 0;

protected:
    using QObject::QObject;
};

} // namespace tavendro
