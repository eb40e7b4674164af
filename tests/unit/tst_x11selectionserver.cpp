// SPDX-License-Identifier: MIT
// What another program receives when it asks for the text on the clipboard or the selection:
// the same from the box's own text as from the toolkit's, only in parts. Needs an X server.
#include "filler.h"
#include "widgets/text/textbuffer.h"
#include "widgets/transfer/clipboard.h"
#include "x11owner.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <poll.h>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

using namespace tavendro;
using namespace Qt::StringLiterals;
using ::test::x11Atom;
using ::test::x11AtomName;
using ::test::x11NextEvent;

namespace {

using Reply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>;

// What a requestor read: the bytes, the property's type, and how they came.
struct Received {
    bool answered = false;
    QByteArray bytes;
    QByteArray type;
    bool incremental = false;
    qsizetype announced = 0;
    qsizetype largestPart = 0;
};

// Another X client asking for a selection, as ICCCM's requestor: a window of its own, a
// ConvertSelection, then the property, in parts when the owner sends it incrementally. It can
// stop after the first part and go, or wait there until told to go on. A hostile one names
// another client's window instead, which it watches for the property to appear, since the owner's
// notice goes to the client that made the window.
class Requestor {
public:
    enum class AfterFirstPart { GoOn, Vanish, Wait };
    using WindowCall = std::function<void(xcb_window_t)>;

    Requestor(QByteArray selection, QByteArray target, AfterFirstPart after = AfterFirstPart::GoOn)
        : m_selection(std::move(selection))
        , m_target(std::move(target))
        , m_after(after)
    {
    }

    // Runs the request on a thread of its own while this one goes on serving it.
    Received run()
    {
        auto result = std::async(std::launch::async, [this] { return request(); });
        while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
            if (m_called) {
                m_call();
                m_called = false;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return result.get();
    }

    // Called on this thread once the first part is in, before the requestor takes the next.
    void onFirstPart(std::function<void()> call) { m_onFirstPart = std::move(call); }
    // Names this window, of another client, as the requestor.
    void nameWindow(xcb_window_t window) { m_named = window; }
    // Called on this thread with the requestor's window before it asks, and once all is in,
    // while the window is still there.
    void aroundRequest(WindowCall before, WindowCall after)
    {
        m_before = std::move(before);
        m_afterAll = std::move(after);
    }

private:
    // From the requestor's thread: runs call on the one serving, and waits for it.
    void onServingThread(std::function<void()> call)
    {
        m_call = std::move(call);
        m_called = true;
        while (m_called)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    Received request()
    {
        Received received;
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_window_t window = m_named;
        if (window) {
            xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &events);
        } else {
            window = xcb_generate_id(c);
            xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        }
        const xcb_atom_t property = x11Atom(c, "REQUESTED");
        const xcb_atom_t incremental = x11Atom(c, "INCR");
        if (m_before)
            onServingThread([&] { m_before(window); });
        xcb_convert_selection(
            c, window, x11Atom(c, m_selection), x11Atom(c, m_target), property, XCB_CURRENT_TIME);
        xcb_flush(c);
        bool started = false;
        for (auto* event = x11NextEvent(c); event; event = x11NextEvent(c)) {
            const auto kind = event->response_type & ~0x80;
            const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
            const auto* change = reinterpret_cast<xcb_property_notify_event_t*>(event);
            const bool written = kind == XCB_PROPERTY_NOTIFY && change->window == window
                && change->atom == property && change->state == XCB_PROPERTY_NEW_VALUE;
            const bool first = !started && (kind == XCB_SELECTION_NOTIFY || (m_named && written));
            const bool part = written && received.incremental;
            const bool refused
                = first && kind == XCB_SELECTION_NOTIFY && notify->property == XCB_ATOM_NONE;
            std::free(event);
            if (refused)
                break;
            if (!first && !part)
                continue;
            started = true;
            if (part && received.largestPart > 0 && m_after != AfterFirstPart::GoOn) {
                if (m_after == AfterFirstPart::Vanish)
                    break;
                onServingThread([this] {
                    if (m_onFirstPart)
                        m_onFirstPart();
                });
                m_after = AfterFirstPart::GoOn;
            }
            const Reply reply(xcb_get_property_reply(c,
                                  xcb_get_property(c, 1, window, property, XCB_ATOM_ANY, 0,
                                      std::numeric_limits<std::uint32_t>::max() / 4),
                                  nullptr),
                &std::free);
            if (!reply)
                break;
            const auto* value = static_cast<const char*>(xcb_get_property_value(reply.get()));
            const int length = xcb_get_property_value_length(reply.get());
            xcb_flush(c); // the deletion asks for the next part
            if (first && reply->type == incremental) {
                received.incremental = true;
                received.announced = *reinterpret_cast<const std::uint32_t*>(value);
                continue;
            }
            received.type = x11AtomName(c, reply->type);
            received.bytes.append(value, length);
            received.largestPart = std::max<qsizetype>(received.largestPart, length);
            if (first || length == 0) {
                received.answered = true;
                break;
            }
        }
        if (m_afterAll)
            onServingThread([&] { m_afterAll(window); });
        xcb_disconnect(c);
        return received;
    }

    QByteArray m_selection;
    QByteArray m_target;
    AfterFirstPart m_after;
    std::function<void()> m_onFirstPart;
    xcb_window_t m_named = XCB_WINDOW_NONE;
    WindowCall m_before;
    WindowCall m_afterAll;
    std::function<void()> m_call;
    std::atomic<bool> m_called = false;
};

// Another X client asking for several targets at once (MULTIPLE, ICCCM 2.6.2): a list of
// (target, property) pairs on its window, then each property as a Requestor reads it, the
// incremental ones side by side, each part taken as it comes. It can hold one pair's first part
// until every other pair is in, then take the rest of it.
class MultipleRequestor {
public:
    MultipleRequestor(QByteArray selection, QByteArrayList targets, qsizetype stalled = -1)
        : m_selection(std::move(selection))
        , m_targets(std::move(targets))
        , m_stalled(stalled)
    {
    }

