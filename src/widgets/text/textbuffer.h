// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <memory>
#include <vector>

namespace tavendro {

// A text of any length kept as a sequence of pieces of immutable storage, which copies of the
// buffer, slices of it and the text they are edited into share: a copy costs nothing, an edit
// costs what it inserts and the pieces it touches, never the length of the whole text. Large
// insertions (a paste) become pieces of their own without a copy; small ones (typing) go into a
// shared append-only chunk, and a run of typing stays one piece. Small neighbours are merged
// where an edit leaves them, so every two neighbours hold more than kSmallPiece characters
// between them: at most 2 * size() / kSmallPiece + 1 pieces, however the text was edited.
class TextBuffer {
public:
    static constexpr qsizetype kSmallPiece = 256;

    TextBuffer() = default;
    explicit TextBuffer(const QString& text);

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    QChar at(qsizetype position) const;
    // Copies of [from, from + length), which must lie within the text.
    QString slice(qsizetype from, qsizetype length) const;
    QString toString() const { return slice(0, m_size); }
    // As QString::toUtf8() gives it.
    QByteArray toUtf8() const;
    // [from, from + length) as a buffer of its own that shares this one's storage.
    TextBuffer mid(qsizetype from, qsizetype length) const;
    // Whether [from, from + other.size()) holds the same characters as other.
    bool matches(qsizetype from, const TextBuffer& other) const;

    void replace(qsizetype from, qsizetype to, const QString& text);
    void replace(qsizetype from, qsizetype to, const TextBuffer& text);
    void append(const TextBuffer& text) { replace(m_size, m_size, text); }
    void prepend(const TextBuffer& text) { replace(0, 0, text); }

    qsizetype pieceCount() const { return m_pieces ? qsizetype(m_pieces->size()) : 0; }
    // Characters copied into new storage or out to strings by every buffer since the program
    // started: what editing costs, for the tests that keep it constant.
    static qsizetype charactersCopied();

private:
    friend class TextEncoder;
    struct Chunk;
    struct Piece {
        std::shared_ptr<Chunk> chunk; // one of these two holds the characters
        QString string;
        const QChar* data = nullptr;
        qsizetype length = 0;
        qsizetype start = 0; // in the text
    };
    // The pieces of a text, with the bytes each encoding of them was counted to (-1 until it
    // is), so that every copy of one snapshot counts it once. A copy of the pieces starts
    // uncounted, and so do pieces changed in place.
    struct Pieces : std::vector<Piece> {
        Pieces() = default;
        Pieces(const Pieces& other)
            : std::vector<Piece>(other)
        {
        }
        Pieces(Pieces&& other) noexcept
            : std::vector<Piece>(std::move(other))
        {
        }
        Pieces& operator=(const Pieces&) = delete;
        void uncount()
        {
            for (std::atomic<qsizetype>& size : encodedSize)
                size.store(-1, std::memory_order_relaxed);
        }
        mutable std::atomic<qsizetype> encodedSize[2] = { -1, -1 };
    };

    qsizetype pieceAt(qsizetype position) const;
    qsizetype splitAt(qsizetype position);
    void detach();
    Piece stored(std::shared_ptr<Chunk> chunk, const QChar* data, qsizetype length);
    void splice(qsizetype from, qsizetype to, Pieces inserted);
    void mergeAround(qsizetype first, qsizetype last);
    void renumber(qsizetype from);

    std::shared_ptr<Pieces> m_pieces;
    std::shared_ptr<Chunk> m_chunk; // where the next small insertion goes
    qsizetype m_size = 0;
};

// A text encoded a part at a time, for a transfer that must not hold the whole encoding at once.
// Each part is Qt's own encoding of a run of whole characters, so the parts joined are the bytes
// the installed Qt gives for the whole text: for Utf8, QString::toUtf8(); for Latin1, what the
// toolkit's clipboard serves as STRING, QString::fromUtf8(text.toUtf8()).toLatin1(), which is
// text.toLatin1() but where toUtf8() drops a lone surrogate (Qt 6.11). No part ends inside a
// character, and the total is counted without encoding.
class TextEncoder {
public:
    enum class Encoding { Utf8, Latin1 };

    TextEncoder(TextBuffer text, Encoding encoding);

    // All the parts together, counted without encoding, once for every copy of the same text.
    qsizetype size() const;
    // Characters passed over to count whole texts since the program started: what size()
    // costs, for the tests that keep it to once a text.
    static qsizetype charactersCounted();
    bool atEnd() const { return m_position == m_text.size(); }
    // The next part: at most maxBytes bytes (at least 4, the longest character), empty at the end.
    QByteArray next(qsizetype maxBytes);

private:
    qsizetype measure(qsizetype& position, qsizetype maxBytes) const;
    void encode(qsizetype from, qsizetype to, QByteArray& out) const;
    void append(QStringView units, QByteArray& out) const;

    TextBuffer m_text;
    Encoding m_encoding;
    qsizetype m_position = 0;
};

} // namespace tavendro
