// SPDX-License-Identifier: MIT
// A paste into the box of another program's text on Wayland, read from the pipe in the event loop:
// as the toolkit would read it, and whatever the sender does, bounded, with the window going on
// meanwhile. Needs a compositor that offers data control (scripts/harness/in_desktop.sh).
#include "pastebox.h"
#include "widgets/text/wayland/waylandselection.h"
#include "widgets/textbox/textboxwidget.h"
#include "widgets/transfer/clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <memory>

using namespace tavendro;
using namespace Qt::StringLiterals;

namespace {

// The sender, another program: tests/support/waylandsource.cpp. Started, it holds the selection
// until it is destroyed.
class Sender {
public:
    Sender(const QString& selection, const QString& behaviour, const QByteArray& text,
        const QStringList& mimeTypes)
    {
        // Long texts go by a file: an argument may not be longer than 128 KiB.
        QString given = QString::fromLatin1(escaped(text));
        if (text.size() > 4096) {
            if (!m_file.open())
                return;
            m_file.write(text);
            m_file.flush();
            given = u'@' + m_file.fileName();
        }
        QStringList arguments { selection, behaviour, given };
        m_process.start(QStringLiteral(TAVENDRO_WAYLAND_SOURCE), arguments + mimeTypes);
        m_process.setReadChannel(QProcess::StandardOutput);
        m_ready = m_process.waitForStarted() && waitFor("ready");
    }
    ~Sender()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    bool ready() const { return m_ready; }
    // What it wrote before the reader went, once a transfer has ended; -1 before.
    qint64 sent()
    {
        read();
        return m_sent;
    }
    QStringList asked()
    {
        read();
        return m_asked;
    }

private:
    static QByteArray escaped(const QByteArray& bytes)
    {
        QByteArray out;
        for (const char c : bytes) {
            if (c == '\\' || quint8(c) < 0x20 || quint8(c) >= 0x7f)
                out += "\\x" + QByteArray::number(quint8(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
        return out;
    }
    bool waitFor(const QByteArray& line)
    {
        while (m_process.waitForReadyRead(10'000)) {
            while (m_process.canReadLine())
                if (take(m_process.readLine().trimmed()) == line)
                    return true;
        }
        return false;
    }
    QByteArray take(const QByteArray& line)
    {
        if (line.startsWith("asked "))
            m_asked.append(QString::fromUtf8(line.mid(6)));
        else if (line.startsWith("sent "))
            m_sent = line.mid(5).toLongLong();
        return line;
    }
    void read()
    {
        while (m_process.canReadLine())
            take(m_process.readLine().trimmed());
    }

    QTemporaryFile m_file;
    QProcess m_process;
    bool m_ready = false;
    qint64 m_sent = -1;
    QStringList m_asked;
};

const QString kUtf8 = u"text/plain;charset=utf-8"_s;

} // namespace

class WaylandPasteTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!QGuiApplication::platformName().startsWith(u"wayland"_s))
            QSKIP("needs a Wayland compositor");
        if (!waylandSelectionReadable(QClipboard::Clipboard)
            || !waylandSelectionReadable(QClipboard::Selection))
            QSKIP("needs a compositor that offers data control");
    }

    void init() { QVERIFY(m_box.show(test::PasteBox::Shown::Active)); }
    void cleanup() { m_box.reset(); }

    // Pasted as the toolkit reads it: text/plain;charset=utf-8 first, then text/plain, both as
    // UTF-8, malformed bytes as the toolkit's decoder makes them; a list of URLs as the toolkit's
    // text of it; nothing from a sender of no text. A sender that quits after its text has ended
    // it. Keys typed meanwhile come after it; the primary selection is read the same way.
    void readsTextAsTheToolkitWould_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("behaviour");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("mimeTypes");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("expected");
        const QByteArray utf8 = u"café 漢字 😀"_s.toUtf8();
        QTest::newRow("UTF-8") << u"clipboard"_s << u"whole"_s << utf8
                               << QStringList { u"text/plain"_s, kUtf8 } << kUtf8
                               << u"café 漢字 😀"_s;
        QTest::newRow("text/plain only")
            << u"clipboard"_s << u"whole"_s << utf8 << QStringList { u"text/plain"_s }
            << u"text/plain"_s << u"café 漢字 😀"_s;
        const QByteArray malformed = "ab\xff\xc3(\xe2\x82 end";
        QTest::newRow("malformed UTF-8")
            << u"clipboard"_s << u"whole"_s << malformed << QStringList { kUtf8 } << kUtf8
            << QString::fromUtf8(malformed);
        const QByteArray longText = u"漢字 😀 text "_s.repeated(200'000).toUtf8();
        QTest::newRow("long, in many slices")
            << u"clipboard"_s << u"whole"_s << longText << QStringList { kUtf8 } << kUtf8
            << QString::fromUtf8(longText);
        QTest::newRow("the sender quits after writing")
            << u"clipboard"_s << u"dies"_s << utf8 << QStringList { kUtf8 } << kUtf8
            << u"café 漢字 😀"_s;
        QTest::newRow("a list of URLs only")
            << u"clipboard"_s << u"whole"_s
            << QByteArray("file:///tmp/a%20b\r\nhttps://example.org/\r\n")
            << QStringList { u"text/uri-list"_s } << u"text/uri-list"_s
            << u"file:///tmp/a b\nhttps://example.org/\n"_s;
        QTest::newRow("no text offered")
            << u"clipboard"_s << u"whole"_s << QByteArray("\x89PNG")
            << QStringList { u"image/png"_s } << QString() << QString();
        QTest::newRow("the primary selection")
            << u"primary"_s << u"whole"_s << utf8 << QStringList { kUtf8 } << kUtf8
            << u"café 漢字 😀"_s;
    }
    void readsTextAsTheToolkitWould()
    {
        QFETCH(QString, selection);
        QFETCH(QString, behaviour);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, mimeTypes);
        QFETCH(QString, asked);
        QFETCH(QString, expected);
        Sender sender(selection, behaviour, bytes, mimeTypes);
        QVERIFY(sender.ready());
        const QClipboard::Mode mode
            = selection == u"primary"_s ? QClipboard::Selection : QClipboard::Clipboard;
        QTRY_VERIFY(!QGuiApplication::clipboard()->mimeData(mode)->formats().isEmpty());
        pasteFrom(mode);
        QTest::keyClicks(m_box.get(), u"ab"_s);
        QTRY_VERIFY(!ClipboardPaste::inProgress(m_box.get()));
        // The clipboard's text replaces the selection; the primary selection's goes where the
        // middle click put the caret, after the box's text.
        const QString before = mode == QClipboard::Selection ? u"kept"_s : QString();
        QCOMPARE(m_box->text(), before + expected + u"ab"_s);
        QVERIFY(!QToolTip::isVisible());
        QCOMPARE(sender.asked(), asked.isEmpty() ? QStringList() : QStringList { asked });
        // The toolkit, asked after, gives the same, while the sender is there to ask.
        if (behaviour != u"dies"_s)
            QCOMPARE(QGuiApplication::clipboard()->text(mode), expected);
    }