    // What came for each pair, in the list's order; not answered where the owner refused it.
    std::vector<Received> run()
    {
        auto result = std::async(std::launch::async, [this] { return request(); });
        while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return result.get();
    }

    bool notified() const { return m_notified; }

private:
    struct Pair {
        xcb_atom_t property = XCB_ATOM_NONE;
        bool open = false;
        bool held = false;
    };

    std::vector<Received> request()
    {
        std::vector<Received> received(std::size_t(m_targets.size()));
        std::vector<Pair> pairs(received.size());
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        const xcb_window_t window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        const xcb_atom_t incremental = x11Atom(c, "INCR");
        const xcb_atom_t listed = x11Atom(c, "REQUESTED_PAIRS");
        std::vector<xcb_atom_t> list;
        for (qsizetype pair = 0; pair < m_targets.size(); ++pair) {
            list.push_back(x11Atom(c, m_targets[pair]));
            list.push_back(x11Atom(c, "REQUESTED_" + QByteArray::number(pair)));
        }
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, listed, x11Atom(c, "ATOM_PAIR"), 32,
            std::uint32_t(list.size()), list.data());
        xcb_convert_selection(
            c, window, x11Atom(c, m_selection), x11Atom(c, "MULTIPLE"), listed, XCB_CURRENT_TIME);
        xcb_flush(c);

