// SPDX-License-Identifier: MIT
#include "filler.h"
#include "widgets/text/textbuffer.h"

#include <QRandomGenerator>
#include <QTest>

using namespace tavendro;

namespace {

void compare(const TextBuffer& buffer, const QString& expected)
{
    QCOMPARE(buffer.size(), expected.size());
    QCOMPARE(buffer.toString(), expected);
    for (qsizetype at = 0; at < expected.size(); at += std::max<qsizetype>(1, expected.size() / 7))
        QCOMPARE(buffer.at(at), expected.at(at));
}

} // namespace

class TextBufferTest : public QObject {
    Q_OBJECT

private slots:
    // Random edits of every kind against a plain string: the same text after each.
    void editsMatchAPlainString_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<qsizetype>("largest");
        QTest::newRow("small insertions") << 1u << qsizetype { 8 };
        QTest::newRow("insertions around the small piece size") << 2u << qsizetype { 600 };
        QTest::newRow("large insertions") << 3u << qsizetype { 5000 };
    }
    void editsMatchAPlainString()
    {
        QFETCH(quint32, seed);
        QFETCH(qsizetype, largest);
        QRandomGenerator random(seed);
        QString expected = test::mixedFiller(3000);
        TextBuffer buffer(expected);
        for (int step = 0; step < 400; ++step) {
            const auto from = qsizetype(random.bounded(int(expected.size() + 1)));
            const auto to = from + qsizetype(random.bounded(int(expected.size() - from + 1)) / 8);
            if (step % 3 == 2 && expected.size() > 0) {
                // Text of its own, shared: what undo puts back.
                const auto start = qsizetype(random.bounded(int(expected.size())));
                const auto length = std::min<qsizetype>(expected.size() - start, 1 + step);
                const TextBuffer part = buffer.mid(start, length);
                const QString plain = expected.mid(start, length);
                buffer.replace(from, to, part);
                expected.replace(from, to - from, plain);
            } else {
                const QString text = test::mixedFiller(qsizetype(random.bounded(int(largest + 1))));
                buffer.replace(from, to, text);
                expected.replace(from, to - from, text);
            }
            QCOMPARE(buffer.size(), expected.size());
        }
        compare(buffer, expected);
        QCOMPARE(buffer.slice(17, 900), expected.mid(17, 900));
        QVERIFY(buffer.matches(40, buffer.mid(40, 1000)));
        QVERIFY(!buffer.matches(40, buffer.mid(41, 1000))
            || expected.mid(40, 1000) == expected.mid(41, 1000));
        QCOMPARE(buffer.toUtf8(), expected.toUtf8());
    }

    // However the text is edited, small neighbours are merged: the piece count stays within
    // what the text's length allows.
    void pieceCountIsBounded()
    {
        QRandomGenerator random(7);
        TextBuffer buffer(test::mixedFiller(20000));
        for (int step = 0; step < 5000; ++step) {
            const auto at = qsizetype(random.bounded(int(buffer.size())));
            if (step % 2)
                buffer.replace(at, at, QStringLiteral("x"));
            else
                buffer.replace(at, std::min(buffer.size(), at + 1), QString());
        }
        QVERIFY2(buffer.pieceCount() <= 2 * buffer.size() / TextBuffer::kSmallPiece + 1,
            qPrintable(QString::number(buffer.pieceCount())));
    }

    // A copy shares the pieces and keeps its text while the original is edited.
    void copyIsASnapshot()
    {
        const QString text = test::mixedFiller(100000);
        TextBuffer buffer(text);
        const qsizetype before = TextBuffer::charactersCopied();
        const TextBuffer snapshot = buffer;
        const TextBuffer part = buffer.mid(10, 90000);
        QCOMPARE(TextBuffer::charactersCopied(), before);
        buffer.replace(5, 50000, QStringLiteral("new"));
        buffer.replace(0, 0, part);
        compare(snapshot, text);
        compare(part, text.mid(10, 90000));
        QCOMPARE(buffer.size(), 90000 + 100000 - 49995 + 3);
    }

    // An edit copies what it inserts and the small pieces it merges, whatever the length.
    void editCopiesDoNotGrowWithTheLength_data()
    {
        QTest::addColumn<qsizetype>("length");
        QTest::newRow("1k") << qsizetype { 1000 };
        QTest::newRow("10M") << qsizetype { 10'000'000 };
    }
    void editCopiesDoNotGrowWithTheLength()
    {
        QFETCH(qsizetype, length);
        TextBuffer buffer(test::mixedFiller(length));
        const qsizetype before = TextBuffer::charactersCopied();
        // Typing in the middle and at the end, in turn, and a Delete near the start.
        for (qsizetype key = 0, caret = length / 2; key < 100; ++key) {
            buffer.replace(caret, caret, QStringLiteral("k"));
            buffer.replace(buffer.size(), buffer.size(), QStringLiteral("k"));
            buffer.replace(3, 4, QString());
        }
        // One character a key typed, nothing for a removal, and merges of neighbours no larger
        // than a small piece.
        QVERIFY2(TextBuffer::charactersCopied() - before <= 200 + 3 * TextBuffer::kSmallPiece,
            qPrintable(QString::number(TextBuffer::charactersCopied() - before)));
    }

    // Encoded a part at a time, the text gives the bytes the installed Qt gives for the string,
    // whatever the part size: a surrogate pair split between pieces is one character, and a lone
    // surrogate is what Qt makes of it ('?' on Qt 6.4 and 6.8, nothing in UTF-8 on 6.11).
    void encodesAsTheStringDoes_data()
    {
        QTest::addColumn<QStringList>("pieces");
        const QString emoji = QStringLiteral("😀");
        const QString high = emoji.left(1);
        const QString low = emoji.right(1);
        const QString as(300, u'a');
        QTest::newRow("empty") << QStringList {};
        QTest::newRow("ASCII") << QStringList { QStringLiteral("plain words") };
        QTest::newRow("accents, CJK, emoji")
            << QStringList { test::mixedFiller(1000), test::mixedFiller(700) };
        QTest::newRow("a pair across two pieces") << QStringList { as + high, low + as };
        QTest::newRow("a lone high surrogate at the end")
            << QStringList { test::mixedFiller(500) + high };
        QTest::newRow("a lone low surrogate at the start")
            << QStringList { low + test::mixedFiller(500) };
        QTest::newRow("two high surrogates, then a low") << QStringList { as + high + high + low };
        QTest::newRow("lone surrogates between characters")
            << QStringList { as + low + QStringLiteral("é") + high + QStringLiteral("漢") + as };
        QTest::newRow("a high surrogate, then another piece's high")
            << QStringList { as + high, high + low + as };
        QTest::newRow("a pair across a piece of one unit") << QStringList { as + high, low, as };
        QTest::newRow("Latin-1 and beyond") << QStringList { QStringLiteral("ÿ ü Ā ← ") + emoji };
    }
    void encodesAsTheStringDoes()
    {
        QFETCH(QStringList, pieces);
        TextBuffer buffer;
        for (const QString& piece : pieces)
            buffer.append(TextBuffer(piece));
        const QString text = pieces.join(QString());
        QCOMPARE(buffer.toString(), text);
        QCOMPARE(buffer.toUtf8(), text.toUtf8());
        for (const auto encoding : { TextEncoder::Encoding::Utf8, TextEncoder::Encoding::Latin1 }) {
            // Latin-1 as the toolkit's clipboard serves STRING: the text through UTF-8 and back.
            const QByteArray expected = encoding == TextEncoder::Encoding::Utf8
                ? text.toUtf8()
                : QString::fromUtf8(text.toUtf8()).toLatin1();
            QCOMPARE(TextEncoder(buffer, encoding).size(), expected.size());
            for (const qsizetype most : { 4, 5, 7, 64, 100'000 }) {
                TextEncoder encoder(buffer, encoding);
                QByteArray joined;
                while (!encoder.atEnd()) {
                    const QByteArray part = encoder.next(most);
                    QVERIFY(part.size() <= most);
                    // Only the last part may stop short of what a character more would need.
                    QVERIFY(encoder.atEnd() || part.size() > most - 4);
                    joined += part;
                }
                QCOMPARE(joined, expected);
                QVERIFY(encoder.next(most).isEmpty());
            }
        }
    }
    // Each encoding's size of a text is counted once for all its copies, and a text changed
    // afterwards, in place or in a copy, is counted again, to its new size.
    void sizeIsCountedOncePerText_data()
    {
        QTest::addColumn<bool>("shared"); // a copy holds the text when it is edited
        QTest::addColumn<bool>("typed"); // a small edit, which goes into the pieces in place
        QTest::newRow("typed into a text of its own") << false << true;
        QTest::newRow("typed into a shared text") << true << true;
        QTest::newRow("pasted into a text of its own") << false << false;
    }
    void sizeIsCountedOncePerText()
    {
        QFETCH(bool, shared);
        QFETCH(bool, typed);
        const QString text = test::mixedFiller(100'000);
        TextBuffer buffer(text);
        const qsizetype before = TextEncoder::charactersCounted();
        for (const auto encoding : { TextEncoder::Encoding::Utf8, TextEncoder::Encoding::Latin1 }) {
            const qsizetype expected = encoding == TextEncoder::Encoding::Utf8
                ? text.toUtf8().size()
                : text.toLatin1().size();
            const TextBuffer copy = buffer;
            QCOMPARE(TextEncoder(buffer, encoding).size(), expected);
            QCOMPARE(TextEncoder(copy, encoding).size(), expected);
            QCOMPARE(TextEncoder(buffer, encoding).size(), expected);
        }
        QCOMPARE(TextEncoder::charactersCounted() - before, 2 * text.size());

        const TextBuffer copy = shared ? buffer : TextBuffer();
        const QString inserted = typed ? QStringLiteral("é") : test::mixedFiller(1000);
        buffer.replace(text.size() / 2, text.size() / 2, inserted);
        const QString edited = text.left(text.size() / 2) + inserted + text.mid(text.size() / 2);
        QCOMPARE(TextEncoder(buffer, TextEncoder::Encoding::Utf8).size(), edited.toUtf8().size());
        QCOMPARE(TextEncoder::charactersCounted() - before, 2 * text.size() + edited.size());
        if (shared)
            QCOMPARE(TextEncoder(copy, TextEncoder::Encoding::Utf8).size(), text.toUtf8().size());
        QCOMPARE(TextEncoder::charactersCounted() - before, 2 * text.size() + edited.size());
    }
};

QTEST_APPLESS_MAIN(TextBufferTest)
#include "tst_textbuffer.moc"
