// SPDX-License-Identifier: MIT
#pragma once

#include "textbuffer.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <chrono>
#include <functional>

namespace tavendro {

// The memory this process can still take, in bytes: the least of what its address-space limit
// leaves, what its cgroup's memory.max leaves and what the system has available.
qint64 systemMemoryRoom();

// How long a read of another program's text waits for each part, and how much memory the text
// may take in the box at most. A program that sends more, or stops sending, is given up, so that
// a paste or a drop cannot hold the window's memory or its attention for ever. The bound is
// lowered to what the process can get (room, less a reserve for the window to go on with), read
// when a read starts and again as its text grows. Tests shorten the patience and shrink the room.
struct TextReadLimits {
    std::chrono::milliseconds patience { 5'000 }; // as the toolkit's clipboard waits
    qint64 maxBytes = qint64 { 1 } << 30; // 1 GiB: far above any text pasted on purpose
    qint64 reserve = qint64 { 64 } << 20;
    std::function<qint64()> room = systemMemoryRoom;
};
TextReadLimits& textReadLimits();

// The bound a text may take now, given what it already holds: the limits' maximum or, where
// less, what the memory left allows.
struct TextReadBound {
    qint64 bytes = 0;
    bool byMemory = false;
};
TextReadBound textReadBound(qint64 held = 0);

// The least memory a text of so many encoded bytes takes once decoded: three bytes of UTF-8 may
// be one UTF-16 unit.
constexpr qint64 leastTextMemory(qint64 encodedBytes)
{
    return encodedBytes / 3 * 2;
}

// A target read whole as bytes, such as a list of URLs, is held three times over before it is
// text: its bytes, the toolkit's copy of them and the string made of them.
inline constexpr qint64 kRawCopies = 3;

// Appends bytes to raw when raw, so held, stays within bound. False when it would not, or its
// memory could not be had (bound then says it was the memory's).
bool appendRaw(QByteArray& raw, QByteArrayView bytes, TextReadBound& bound);

// Text taken from another program as it arrives, in parts of any size, decoded into the box's
// pieces so that the bytes and the whole decoded text are never held at once. What the pieces
// take is counted against the bound as they grow; a part that would pass it, or whose memory
// cannot be had, ends the intake, and what was taken is let go at once.
class TextIntake {
public:
    enum class Encoding { Utf8, Latin1 };

    explicit TextIntake(Encoding encoding);

    // Appends the text of bytes. False, with everything taken let go, once the text would pass
    // the bound or its memory could not be had; later calls are refused too.
    bool append(QByteArrayView bytes);
    // The text taken, which the intake no longer holds.
    TextBuffer take();

    // The bound in force, as last asked.
    TextReadBound bound() const { return m_bound; }
    // The memory the text decoded so far takes, without the room its last piece keeps for more.
    qint64 held() const { return m_held - qint64(m_block.size() - m_used) * qint64(sizeof(QChar)); }

private:
    void flush();
    void refuse();

    QStringDecoder m_decoder;
    TextReadBound m_bound;
    bool m_refused = false;
    qint64 m_held = 0; // bytes the pieces and the block take
    QString m_block;
    qsizetype m_used = 0;
    TextBuffer m_text;
};

} // namespace tavendro