        // Takes what is in the pair's property, which asks for the next part.
        const auto take = [&](std::size_t pair) {
            Received& r = received[pair];
            const Reply reply(xcb_get_property_reply(c,
                                  xcb_get_property(c, 1, window, pairs[pair].property, XCB_ATOM_ANY,
                                      0, std::numeric_limits<std::uint32_t>::max() / 4),
                                  nullptr),
                &std::free);
            xcb_flush(c);
            const bool first = !r.incremental && r.type.isEmpty();
            if (!reply) {
                pairs[pair].open = false;
                return;
            }
            const auto* value = static_cast<const char*>(xcb_get_property_value(reply.get()));
            const int length = xcb_get_property_value_length(reply.get());
            if (first && reply->type == incremental) {
                r.incremental = true;
                r.announced = *reinterpret_cast<const std::uint32_t*>(value);
                return;
            }
            r.type = x11AtomName(c, reply->type);
            r.bytes.append(value, length);
            r.largestPart = std::max<qsizetype>(r.largestPart, length);
            if (!r.incremental || length == 0) {
                r.answered = true;
                pairs[pair].open = false;
            }
        };
        const auto othersOpen = [&] {
            return std::any_of(
                pairs.begin(), pairs.end(), [](const Pair& p) { return p.open && !p.held; });
        };
        bool notified = false;
        for (auto* event = x11NextEvent(c); event; event = x11NextEvent(c)) {
            const auto kind = event->response_type & ~0x80;
            const auto notice = *reinterpret_cast<xcb_selection_notify_event_t*>(event);
            const auto change = *reinterpret_cast<xcb_property_notify_event_t*>(event);
            std::free(event);
            if (kind == XCB_SELECTION_NOTIFY && !notified) {
                notified = true;
                m_notified = notice.property == listed;
                if (!m_notified)
                    break;
                const Reply answered(xcb_get_property_reply(c,
                                         xcb_get_property(c, 0, window, listed, XCB_ATOM_ANY, 0,
                                             std::uint32_t(list.size())),
                                         nullptr),
                    &std::free);
                if (!answered
                    || xcb_get_property_value_length(answered.get()) != int(list.size() * 4))
                    break;
                const auto* value
                    = static_cast<const xcb_atom_t*>(xcb_get_property_value(answered.get()));
                for (std::size_t pair = 0; pair < pairs.size(); ++pair) {
                    pairs[pair].property = value[2 * pair + 1];
                    pairs[pair].open = pairs[pair].property != XCB_ATOM_NONE;
                    if (pairs[pair].open)
                        take(pair);
                }
            } else if (kind == XCB_PROPERTY_NOTIFY && notified
                && change.state == XCB_PROPERTY_NEW_VALUE) {
                for (std::size_t pair = 0; pair < pairs.size(); ++pair) {
                    if (!pairs[pair].open || pairs[pair].property != change.atom)
                        continue;
                    if (qsizetype(pair) == m_stalled && received[pair].bytes.isEmpty())
                        pairs[pair].held = true;
                    else
                        take(pair);
                }
            }
            // The held part is taken once all the others are in.
            for (std::size_t pair = 0; pair < pairs.size(); ++pair) {
                if (pairs[pair].held && !othersOpen()) {
                    pairs[pair].held = false;
                    take(pair);
                }
            }
            if (notified
                && std::none_of(pairs.begin(), pairs.end(), [](const Pair& p) { return p.open; }))
                break;
        }
        xcb_disconnect(c);
        return received;
    }

    QByteArray m_selection;
    QByteArrayList m_targets;
    qsizetype m_stalled;
    std::atomic<bool> m_notified = false;
};

xcb_connection_t* programConnection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// The events that the client on c selected on a window.
std::uint32_t eventsSelected(xcb_connection_t* c, xcb_window_t window)
{
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr),
        &std::free);
    return attributes ? attributes->your_event_mask : 0;
}

// A key pressed on a window as another program sends it: it reaches only the clients that
// selected key presses there.
void sendKeyPress(xcb_window_t window)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    union {
        xcb_key_press_event_t key;
        char bytes[32];
    } event {};
    event.key.response_type = XCB_KEY_PRESS;
    event.key.detail = 38; // "a" in the server's default keymap
    event.key.root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    event.key.event = window;
    event.key.same_screen = 1;
    xcb_send_event(c, false, window, XCB_EVENT_MASK_KEY_PRESS, event.bytes);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
}

class KeyCounter : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        presses += event->type() == QEvent::KeyPress;
        return false;
    }
};

