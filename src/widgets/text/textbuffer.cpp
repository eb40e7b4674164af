// SPDX-License-Identifier: MIT
#include "textbuffer.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace tavendro {

namespace {

constexpr qsizetype kChunkSize = 16 * 1024;
constexpr qsizetype kCompareBlock = 4096;

std::atomic<qsizetype> g_copied = 0;
std::atomic<qsizetype> g_counted = 0;

} // namespace

// Append-only storage for small insertions: characters once written never change, so every
// piece that points into the written part stays valid while others append behind it.
struct TextBuffer::Chunk {
    explicit Chunk(qsizetype size)
        : data(new QChar[size])
        , capacity(size)
    {
    }
    std::unique_ptr<QChar[]> data;
    qsizetype capacity;
    qsizetype filled = 0;
};

TextBuffer::TextBuffer(const QString& text)
{
    replace(0, 0, text);
}

qsizetype TextBuffer::charactersCopied()
{
    return g_copied;
}

qsizetype TextBuffer::pieceAt(qsizetype position) const
{
    const Pieces& pieces = *m_pieces;
    const auto after = std::upper_bound(pieces.begin(), pieces.end(), position,
        [](qsizetype at, const Piece& piece) { return at < piece.start; });
    return (after - pieces.begin()) - 1;
}

QChar TextBuffer::at(qsizetype position) const
{
    const Piece& piece = (*m_pieces)[pieceAt(position)];
    return piece.data[position - piece.start];
}

QString TextBuffer::slice(qsizetype from, qsizetype length) const
{
    if (length <= 0)
        return {};
    qsizetype index = pieceAt(from);
    const Piece& first = (*m_pieces)[index];
    // A whole pasted piece is handed out as the string it came as.
    if (!first.string.isNull() && from == first.start && length == first.length
        && first.length == first.string.size())
        return first.string;
    QString result;
    result.reserve(length);
    while (result.size() < length) {
        const Piece& piece = (*m_pieces)[index++];
        const qsizetype offset = from + result.size() - piece.start;
        result.append(piece.data + offset, std::min(length - result.size(), piece.length - offset));
    }
    g_copied += length;
    return result;
}

QByteArray TextBuffer::toUtf8() const
{
    TextEncoder encoder(*this, TextEncoder::Encoding::Utf8);
    return encoder.next(encoder.size());
}

TextBuffer TextBuffer::mid(qsizetype from, qsizetype length) const
{
    TextBuffer part;
    part.m_chunk = m_chunk;
    if (length <= 0)
        return part;
    part.m_pieces = std::make_shared<Pieces>();
    for (qsizetype index = pieceAt(from); part.m_size < length; ++index) {
        Piece piece = (*m_pieces)[index];
        const qsizetype offset = from + part.m_size - piece.start;
        piece.data += offset;
        piece.length = std::min(length - part.m_size, piece.length - offset);
        piece.start = part.m_size;
        part.m_size += piece.length;
        part.m_pieces->push_back(std::move(piece));
    }
    return part;
}

bool TextBuffer::matches(qsizetype from, const TextBuffer& other) const
{
    if (from + other.size() > m_size)
        return false;
    for (qsizetype done = 0; done < other.size(); done += kCompareBlock) {
        const qsizetype length = std::min(kCompareBlock, other.size() - done);
        if (slice(from + done, length) != other.slice(done, length))
            return false;
    }
    return true;
}

void TextBuffer::replace(qsizetype from, qsizetype to, const QString& text)
{
    Pieces inserted;
    if (text.size() > kSmallPiece) {
        inserted.push_back({ nullptr, text, text.constData(), text.size(), 0 });
    } else if (!text.isEmpty()) {
        // Typing goes on where the piece before it ends, when that is the end of what its
        // chunk holds: the run stays one piece and nothing is copied again.
        std::shared_ptr<Chunk> chunk = m_chunk;
        if (from > 0) {
            const Piece& before = (*m_pieces)[pieceAt(std::min(from, m_size) - 1)];
            if (before.chunk && before.start + before.length == from
                && before.data + before.length == before.chunk->data.get() + before.chunk->filled)
                chunk = before.chunk;
        }
        inserted.push_back(stored(chunk, text.constData(), text.size()));
    }
    splice(from, to, std::move(inserted));
}

void TextBuffer::replace(qsizetype from, qsizetype to, const TextBuffer& text)
{
    splice(from, to, text.m_pieces ? *text.m_pieces : Pieces {});
}