    // A sender that writes without end or never writes: the paste gives up, past the bound or
    // after the deadline without data, and says so; nothing is pasted, the window's timers run
    // meanwhile, and the sender sees the reader go.
    void givesUpOnABrokenSender_data()
    {
        QTest::addColumn<QString>("behaviour");
        QTest::addColumn<qint64>("room");
        QTest::addColumn<QString>("message");
        const qint64 unlimited = std::numeric_limits<qint64>::max();
        QTest::newRow("writes without end") << u"endless"_s << unlimited << u"larger than 64 MiB"_s;
        // Room for a few slices: sway activates the window again once the last test's tip has
        // gone, and Qt hides a tip shown before that activation arrives.
        QTest::newRow("writes without end, with little memory left")
            << u"endless"_s << TextReadLimits {}.reserve + 32 * 1024 * 1024 << u"of memory left"_s;
        QTest::newRow("never writes") << u"silent"_s << unlimited << u"stopped sending"_s;
    }
    void givesUpOnABrokenSender()
    {
        QFETCH(QString, behaviour);
        QFETCH(qint64, room);
        QFETCH(QString, message);
        const qint64 unlimited = std::numeric_limits<qint64>::max();
        textReadLimits().patience = std::chrono::milliseconds(300);
        textReadLimits().maxBytes = 64 * 1024 * 1024;
        textReadLimits().room = [room] { return room; };
        Sender sender(
            u"clipboard"_s, behaviour, QByteArray("endless text ").repeated(5'000), { kUtf8 });
        QVERIFY(sender.ready());
        QTRY_VERIFY(!QGuiApplication::clipboard()->mimeData()->formats().isEmpty());
        int ticks = 0;
        QTimer timer;
        timer.start(1);
        connect(&timer, &QTimer::timeout, this,
            [&] { ticks += ClipboardPaste::inProgress(m_box.get()); });
        pasteFrom(QClipboard::Clipboard);
        QTRY_VERIFY_WITH_TIMEOUT(!ClipboardPaste::inProgress(m_box.get()), 30'000);
        QCOMPARE(m_box->text(), u"kept"_s);
        QVERIFY(QToolTip::isVisible());
        QVERIFY2(QToolTip::text().contains(message), qPrintable(QToolTip::text()));
        // (With little memory left the paste is over at once.)
        if (room == unlimited)
            QVERIFY2(ticks > 2, QByteArray::number(ticks));
        if (behaviour == u"endless"_s) {
            QTRY_VERIFY(sender.sent() >= 0);
            // Two bytes a character in the box: what fits, and not much more.
            const qint64 fits
                = std::min<qint64>(textReadLimits().maxBytes, room - TextReadLimits {}.reserve) / 2;
            QCOMPARE_GE(sender.sent(), fits - 64 * 1024);
            QCOMPARE_LE(sender.sent(), fits + 1024 * 1024 + 64 * 1024);
        }
    }

    // Escape in the box, or another edit, cancels a paste still being read; keys typed before it
    // are handled then.
    void cancelsAPasteInProgress()
    {
        textReadLimits().patience = std::chrono::minutes(10);
        Sender sender(u"clipboard"_s, u"silent"_s, "text", { kUtf8 });
        QVERIFY(sender.ready());
        QTRY_VERIFY(!QGuiApplication::clipboard()->mimeData()->formats().isEmpty());
        pasteFrom(QClipboard::Clipboard);
        QTRY_COMPARE(sender.asked(), QStringList { kUtf8 });
        QVERIFY(ClipboardPaste::inProgress(m_box.get()));
        QTest::keyClicks(m_box.get(), u"ab"_s);
        QCOMPARE(m_box->text(), u"kept"_s);
        QTest::keyClick(m_box.get(), Qt::Key_Escape);
        QVERIFY(!ClipboardPaste::inProgress(m_box.get()));
        QCOMPARE(m_box->text(), u"ab"_s);
        QVERIFY(!QToolTip::isVisible());
    }

private:
    void pasteFrom(QClipboard::Mode mode)
    {
        if (mode == QClipboard::Clipboard) {
            m_box->paste();
            return;
        }
        QTest::mouseClick(m_box.get(), Qt::MiddleButton, {}, m_box->rect().center());
    }

    test::PasteBox m_box;
};

QTEST_MAIN(WaylandPasteTest)
#include "tst_waylandpaste.moc"
