// SPDX-License-Identifier: MIT
#include "textintake.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <limits>
#include <new>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

namespace tavendro {

namespace {

constexpr qsizetype kBlock = 4 * 1024 * 1024; // characters decoded into one piece
constexpr qint64 kUnlimited = std::numeric_limits<qint64>::max();

QByteArray readSmallFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    return file.read(4096);
}

// A number in a file such as memory.max; "max" and anything unreadable are no limit.
qint64 readNumber(const QString& path)
{
    bool ok = false;
    const qint64 value = readSmallFile(path).trimmed().toLongLong(&ok);
    return ok ? value : kUnlimited;
}

qint64 addressSpaceRoom()
{
    rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kUnlimited;
    // The first field of statm is the whole mapped size, in pages.
    bool ok = false;
    const qint64 pages
        = readSmallFile(QStringLiteral("/proc/self/statm")).split(' ').value(0).toLongLong(&ok);
    if (!ok)
        return kUnlimited;
    return qint64(limit.rlim_cur) - pages * sysconf(_SC_PAGESIZE);
}

// The cgroup (v2) this process runs in, as a folder under /sys/fs/cgroup; empty where there is
// none. It does not change while the program runs.
const QString& cgroupFolder()
{
    static const QString folder = [] {
        for (const QByteArray& line :
            readSmallFile(QStringLiteral("/proc/self/cgroup")).split('\n'))
            if (line.startsWith("0::"))
                return QDir::cleanPath(
                    QStringLiteral("/sys/fs/cgroup/") + QString::fromUtf8(line.mid(3)));
        return QString();
    }();
    return folder;
}

// Every cgroup from this process's up to the root may hold it to less.
qint64 cgroupRoom()
{
    qint64 room = kUnlimited;
    for (QString folder = cgroupFolder(); folder.size() > int(sizeof("/sys/fs/cgroup")) - 1;
        folder = QDir::cleanPath(folder + QStringLiteral("/.."))) {
        const qint64 max = readNumber(folder + QStringLiteral("/memory.max"));
        if (max == kUnlimited)
            continue;
        const qint64 current = readNumber(folder + QStringLiteral("/memory.current"));
        room = std::min(room, current == kUnlimited ? max : max - current);
    }
    return room;
}

qint64 systemAvailable()
{
    for (const QByteArray& line : readSmallFile(QStringLiteral("/proc/meminfo")).split('\n')) {
        if (!line.startsWith("MemAvailable:"))
            continue;
        bool ok = false;
        const qint64 kib = line.mid(13).trimmed().split(' ').value(0).toLongLong(&ok);
        return ok ? kib * 1024 : kUnlimited;
    }
    return kUnlimited;
}

} // namespace

qint64 systemMemoryRoom()
{
    return std::max<qint64>(0, std::min({ addressSpaceRoom(), cgroupRoom(), systemAvailable() }));
}

TextReadLimits& textReadLimits()
{
    static TextReadLimits limits;
    return limits;
}

TextReadBound textReadBound(qint64 held)
{
    const TextReadLimits& limits = textReadLimits();
    const qint64 room = limits.room ? limits.room() : kUnlimited;
    const qint64 byMemory = room == kUnlimited ? kUnlimited : held + room - limits.reserve;
    if (byMemory < limits.maxBytes)
        return { std::max<qint64>(0, byMemory), true };
    return { limits.maxBytes, false };
}

bool appendRaw(QByteArray& raw, QByteArrayView bytes, TextReadBound& bound)
{
    if (kRawCopies * (raw.size() + bytes.size()) > bound.bytes)
        return false;
    try {
        raw.append(bytes);
    } catch (const std::bad_alloc&) {
        bound.byMemory = true;
        return false;
    }
    return true;
}

TextIntake::TextIntake(Encoding encoding)
    : m_decoder(encoding == Encoding::Utf8 ? QStringDecoder::Utf8 : QStringDecoder::Latin1)
    , m_bound(textReadBound(0))
{
}

bool TextIntake::append(QByteArrayView bytes)
{
    if (m_refused)
        return false;
    try {
        const qsizetype room = m_decoder.requiredSpace(bytes.size());
        if (m_used + room > m_block.size()) {
            flush();
            // A new block is where memory grows: what the process can get is asked again.
            m_bound.bytes = std::min(m_bound.bytes, textReadBound(m_held).bytes);
            if (m_bound.bytes < textReadLimits().maxBytes)
                m_bound.byMemory = true;
            const qint64 left = (m_bound.bytes - m_held) / qint64(sizeof(QChar));
            if (room > left) {
                refuse();
                return false;
            }
            const qsizetype size = qsizetype(std::min<qint64>(std::max(kBlock, room), left));
            m_block = QString(size, Qt::Uninitialized);
            m_held += qint64(size) * qint64(sizeof(QChar));
        }
        QChar* end = m_decoder.appendToBuffer(m_block.data() + m_used, bytes);
        m_used = end - m_block.constData();
        return true;
    } catch (const std::bad_alloc&) {
        // The memory was not there after all: as a text past the bound.
        m_bound.byMemory = true;
        refuse();
        return false;
    }
}

TextBuffer TextIntake::take()
{
    flush();
    m_held = 0;
    return std::exchange(m_text, TextBuffer());
}

void TextIntake::flush()
{
    if (m_used == 0) {
        m_held -= qint64(m_block.size()) * qint64(sizeof(QChar));
        m_block = QString();
        return;
    }
    m_held -= qint64(m_block.size() - m_used) * qint64(sizeof(QChar));
    m_block.truncate(m_used);
    m_block.squeeze();
    m_text.append(TextBuffer(m_block));
    m_block = QString();
    m_used = 0;
}

void TextIntake::refuse()
{
    m_refused = true;
    m_block = QString();
    m_used = 0;
    m_text = TextBuffer();
    m_held = 0;
}

} // namespace tavendro