TextBuffer::Piece TextBuffer::stored(
    std::shared_ptr<Chunk> chunk, const QChar* data, qsizetype length)
{
    if (!chunk || chunk->capacity - chunk->filled < length) {
        if (!m_chunk || m_chunk->capacity - m_chunk->filled < length)
            m_chunk = std::make_shared<Chunk>(std::max(kChunkSize, length));
        chunk = m_chunk;
    }
    QChar* target = chunk->data.get() + chunk->filled;
    std::copy(data, data + length, target);
    chunk->filled += length;
    g_copied += length;
    return { std::move(chunk), {}, target, length, 0 };
}

void TextBuffer::detach()
{
    if (!m_pieces)
        m_pieces = std::make_shared<Pieces>();
    else if (m_pieces.use_count() > 1)
        m_pieces = std::make_shared<Pieces>(*m_pieces);
}

// The index of the piece that starts at position, splitting the one that holds it if need be.
qsizetype TextBuffer::splitAt(qsizetype position)
{
    Pieces& pieces = *m_pieces;
    if (position >= m_size)
        return qsizetype(pieces.size());
    const qsizetype index = pieceAt(position);
    Piece& piece = pieces[index];
    const qsizetype offset = position - piece.start;
    if (offset == 0)
        return index;
    Piece right = piece;
    right.data += offset;
    right.length -= offset;
    right.start = position;
    piece.length = offset;
    pieces.insert(pieces.begin() + index + 1, std::move(right));
    return index + 1;
}

void TextBuffer::splice(qsizetype from, qsizetype to, Pieces inserted)
{
    detach();
    m_pieces->uncount();
    from = std::clamp<qsizetype>(from, 0, m_size);
    to = std::clamp<qsizetype>(to, from, m_size);
    const qsizetype first = splitAt(from);
    const qsizetype last = splitAt(to);
    Pieces& pieces = *m_pieces;
    pieces.erase(pieces.begin() + first, pieces.begin() + last);
    const auto count = qsizetype(inserted.size());
    for (const Piece& piece : inserted)
        m_size += piece.length;
    m_size -= to - from;
    pieces.insert(pieces.begin() + first, std::make_move_iterator(inserted.begin()),
        std::make_move_iterator(inserted.end()));
    renumber(first);
    // The splits shrank the neighbours on either side, so the pairs around them are looked at.
    mergeAround(first - 2, first + count + 1);
}

void TextBuffer::renumber(qsizetype from)
{
    Pieces& pieces = *m_pieces;
    for (auto index = std::max<qsizetype>(from, 0); index < qsizetype(pieces.size()); ++index)
        pieces[index].start = index ? pieces[index - 1].start + pieces[index - 1].length : 0;
}

// Joins neighbours in [first, last] that lie side by side in one storage, and copies together
// those that hold no more than a small piece between them.
void TextBuffer::mergeAround(qsizetype first, qsizetype last)
{
    Pieces& pieces = *m_pieces;
    qsizetype index = std::max<qsizetype>(first, 0);
    last = std::min(last, qsizetype(pieces.size()) - 1);
    while (index < last) {
        Piece& left = pieces[index];
        const Piece& right = pieces[index + 1];
        const bool adjacent = left.data + left.length == right.data && left.chunk == right.chunk
            && left.string.constData() == right.string.constData();
        if (adjacent) {
            left.length += right.length;
        } else if (left.length + right.length <= kSmallPiece) {
            // A chunk of its own, with room behind for the typing that made them.
            auto chunk = std::make_shared<Chunk>(kSmallPiece);
            const Piece joined = stored(chunk, left.data, left.length);
            stored(chunk, right.data, right.length);
            left = { chunk, {}, joined.data, left.length + right.length, left.start };
        } else {
            ++index;
            continue;
        }
        pieces.erase(pieces.begin() + index + 1);
        --last;
    }
}

namespace {

// What the installed Qt makes of a surrogate that is not half of a pair, in bytes of each
// encoding. Measured rather than assumed: QString::toUtf8() writes '?' on Qt 6.4 and 6.8 and
// nothing on 6.11, whose stateless UTF-8 encoder no longer steps past the '?' it writes.
struct LoneSurrogate {
    qsizetype utf8;
    qsizetype latin1;
};

const LoneSurrogate& loneSurrogate()
{
    static const LoneSurrogate lone = [] {
        static constexpr char16_t kLow[] = { 0xdc00 };
        const QByteArray utf8 = QStringView(kLow, 1).toUtf8();
        return LoneSurrogate { utf8.size(), QString::fromUtf8(utf8).toLatin1().size() };
    }();
    return lone;
}

} // namespace

