// SPDX-License-Identifier: MIT
// A paste into the box of another program's text, read from the X server in the event loop: as
// its owner wrote it, and whatever the owner does, bounded, with the window going on meanwhile.
// Needs an X server.
#include "widgets/text/textmimedata.h"
#include "widgets/text/x11/x11selection.h"
#include "widgets/textbox/textboxwidget.h"
#include "x11owner.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <memory>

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
        x11ReadLimits() = X11ReadLimits {};
        m_box = std::make_unique<TextBoxWidget>();
        m_box->resize(300, 30);
        m_box->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_box.get()));
        m_box->setText(u"kept"_s);
        m_box->selectAll();
    }
    void cleanup()
    {
        m_box.reset();
        QToolTip::hideText();
        x11ReadLimits() = X11ReadLimits {};
    }

    // Pasted as its owner wrote it, whatever was asked for: STRING as Latin-1, UTF8_STRING as
    // UTF-8; text in no form read is no text, never the wrong characters. Keys typed while it is
    // read come after it.
    void readsTextAsItsOwnerWroteIt_data()
    {
        QTest::addColumn<OwnerAnswers>("answers");
        QTest::addColumn<QString>("expected");
        const QString accented = u"café naïve"_s;
        const QByteArray latin1 = accented.toLatin1();
        const QString longAccented = accented.repeated(30'000);
        // Another character set, switched to by an escape: 汉字 in GB 2312.
        const QByteArray switching = "\x1b$)A\xba\xba\xd7\xd6";
        QTest::newRow("UTF-8") << OwnerAnswers {
            { "UTF8_STRING", "UTF8_STRING", u"café 漢字"_s.toUtf8() }
        } << u"café 漢字"_s;
        QTest::newRow("UTF-8 in parts") << OwnerAnswers {
            { "UTF8_STRING", "UTF8_STRING", u"漢字 😀 "_s.repeated(40'000).toUtf8() }
        } << u"漢字 😀 "_s.repeated(40'000);
        QTest::newRow("UTF-8 asked for, STRING written")
            << OwnerAnswers { { "UTF8_STRING", "STRING", latin1 } } << accented;
        QTest::newRow("UTF-8 asked for, STRING written in parts")
            << OwnerAnswers { { "UTF8_STRING", "STRING", longAccented.toLatin1() } }
            << longAccented;
        QTest::newRow("STRING only") << OwnerAnswers { { "STRING", "STRING", latin1 } } << accented;
        QTest::newRow("TEXT only, as Qt writes it")
            << OwnerAnswers { { "TEXT", "TEXT", latin1 } } << accented;
        QTest::newRow("COMPOUND_TEXT of Latin-1")
            << OwnerAnswers { { "UTF8_STRING", "COMPOUND_TEXT", latin1 } } << accented;
        QTest::newRow("COMPOUND_TEXT switching sets, then STRING") << OwnerAnswers {
            { "UTF8_STRING", "COMPOUND_TEXT", switching }, { "STRING", "STRING", latin1 }
        } << accented;
        QTest::newRow("COMPOUND_TEXT switching sets only")
            << OwnerAnswers { { "UTF8_STRING", "COMPOUND_TEXT", switching } } << QString();
    }
    void readsTextAsItsOwnerWroteIt()
    {
        QFETCH(OwnerAnswers, answers);
        QFETCH(QString, expected);
        const X11Owner owner(answers);
        m_box->paste();
        QTest::keyClicks(m_box.get(), u"ab"_s);
        QTRY_VERIFY(!ClipboardPaste::inProgress(m_box.get()));
        QCOMPARE(m_box->text(), expected + u"ab"_s);
        QVERIFY(!QToolTip::isVisible());
    }

    // An owner that sends without end, stops, dies or never answers: the paste gives up, past the
    // size bound or after the deadline without a part (or at once when the owner is gone), and
    // says so; nothing is pasted, and nothing is asked again through the toolkit's clipboard.
    // The window goes on meanwhile: its timers run while the paste is read.
    void givesUpOnABrokenOwner_data()
    {
        QTest::addColumn<Parts>("parts");
        QTest::addColumn<int>("patienceMs");
        QTest::addColumn<QString>("message");
        const QString stopped = u"stopped sending"_s;
        QTest::newRow("parts without end") << Parts::Endless << 60'000 << u"larger than 8 MiB"_s;
        QTest::newRow("announced, then silence") << Parts::Silent << 300 << stopped;
        QTest::newRow("never answered") << Parts::NoNotice << 300 << stopped;
        // The deadline is far off: only seeing the owner go ends the paste in time.
        QTest::newRow("dies after a few parts") << Parts::Dies << 600'000 << stopped;
    }
    void givesUpOnABrokenOwner()
    {
        QFETCH(Parts, parts);
        QFETCH(int, patienceMs);
        QFETCH(QString, message);
        x11ReadLimits().patience = std::chrono::milliseconds(patienceMs);
        x11ReadLimits().maxBytes = 8 * 1024 * 1024;
        const X11Owner owner({ { "UTF8_STRING", "UTF8_STRING",
                                 QByteArray("endless text ").repeated(20'000), parts } },
            16 * 1024);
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
        QCOMPARE(owner.targetsAsked(), QList<QByteArray> { "UTF8_STRING" });
        if (parts == Parts::Endless) {
            QCOMPARE_GE(owner.bytesSent(), x11ReadLimits().maxBytes);
            QVERIFY2(ticks > 2, QByteArray::number(ticks));
        }
        if (parts == Parts::Dies)
            QVERIFY(owner.gone());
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
        x11ReadLimits().patience = std::chrono::minutes(10);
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
    std::unique_ptr<TextBoxWidget> m_box;
};

QTEST_MAIN(X11PasteTest)
#include "tst_x11paste.moc"
