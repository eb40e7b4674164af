// SPDX-License-Identifier: MIT
// A paste into the box of another program's text, read from the X server in the event loop: as
// its owner wrote it, and whatever the owner does, bounded, with the window going on meanwhile.
// Needs an X server.
#include "pastebox.h"
#include "widgets/text/x11/x11selection.h"
#include "widgets/textbox/textboxwidget.h"
#include "widgets/transfer/clipboard.h"
#include "x11owner.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

using namespace tavendro;
using namespace Qt::StringLiterals;
using test::OwnerAnswer;
using test::OwnerAnswers;
using test::X11Owner;
using Parts = OwnerAnswer::Parts;

Q_DECLARE_METATYPE(OwnerAnswer)

namespace {

// How a paste in progress is ended by the user.
enum class CancelBy { Escape, Edit, AnotherPaste };

} // namespace

Q_DECLARE_METATYPE(CancelBy)

class X11PasteTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
    }

    void init()
    {
        QTest::failOnWarning(QRegularExpression(u"XCB error"_s));
        QVERIFY(m_box.show(test::PasteBox::Shown::Exposed));
    }
    void cleanup() { m_box.reset(); }

    // Pasted as its owner wrote it, whatever was asked for: STRING as Latin-1, UTF8_STRING as
    // UTF-8; text in no form read is no text, never the wrong characters. An owner that refuses
    // the three text targets is pasted from the text target the toolkit would read, decoded as
    // the running toolkit's clipboard decodes it (sameAsToolkit: it is asked too, and gives the
    // same). Keys typed while it is read come after it.
    void readsTextAsItsOwnerWroteIt_data()
    {
        QTest::addColumn<OwnerAnswers>("answers");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("sameAsToolkit");
        const QString accented = u"café naïve"_s;
        const QByteArray latin1 = accented.toLatin1();
        const QString longAccented = accented.repeated(30'000);
        // Another character set, switched to by an escape: 汉字 in GB 2312.
        const QByteArray switching = "\x1b$)A\xba\xba\xd7\xd6";
        QTest::newRow("UTF-8") << OwnerAnswers {
            { "UTF8_STRING", "UTF8_STRING", u"café 漢字"_s.toUtf8() }
        } << u"café 漢字"_s << true;
        QTest::newRow("UTF-8 in parts") << OwnerAnswers { { "UTF8_STRING", "UTF8_STRING",
            u"漢字 😀 "_s.repeated(40'000).toUtf8() } }
                                        << u"漢字 😀 "_s.repeated(40'000) << true;
        QTest::newRow("UTF-8 asked for, STRING written")
            << OwnerAnswers { { "UTF8_STRING", "STRING", latin1 } } << accented << false;
        QTest::newRow("UTF-8 asked for, STRING written in parts")
            << OwnerAnswers { { "UTF8_STRING", "STRING", longAccented.toLatin1() } } << longAccented
            << false;
        QTest::newRow("STRING only")
            << OwnerAnswers { { "STRING", "STRING", latin1 } } << accented << true;
        QTest::newRow("TEXT only, as Qt writes it")
            << OwnerAnswers { { "TEXT", "TEXT", latin1 } } << accented << true;
        QTest::newRow("COMPOUND_TEXT of Latin-1")
            << OwnerAnswers { { "UTF8_STRING", "COMPOUND_TEXT", latin1 } } << accented << false;
        QTest::newRow("COMPOUND_TEXT switching sets, then STRING") << OwnerAnswers {
            { "UTF8_STRING", "COMPOUND_TEXT", switching }, { "STRING", "STRING", latin1 }
        } << accented << false;
        QTest::newRow("COMPOUND_TEXT switching sets only")
            << OwnerAnswers { { "UTF8_STRING", "COMPOUND_TEXT", switching } } << QString() << false;
        const QByteArray plainUtf8 = "text/plain;charset=utf-8";
        QTest::newRow("text/plain;charset=utf-8 only")
            << OwnerAnswers { { plainUtf8, plainUtf8, u"café 漢字"_s.toUtf8() } } << u"café 漢字"_s
            << true;
        QTest::newRow("text/plain;charset=utf-8 only, in parts")
            << OwnerAnswers { { plainUtf8, plainUtf8, u"漢字 😀 "_s.repeated(40'000).toUtf8() } }
            << u"漢字 😀 "_s.repeated(40'000) << true;
        QTest::newRow("text/plain;charset=utf-8 before text/plain") << OwnerAnswers {
            { "text/plain", "text/plain", "plain" }, { plainUtf8, plainUtf8, "utf-8" }
        } << u"utf-8"_s << true;
        QTest::newRow("text/plain only, with a zero byte at the end")
            << OwnerAnswers { { "text/plain", "text/plain", u"café 漢字"_s.toUtf8() + '\0' } }
            << u"café 漢字"_s << true;
        QTest::newRow("a list of URLs only")
            << OwnerAnswers { { "text/uri-list", "text/uri-list",
                   "file:///tmp/a%20b\r\nhttps://example.org/\r\n" } }
            << u"file:///tmp/a b\nhttps://example.org/\n"_s << true;
        const QString mozUrl = u"https://example.org/caf%C3%A9\nCafé"_s;
        QTest::newRow("text/x-moz-url in UTF-16, a URL and its title")
            << OwnerAnswers { { "text/x-moz-url", "text/x-moz-url",
                   QByteArray(reinterpret_cast<const char*>(mozUrl.utf16()), mozUrl.size() * 2) } }
            << u"https://example.org/café"_s << true;
        QTest::newRow("no text offered")
            << OwnerAnswers { { "image/png", "image/png", "\x89PNG" } } << QString() << true;
    }
    void readsTextAsItsOwnerWroteIt()
    {
        QFETCH(OwnerAnswers, answers);
        QFETCH(QString, expected);
        QFETCH(bool, sameAsToolkit);
        const X11Owner owner(answers);
        m_box->paste();
        QTest::keyClicks(m_box.get(), u"ab"_s);
        QTRY_VERIFY(!ClipboardPaste::inProgress(m_box.get()));
        QCOMPARE(m_box->text(), expected + u"ab"_s);
        QVERIFY(!QToolTip::isVisible());
        if (sameAsToolkit)
            QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    }

    // An owner that sends without end, stops, dies or never answers: the paste gives up, past the
    // size bound or after the deadline without a part (or at once when the owner is gone), and
    // says so; nothing is pasted, and nothing is asked again through the toolkit's clipboard.
    // The window goes on meanwhile: its timers run while the paste is read.
    // Also an owner that refuses the three text targets and then does not give its list of
    // targets, or the text target it lists.
    void givesUpOnABrokenOwner_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<Parts>("parts");
        QTest::addColumn<int>("patienceMs");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QList<QByteArray>>("asked");
        const QString stopped = u"stopped sending"_s;
        const QByteArray utf8 = "UTF8_STRING";
        const QList<QByteArray> refused { utf8, "STRING", "TEXT", "TARGETS" };
        const QByteArray plainUtf8 = "text/plain;charset=utf-8";
        QTest::newRow("parts without end")
            << utf8 << Parts::Endless << 60'000 << u"larger than 8 MiB"_s << QList { utf8 };
        QTest::newRow("announced, then silence")
            << utf8 << Parts::Silent << 300 << stopped << QList { utf8 };
        QTest::newRow("never answered")
            << utf8 << Parts::NoNotice << 300 << stopped << QList { utf8 };
        // The deadline is far off: only seeing the owner go ends the paste in time.
        QTest::newRow("dies after a few parts")
            << utf8 << Parts::Dies << 600'000 << stopped << QList { utf8 };
        QTest::newRow("text refused, its targets never answered")
            << QByteArray("TARGETS") << Parts::NoNotice << 300 << stopped << refused;
        QTest::newRow("text refused, its targets announced, then silence")
            << QByteArray("TARGETS") << Parts::Silent << 300 << stopped << refused;
        QTest::newRow("text refused, text/plain;charset=utf-8 listed, never answered")
            << plainUtf8 << Parts::NoNotice << 300 << stopped << refused + QList { plainUtf8 };
    }
    void givesUpOnABrokenOwner()
    {
        QFETCH(QByteArray, target);
        QFETCH(Parts, parts);
        QFETCH(int, patienceMs);
        QFETCH(QString, message);
        QFETCH(QList<QByteArray>, asked);
        textReadLimits().patience = std::chrono::milliseconds(patienceMs);
        textReadLimits().maxBytes = 8 * 1024 * 1024;
        const QByteArray type = target == "TARGETS" ? QByteArray("ATOM") : target;
        const X11Owner owner(
            { { target, type, QByteArray("endless text ").repeated(20'000), parts } }, 16 * 1024);
        int ticks = 0;
        QTimer timer;
        timer.start(1);
        connect(&timer, &QTimer::timeout, this,
            [&] { ticks += ClipboardPaste::inProgress(m_box.get()); });
        m_box->paste();
        QTRY_VERIFY_WITH_TIMEOUT(!ClipboardPaste::inProgress(m_box.get()), 30'000);
        QCOMPARE(m_box->text(), u"kept"_s);
        QCOMPARE(m_box->selectedText(), u"kept"_s);
        QVERIFY(QToolTip::isVisible());
        QVERIFY2(QToolTip::text().contains(message), qPrintable(QToolTip::text()));
        QCOMPARE(owner.targetsAsked(), asked);
        // The bound counts what the text takes in the box: two bytes a character here.
        if (parts == Parts::Endless) {
            const qint64 fits = textReadLimits().maxBytes / 2;
            QCOMPARE_GE(owner.bytesSent(), fits - 16 * 1024);
            QCOMPARE_LE(owner.bytesSent(), fits + 2 * 16 * 1024);
        }
        if (parts != Parts::Dies)
            QVERIFY2(ticks > 2, QByteArray::number(ticks));
        if (parts == Parts::Dies)
            QVERIFY(owner.gone());
    }

    // A text that would take more memory than the process can get is given up before it runs out:
    // at once when its owner announces a size that cannot fit, else as it grows, whether there
    // is too little from the start or the room shrinks meanwhile (it is asked again as the text
    // grows); the box says how much was left.
    void givesUpBeforeTheMemoryRunsOut_data()
    {
        QTest::addColumn<qint64>("roomAtStart");
        QTest::addColumn<qint64>("roomLater");
        QTest::addColumn<OwnerAnswer>("answer");
        QTest::addColumn<qint64>("fits");
        const qint64 reserve = TextReadLimits {}.reserve;
        const qint64 mib = 1024 * 1024;
        const OwnerAnswer endless { "UTF8_STRING", "UTF8_STRING", QByteArray(mib, 'x'),
            Parts::Endless };
        QTest::newRow("announced larger than the room")
            << reserve + 2 * mib << reserve + 2 * mib
            << OwnerAnswer { "UTF8_STRING", "UTF8_STRING", QByteArray(12'000'000, 'x') }
            << qint64(0);
        QTest::newRow("too little from the start")
            << reserve + 2 * mib << reserve + 2 * mib << endless << 2 * mib;
        // Less is left once 2 MB have come: the first piece takes 8 MiB (4 Mi characters), and
        // only 1 MiB more is left after it.
        QTest::newRow("less and less as it grows")
            << 4 * 1024 * mib << reserve + mib << endless << 9 * mib;
    }
    void givesUpBeforeTheMemoryRunsOut()
    {
        QFETCH(qint64, roomAtStart);
        QFETCH(qint64, roomLater);
        QFETCH(OwnerAnswer, answer);
        QFETCH(qint64, fits);
        const X11Owner owner({ answer });
        textReadLimits().room
            = [&] { return owner.bytesSent() < 2'000'000 ? roomAtStart : roomLater; };
        m_box->paste();
        QTest::keyClicks(m_box.get(), u"ab"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!ClipboardPaste::inProgress(m_box.get()), 30'000);
        QCOMPARE(m_box->text(), u"ab"_s);
        QVERIFY(QToolTip::isVisible());
        QVERIFY2(QToolTip::text().contains(u"of memory left"_s), qPrintable(QToolTip::text()));
        QCOMPARE_LE(owner.bytesSent(), fits / 2 + 2 * X11Owner::kPart);
        QCOMPARE_GE(owner.bytesSent(), fits / 2 - X11Owner::kPart);
    }

#ifndef TAVENDRO_SANITIZED // the sanitizers' shadow memory fits in no address-space limit
    // Under an address-space limit, as `prlimit --as` sets one, an owner that sends without end is
    // given up within what the process can still map: never an abort, the typed text kept, and
    // room left to go on.
    void givesUpUnderAnAddressSpaceLimit()
    {
        rlimit limit {};
        QCOMPARE(getrlimit(RLIMIT_AS, &limit), 0);
        const rlimit before = limit;
        QFile statm(u"/proc/self/statm"_s);
        QVERIFY(statm.open(QIODevice::ReadOnly));
        const qint64 mapped = statm.readAll().split(' ').value(0).toLongLong() * getpagesize();
        limit.rlim_cur = rlim_t(mapped + (qint64(1) << 30));
        QCOMPARE(setrlimit(RLIMIT_AS, &limit), 0);
        const auto restore = qScopeGuard([&] { setrlimit(RLIMIT_AS, &before); });
        QVERIFY(textReadBound().byMemory);
        const X11Owner owner(
            { { "UTF8_STRING", "UTF8_STRING", QByteArray(1024 * 1024, 'x'), Parts::Endless } },
            1024 * 1024);
        m_box->paste();
        QTest::keyClicks(m_box.get(), u"ab"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!ClipboardPaste::inProgress(m_box.get()), 60'000);
        QCOMPARE(m_box->text(), u"ab"_s);
        QVERIFY2(QToolTip::text().contains(u"of memory left"_s), qPrintable(QToolTip::text()));
        m_box->setText(QString(10'000'000, u'y'));
        QCOMPARE(m_box->text().size(), 10'000'000);
    }
#endif

    // A drop from another program is read as its paste is, not by the toolkit's drop, which waits
    // for the program in a loop of its own: the window goes on meanwhile, keys typed come after
    // the text, and a program that stops sending, sends without end or sends what is not text
    // has nothing dropped, and says so where it has something to say. The dragging program is
    // told the drop was taken, with its action, only once the text is in; else that it was not,
    // so that a move leaves its text where it was.
    void readsADropAsAPaste_data()
    {
        QTest::addColumn<OwnerAnswer>("answer");
        QTest::addColumn<QByteArray>("action");
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<QString>("message");
        const QString text = u"café 漢字"_s;
        QTest::newRow("a text, copied")
            << OwnerAnswer { "UTF8_STRING", "UTF8_STRING", text.toUtf8() }
            << QByteArray("XdndActionCopy") << text << QString();
        QTest::newRow("a long text in parts, moved")
            << OwnerAnswer { "UTF8_STRING", "UTF8_STRING", text.repeated(30'000).toUtf8() }
            << QByteArray("XdndActionMove") << text.repeated(30'000) << QString();
        QTest::newRow("never answered")
            << OwnerAnswer { "UTF8_STRING", "UTF8_STRING", "text", Parts::NoNotice }
            << QByteArray("XdndActionMove") << QString() << u"Nothing was dropped"_s;
        QTest::newRow("announced, then silence")
            << OwnerAnswer { "UTF8_STRING", "UTF8_STRING", QByteArray(200'000, 'x'), Parts::Silent }
            << QByteArray("XdndActionMove") << QString() << u"stopped sending"_s;
        QTest::newRow("parts without end")
            << OwnerAnswer { "UTF8_STRING", "UTF8_STRING", QByteArray(100'000, 'x'),
                   Parts::Endless }
            << QByteArray("XdndActionCopy") << QString() << u"larger than 8 MiB"_s;
        QTest::newRow("dies after a few parts")
            << OwnerAnswer { "UTF8_STRING", "UTF8_STRING", QByteArray(500'000, 'x'), Parts::Dies }
            << QByteArray("XdndActionMove") << QString() << u"stopped sending"_s;
        QTest::newRow("parts of another type")
            << OwnerAnswer { "UTF8_STRING", "INTEGER", QByteArray(200'000, '\1') }
            << QByteArray("XdndActionCopy") << QString() << QString();
    }
    void readsADropAsAPaste()
    {
        QFETCH(OwnerAnswer, answer);
        QFETCH(QByteArray, action);
        QFETCH(QString, dropped);
        QFETCH(QString, message);
        textReadLimits().patience = std::chrono::milliseconds(300);
        textReadLimits().maxBytes = 8 * 1024 * 1024;
        X11Owner source({ answer }, 16 * 1024, "XdndSelection");
        const QPoint at = m_box->mapToGlobal(QPoint(m_box->width() - 5, m_box->height() / 2));
        source.dragOnto(
            xcb_window_t(m_box->winId()), std::int16_t(at.x()), std::int16_t(at.y()), action);
        QTRY_VERIFY(source.statusSeen());
        QVERIFY(source.statusAccepted());
        int ticks = 0;
        QTimer timer;
        timer.start(1);
        connect(&timer, &QTimer::timeout, this,
            [&] { ticks += ClipboardPaste::inProgress(m_box.get()); });
        source.drop(xcb_window_t(m_box->winId()));
        // Keys typed once the drop was taken wait for its text.
        QTRY_VERIFY(
            ClipboardPaste::inProgress(m_box.get()) || source.finished() >= 0 || source.gone());
        QTest::keyClicks(m_box.get(), u"ab"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!ClipboardPaste::inProgress(m_box.get()), 30'000);
        QCOMPARE(m_box->text(), dropped.isEmpty() ? u"ab"_s : u"kept"_s + dropped + u"ab"_s);
        QCOMPARE(QToolTip::isVisible(), !message.isEmpty());
        if (!message.isEmpty())
            QVERIFY2(QToolTip::text().contains(message), qPrintable(QToolTip::text()));
        if (answer.parts == Parts::Silent || answer.parts == Parts::Endless)
            QVERIFY2(ticks > 2, QByteArray::number(ticks));
        if (answer.parts == Parts::Dies)
            return; // nobody left to tell
        QTRY_VERIFY(source.finished() >= 0);
        QCOMPARE(source.finished(), dropped.isEmpty() ? 0 : 1);
        QCOMPARE(source.finishedAction(), dropped.isEmpty() ? QByteArray() : action);
    }

    // Escape cancels a drop still being read as it cancels a paste: nothing is dropped, and the
    // dragging program is told so at once, so that a move keeps its text.
    void cancelsADropInProgress()
    {
        textReadLimits().patience = std::chrono::minutes(10);
        X11Owner source(
            { { "UTF8_STRING", "UTF8_STRING", QByteArray(200'000, 'x'), Parts::Silent } },
            16 * 1024, "XdndSelection");
        const QPoint at = m_box->mapToGlobal(QPoint(m_box->width() - 5, m_box->height() / 2));
        source.dragOnto(xcb_window_t(m_box->winId()), std::int16_t(at.x()), std::int16_t(at.y()),
            "XdndActionMove");
        QTRY_VERIFY(source.statusSeen());
        source.drop(xcb_window_t(m_box->winId()));
        QTRY_VERIFY(ClipboardPaste::inProgress(m_box.get()));
        QTest::keyClick(m_box.get(), Qt::Key_Escape);
        QVERIFY(!ClipboardPaste::inProgress(m_box.get()));
        QCOMPARE(m_box->text(), u"kept"_s);
        QTRY_COMPARE(source.finished(), 0);
        QVERIFY(!QToolTip::isVisible());
    }

    // The context menu's Paste is enabled or not at once, without asking the program that holds
    // the clipboard, which may never answer: the toolkit's clipboard would wait for it, with the
    // window stopped. Our own text is known without asking anyone.
    void contextMenuDecidesPasteWithoutTheOwner_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("another program that never answers") << u"silent"_s << true;
        QTest::newRow("nobody") << u"nobody"_s << false;
        QTest::newRow("this program, with text") << u"us"_s << true;
    }
    void contextMenuDecidesPasteWithoutTheOwner()
    {
        QFETCH(QString, holder);
        QFETCH(bool, enabled);
        QGuiApplication::clipboard()->clear();
        std::unique_ptr<X11Owner> owner;
        if (holder == u"silent") {
            owner = std::make_unique<X11Owner>(
                OwnerAnswers { { "TARGETS", "ATOM", {}, Parts::NoNotice },
                    { "UTF8_STRING", "UTF8_STRING", "text", Parts::NoNotice } });
        } else if (holder == u"us") {
            QGuiApplication::clipboard()->setText(u"ours"_s);
        }
        QContextMenuEvent event(QContextMenuEvent::Mouse, m_box->rect().center(),
            m_box->mapToGlobal(m_box->rect().center()));
        QCoreApplication::sendEvent(m_box.get(), &event);
        auto* menu = m_box->findChild<QMenu*>();
        QVERIFY(menu);
        const auto actions = menu->actions();
        const auto paste = std::find_if(actions.cbegin(), actions.cend(),
            [](const QAction* action) { return action->text().startsWith(u"&Paste"_s); });
        QVERIFY(paste != actions.cend());
        QCOMPARE((*paste)->isEnabled(), enabled);
        // The event loop turns with the menu open, and nothing has been asked of the owner.
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
        timer.start(1);
        QTRY_VERIFY(ticks > 20);
        if (owner)
            QCOMPARE(owner->targetsAsked(), QList<QByteArray> {});
        menu->close();
        QGuiApplication::clipboard()->clear();
    }

    // A paste still being read is cancelled by Escape in the box, by an edit of the box, or by
    // another paste; keys typed before are handled then, and the toolkit is not asked again.
    void cancelsAPasteInProgress_data()
    {
        QTest::addColumn<CancelBy>("by");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Escape") << CancelBy::Escape << u"ab"_s;
        QTest::newRow("an edit") << CancelBy::Edit << u"edited"_s;
        QTest::newRow("another paste") << CancelBy::AnotherPaste << u"kept"_s;
    }
    void cancelsAPasteInProgress()
    {
        QFETCH(CancelBy, by);
        QFETCH(QString, expected);
        textReadLimits().patience = std::chrono::minutes(10);
        const X11Owner owner(
            { { "UTF8_STRING", "UTF8_STRING", QByteArray(200'000, 'x'), Parts::Silent } });
        m_box->paste();
        QTRY_VERIFY(owner.targetsAsked().size() == 1);
        switch (by) {
        case CancelBy::Escape:
            QTest::keyClicks(m_box.get(), u"ab"_s);
            QCOMPARE(m_box->text(), u"kept"_s);
            QTest::keyClick(m_box.get(), Qt::Key_Escape);
            QVERIFY(!ClipboardPaste::inProgress(m_box.get()));
            break;
        case CancelBy::Edit:
            m_box->setTextFromUser(u"edited"_s);
            QVERIFY(!ClipboardPaste::inProgress(m_box.get()));
            break;
        case CancelBy::AnotherPaste:
            m_box->paste();
            QTRY_VERIFY(owner.targetsAsked().size() == 2);
            QVERIFY(ClipboardPaste::inProgress(m_box.get()));
            QTest::keyClick(m_box.get(), Qt::Key_Escape);
            break;
        }
        QVERIFY(!ClipboardPaste::inProgress(m_box.get()));
        QCOMPARE(m_box->text(), expected);
        // Time for anything still asking to reach the owner.
        QTest::qWait(200);
        const qsizetype requests = by == CancelBy::AnotherPaste ? 2 : 1;
        QCOMPARE(owner.targetsAsked(), QList<QByteArray>(requests, "UTF8_STRING"));
        QVERIFY(!QToolTip::isVisible());
    }

private:
    test::PasteBox m_box;
};

QTEST_MAIN(X11PasteTest)
#include "tst_x11paste.moc"