TextEncoder::TextEncoder(TextBuffer text, Encoding encoding)
    : m_text(std::move(text))
    , m_encoding(encoding)
{
}

qsizetype TextEncoder::size() const
{
    if (!m_text.m_pieces)
        return 0;
    std::atomic<qsizetype>& counted = m_text.m_pieces->encodedSize[int(m_encoding)];
    qsizetype size = counted.load(std::memory_order_relaxed);
    if (size < 0) {
        qsizetype position = 0;
        size = measure(position, std::numeric_limits<qsizetype>::max());
        counted.store(size, std::memory_order_relaxed);
        g_counted += m_text.size();
    }
    return size;
}

qsizetype TextEncoder::charactersCounted()
{
    return g_counted;
}

QByteArray TextEncoder::next(qsizetype maxBytes)
{
    qsizetype to = m_position;
    const qsizetype size = measure(to, maxBytes);
    QByteArray bytes;
    bytes.reserve(size);
    encode(m_position, to, bytes);
    Q_ASSERT(bytes.size() == size);
    g_copied += to - m_position;
    m_position = to;
    return bytes;
}

// Moves position past the characters from there on that fit in maxBytes together, and returns
// their bytes. The lengths are UTF-8's and Latin-1's own, but for a lone surrogate, whose bytes
// are the installed Qt's.
qsizetype TextEncoder::measure(qsizetype& position, qsizetype maxBytes) const
{
    if (position >= m_text.size())
        return 0;
    const TextBuffer::Pieces& pieces = *m_text.m_pieces;
    const bool utf8 = m_encoding == Encoding::Utf8;
    const LoneSurrogate& lone = loneSurrogate();
    qsizetype counted = 0;
    for (auto index = std::size_t(m_text.pieceAt(position)); index < pieces.size(); ++index) {
        const TextBuffer::Piece& piece = pieces[index];
        // A surrogate pair may lie across two pieces: the first unit of the next one completes it.
        const char16_t nextPieceStart
            = index + 1 < pieces.size() ? pieces[index + 1].data[0].unicode() : char16_t(0);
        for (qsizetype at = position - piece.start; at < piece.length;) {
            const char16_t unit = piece.data[at].unicode();
            qsizetype units = 1;
            qsizetype length = 1;
            if (QChar::isSurrogate(unit)) {
                const char16_t following
                    = at + 1 < piece.length ? piece.data[at + 1].unicode() : nextPieceStart;
                if (QChar::isHighSurrogate(unit) && QChar::isLowSurrogate(following)) {
                    units = 2;
                    // Latin-1 has a '?' for each of the pair's units.
                    length = utf8 ? 4 : 2;
                } else {
                    length = utf8 ? lone.utf8 : lone.latin1;
                }
            } else if (utf8) {
                length = unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
            }
            if (counted + length > maxBytes)
                return counted;
            counted += length;
            position += units;
            at += units;
        }
    }
    return counted;
}

// Appends the encoding of [from, to), which start and end between characters, a piece at a
// time; a pair split between two pieces is encoded as the one character it is.
void TextEncoder::encode(qsizetype from, qsizetype to, QByteArray& out) const
{
    if (from >= to)
        return;
    const TextBuffer::Pieces& pieces = *m_text.m_pieces;
    for (auto index = std::size_t(m_text.pieceAt(from)); from < to; ++index) {
        const TextBuffer::Piece& piece = pieces[index];
        const QChar* begin = piece.data + (from - piece.start);
        const qsizetype end = std::min(to, piece.start + piece.length);
        qsizetype length = end - from;
        const bool pairAcross = length > 0 && end < to && end == piece.start + piece.length
            && begin[length - 1].isHighSurrogate() && pieces[index + 1].data[0].isLowSurrogate();
        if (pairAcross)
            --length;
        append(QStringView(begin, length), out);
        from = end;
        if (pairAcross) {
            const QChar pair[] = { begin[length], pieces[index + 1].data[0] };
            append(QStringView(pair, 2), out);
            ++from;
        }
    }
}

void TextEncoder::append(QStringView units, QByteArray& out) const
{
    if (m_encoding == Encoding::Utf8)
        out += units.toUtf8();
    else
        out += QString::fromUtf8(units.toUtf8()).toLatin1();
}

} // namespace tavendro
