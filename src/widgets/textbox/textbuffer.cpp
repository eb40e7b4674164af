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

TextEncoder::TextEncoder(TextBuffer text, Encoding encoding)
    : m_text(std::move(text))
    , m_encoding(encoding)
{
}

qsizetype TextEncoder::size() const
{
    if (m_encoding == Encoding::Latin1)
        return m_text.size();
    qsizetype position = 0;
    return encode(position, std::numeric_limits<qsizetype>::max(), nullptr);
}

QByteArray TextEncoder::next(qsizetype maxBytes)
{
    // A UTF-16 unit takes at most three bytes of UTF-8, and one of Latin-1.
    const qsizetype perUnit = m_encoding == Encoding::Utf8 ? 3 : 1;
    QByteArray bytes(std::min(maxBytes, perUnit * (m_text.size() - m_position)), Qt::Uninitialized);
    const qsizetype from = m_position;
    bytes.truncate(encode(m_position, bytes.size(), bytes.data()));
    g_copied += m_position - from;
    return bytes;
}

// Encodes from position on while the next character fits in maxBytes, into out unless that is
// null, and moves position past what it encoded; returns the bytes.
qsizetype TextEncoder::encode(qsizetype& position, qsizetype maxBytes, char* out) const
{
    if (position >= m_text.size())
        return 0;
    const TextBuffer::Pieces& pieces = *m_text.m_pieces;
    const bool utf8 = m_encoding == Encoding::Utf8;
    qsizetype written = 0;
    for (auto index = std::size_t(m_text.pieceAt(position)); index < pieces.size(); ++index) {
        const TextBuffer::Piece& piece = pieces[index];
        // A surrogate pair may lie across two pieces: the first unit of the next one completes it.
        const char16_t nextPieceStart
            = index + 1 < pieces.size() ? pieces[index + 1].data[0].unicode() : char16_t(0);
        for (qsizetype at = position - piece.start; at < piece.length;) {
            const char16_t unit = piece.data[at].unicode();
            char32_t code = unit;
            qsizetype units = 1;
            if (unit >= 0x80 && QChar::isSurrogate(unit)) {
                const char16_t following
                    = at + 1 < piece.length ? piece.data[at + 1].unicode() : nextPieceStart;
                if (utf8 && QChar::isHighSurrogate(unit) && QChar::isLowSurrogate(following)) {
                    code = QChar::surrogateToUcs4(unit, following);
                    units = 2;
                } else {
                    code = u'?';
                }
            }
            if (!utf8 && code > 0xff)
                code = u'?';
            const int length = !utf8 || code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
            if (written + length > maxBytes)
                return written;
            if (out) {
                char* byte = out + written;
                if (length == 1) {
                    byte[0] = char(code);
                } else {
                    static constexpr unsigned char kLead[] = { 0, 0, 0xc0, 0xe0, 0xf0 };
                    for (int i = length - 1; i > 0; --i, code >>= 6)
                        byte[i] = char(0x80 | (code & 0x3f));
                    byte[0] = char(kLead[length] | code);
                }
            }
            written += length;
            position += units;
            at += units;
        }
    }
    return written;
}

} // namespace tavendro