QClipboard::Mode modeFor(const QByteArray& selection)
{
    return selection == "PRIMARY" ? QClipboard::Selection : QClipboard::Clipboard;
}

// Longer than one request to the X server carries in any encoding: the toolkit would send it
// incrementally.
qsizetype longLength()
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const qsizetype bytes = qsizetype(xcb_get_maximum_request_length(c)) * 4;
    xcb_disconnect(c);
    return bytes + 100'000;
}

} // namespace

class X11SelectionServerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        m_long = tavendro::test::mixedFiller(longLength());
    }

    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("XCB error"))); }

    // The bytes, their type and the announced size as the toolkit's clipboard gives them for a
    // plain string, for each text target; a long text in parts no larger than the server's.
    void servesWhatTheToolkitServes_data()
    {
        QTest::addColumn<QByteArray>("selection");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<bool>("isLong");
        for (const char* target : { "UTF8_STRING", "text/plain", "STRING", "TEXT" })
            QTest::addRow("long, CLIPBOARD, %s", target)
                << QByteArray("CLIPBOARD") << QByteArray(target) << true;
        QTest::newRow("long, PRIMARY, UTF8_STRING")
            << QByteArray("PRIMARY") << QByteArray("UTF8_STRING") << true;
        QTest::newRow("short, CLIPBOARD, UTF8_STRING")
            << QByteArray("CLIPBOARD") << QByteArray("UTF8_STRING") << false;
        QTest::newRow("long, CLIPBOARD, TARGETS")
            << QByteArray("CLIPBOARD") << QByteArray("TARGETS") << true;
    }
    void servesWhatTheToolkitServes()
    {
        QFETCH(QByteArray, selection);
        QFETCH(QByteArray, target);
        QFETCH(bool, isLong);
        const QString text = isLong ? m_long : tavendro::test::mixedFiller(1000);
        auto* plain = new QMimeData;
        plain->setText(text);
        QGuiApplication::clipboard()->setMimeData(plain, modeFor(selection));
        const Received expected = Requestor(selection, target).run();
        QVERIFY(expected.answered);

        offerText(TextBuffer(text), modeFor(selection));
        const Received received = Requestor(selection, target).run();
        QVERIFY(received.answered);
        QCOMPARE(received.type, expected.type);
        QCOMPARE(received.incremental, expected.incremental);
        QCOMPARE(received.announced, expected.announced);
        QCOMPARE(received.bytes.size(), expected.bytes.size());
        QVERIFY(received.bytes == expected.bytes);
        if (received.incremental)
            QVERIFY2(received.largestPart <= 1024 * 1024, QByteArray::number(received.largestPart));
    }

    // Targets asked for together: each text target in full, into its own property, as the
    // toolkit gives it alone; TARGETS and TIMESTAMP as the toolkit answers them; a target not
    // written here refused in the list, the others still served; one requestor holding one part
    // does not hold up the others.
    void servesTargetsAskedForTogether_data()
    {
        QTest::addColumn<QByteArray>("selection");
        QTest::addColumn<QByteArrayList>("targets");
        QTest::addColumn<QByteArrayList>("refused");
        QTest::addColumn<qsizetype>("stalled");
        QTest::addColumn<bool>("shortLatin1"); // STRING fits one property, UTF-8 does not
        QTest::newRow("UTF8_STRING and STRING")
            << QByteArray("CLIPBOARD") << QByteArrayList { "UTF8_STRING", "STRING" }
            << QByteArrayList {} << qsizetype(-1) << false;
        QTest::newRow("every text target, on PRIMARY")
            << QByteArray("PRIMARY")
            << QByteArrayList { "text/plain", "TEXT", "UTF8_STRING", "STRING" } << QByteArrayList {}
            << qsizetype(-1) << false;
        QTest::newRow("targets not written here")
            << QByteArray("CLIPBOARD")
            << QByteArrayList { "image/png", "UTF8_STRING", "COMPOUND_TEXT", "TEXT" }
            << QByteArrayList { "image/png", "COMPOUND_TEXT" } << qsizetype(-1) << false;
        QTest::newRow("one held after its first part")
            << QByteArray("CLIPBOARD") << QByteArrayList { "UTF8_STRING", "text/plain", "STRING" }
            << QByteArrayList {} << qsizetype(0) << false;
        QTest::newRow("TARGETS and TIMESTAMP beside text")
            << QByteArray("CLIPBOARD") << QByteArrayList { "TARGETS", "UTF8_STRING", "TIMESTAMP" }
            << QByteArrayList {} << qsizetype(-1) << false;
        QTest::newRow("STRING in one property, UTF-8 in parts")
            << QByteArray("CLIPBOARD") << QByteArrayList { "STRING", "UTF8_STRING", "TEXT" }
            << QByteArrayList {} << qsizetype(-1) << true;
    }
    void servesTargetsAskedForTogether()
    {
        QFETCH(QByteArray, selection);
        QFETCH(QByteArrayList, targets);
        QFETCH(QByteArrayList, refused);
        QFETCH(qsizetype, stalled);
        QFETCH(bool, shortLatin1);
        const QString text
            = shortLatin1 ? tavendro::test::mixedFiller(longLength() - 200'000) : m_long;
        const QByteArrayList own { "TARGETS", "TIMESTAMP" }; // of the owner's data, not its text
        std::vector<Received> expected(std::size_t(targets.size()));
        auto* plain = new QMimeData;
        plain->setText(text);
        QGuiApplication::clipboard()->setMimeData(plain, modeFor(selection));
        for (qsizetype pair = 0; pair < targets.size(); ++pair) {
            if (!refused.contains(targets[pair]) && !own.contains(targets[pair]))
                expected[std::size_t(pair)] = Requestor(selection, targets[pair]).run();
        }
        offerText(TextBuffer(text), modeFor(selection));
        for (qsizetype pair = 0; pair < targets.size(); ++pair) {
            if (own.contains(targets[pair]))
                expected[std::size_t(pair)] = Requestor(selection, targets[pair]).run();
        }

        MultipleRequestor requestor(selection, targets, stalled);
        const std::vector<Received> received = requestor.run();
        QVERIFY(requestor.notified());
        for (qsizetype pair = 0; pair < targets.size(); ++pair) {
            const QByteArray& target = targets[pair];
            const Received& got = received[std::size_t(pair)];
            const Received& alone = expected[std::size_t(pair)];
            if (refused.contains(target)) {
                QVERIFY2(!got.answered && got.bytes.isEmpty(), target);
                continue;
            }
            QVERIFY2(alone.answered, target);
            QVERIFY2(got.answered, target);
            QCOMPARE(got.type, alone.type);
            QCOMPARE(got.incremental, alone.incremental);
            QCOMPARE(got.announced, alone.announced);
            QCOMPARE(got.bytes.size(), alone.bytes.size());
            QVERIFY2(got.bytes == alone.bytes, target);
            if (got.incremental)
                QVERIFY2(got.largestPart <= 1024 * 1024, QByteArray::number(got.largestPart));
        }
        if (shortLatin1) {
            QVERIFY(!received[0].incremental);
            QVERIFY(received[1].incremental);
        }
    }

    // A text target not written here is refused, not sent in another encoding, nor as nothing.
    void refusesCompoundText_data()
    {
        QTest::addColumn<bool>("isLong");
        QTest::newRow("long") << true;
        QTest::newRow("short") << false;
    }
    void refusesCompoundText()
    {
        QFETCH(bool, isLong);
        offerText(
            TextBuffer(isLong ? m_long : tavendro::test::mixedFiller(1000)), QClipboard::Clipboard);
        const Received received = Requestor("CLIPBOARD", "COMPOUND_TEXT").run();
        QVERIFY(!received.answered);
        QVERIFY(!received.incremental);
    }

    // However many programs ask for the same text, its size is counted once.
    void countsTheSizeOncePerText()
    {
        offerText(TextBuffer(m_long), QClipboard::Clipboard);
        const qsizetype before = TextEncoder::charactersCounted();
        for (int requestor = 0; requestor < 3; ++requestor) {
            const Received received = Requestor("CLIPBOARD", "UTF8_STRING").run();
            QVERIFY(received.answered);
            QCOMPARE(received.announced, m_long.toUtf8().size());
        }
        QCOMPARE(TextEncoder::charactersCounted() - before, m_long.size());
    }

    // A requestor that goes after the first part leaves the next one served in full.
    void aVanishedRequestorLeavesTheNextServed()
    {
        offerText(TextBuffer(m_long), QClipboard::Clipboard);
        const Received gone
            = Requestor("CLIPBOARD", "UTF8_STRING", Requestor::AfterFirstPart::Vanish).run();
        QVERIFY(gone.incremental);
        QVERIFY(!gone.answered);
        const Received next = Requestor("CLIPBOARD", "UTF8_STRING").run();
        QVERIFY(next.answered);
        QVERIFY(next.bytes == m_long.toUtf8());
    }

    // The text taken is the one on the clipboard when asked for, whatever is copied meanwhile.
    void aTransferKeepsTheTextItStartedWith()
    {
        offerText(TextBuffer(m_long), QClipboard::Clipboard);
        Requestor requestor("CLIPBOARD", "UTF8_STRING", Requestor::AfterFirstPart::Wait);
        requestor.onFirstPart([] {
            offerText(
                TextBuffer(tavendro::test::mixedFiller(longLength() + 7)), QClipboard::Clipboard);
        });
        const Received received = requestor.run();
        QVERIFY(received.answered);
        QVERIFY(received.bytes == m_long.toUtf8());
    }

    // What this program selected on the requestor's window is there after a transfer as before,
    // and the toolkit's own window, named by a hostile requestor, still gets its keys.
    void leavesTheRequestorsWindowAsItWas_data()
    {
        QTest::addColumn<bool>("programsWindow");
        QTest::addColumn<uint>("selected"); // by this program on another's window, beforehand
        QTest::newRow("the program's own window") << true << 0u;
        QTest::newRow("another program's window") << false << 0u;
        QTest::newRow("another program's window, watched by this one")
            << false << uint(XCB_EVENT_MASK_COLOR_MAP_CHANGE);
    }
    void leavesTheRequestorsWindowAsItWas()
    {
        QFETCH(bool, programsWindow);
        QFETCH(uint, selected);
        xcb_connection_t* program = programConnection();
        QWidget window;
        KeyCounter keys;
        window.installEventFilter(&keys);
        Requestor requestor("CLIPBOARD", "UTF8_STRING");
        if (programsWindow) {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            sendKeyPress(xcb_window_t(window.winId()));
            QTRY_COMPARE(keys.presses, 1);
            requestor.nameWindow(xcb_window_t(window.winId()));
        }
        std::uint32_t before = 0;
        std::uint32_t after = 0;
        requestor.aroundRequest(
            [&](xcb_window_t w) {
                if (selected)
                    xcb_change_window_attributes(program, w, XCB_CW_EVENT_MASK, &selected);
                before = eventsSelected(program, w);
            },
            [&](xcb_window_t w) { after = eventsSelected(program, w); });
        offerText(TextBuffer(m_long), QClipboard::Clipboard);
        const Received received = requestor.run();
        QVERIFY(received.answered);
        QVERIFY(received.bytes == m_long.toUtf8());
        const std::uint32_t expected = programsWindow ? uint(XCB_EVENT_MASK_KEY_PRESS) : selected;
        QCOMPARE(before & expected, expected);
        if (programsWindow) {
            sendKeyPress(xcb_window_t(window.winId()));
            QTRY_COMPARE(keys.presses, 2);
        }
        QCOMPARE(after, before);
    }

private:
    QString m_long;
};

QTEST_MAIN(X11SelectionServerTest)
#include "tst_x11selectionserver.moc"
