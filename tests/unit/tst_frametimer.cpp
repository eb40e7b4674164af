// SPDX-License-Identifier: MIT
#include "widgets/frametimer.h"
#include "widgets/systemframeclock.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <optional>
#include <vector>

using namespace tavendro;

namespace {

// A clock the test runs by hand: it keeps the wake-up asked for and delivers it when told.
class ScriptedClock : public FrameClock {
public:
    qint64 time = 0;
    qreal rate = 60;
    std::optional<qint64> wake;

    qint64 now() const override { return time; }
    void wakeAt(qint64 at) override { wake = at; }
    void stop() override { wake.reset(); }
    qreal refreshRate() const override { return rate; }

    // Runs the clock to the wake-up asked for, or later by the given time, and delivers it.
    void deliver(qint64 late = 0)
    {
        QVERIFY(wake);
        time = *wake + late;
        wake.reset();
        emit woken();
    }

    void changeRate(qreal newRate)
    {
        rate = newRate;
        emit refreshRateChanged();
    }
};

// A timer on a scripted clock, with the time of every tick it gave.
struct Paced {
    ScriptedClock* clock = new ScriptedClock;
    FrameTimer timer { clock, nullptr };
    std::vector<qint64> ticks;

    explicit Paced(qreal rate)
    {
        clock->rate = rate;
        timer.setInterval(1);
        QObject::connect(
            &timer, &FrameTimer::tick, &timer, [this] { ticks.push_back(clock->time); });
        timer.setEnabled(true);
    }
};

} // namespace

class FrameTimerTest : public QObject {
    Q_OBJECT

private slots:
    void ticksNearestSixtyASecond_data();
    void ticksNearestSixtyASecond();
    void aLongerIntervalIsKept_data();
    void aLongerIntervalIsKept();
    void ticksAreEvenlySpaced();
    void lateWakeUpsKeepTheRate();
    void afterAStallTheNextTickIsAPeriodLater();
    void followsARateChange();
    void stopsWhenDisabled();
    void followsTheScreenOfItsWindow();
};

void FrameTimerTest::ticksNearestSixtyASecond_data()
{
    QTest::addColumn<qreal>("rate");
    QTest::addColumn<int>("frames");
    QTest::addColumn<qint64>("period");

    QTest::newRow("60 Hz: every frame") << 60.0 << 1 << qint64 { 16'666'667 };
    QTest::newRow("75 Hz: every frame, 75 a second") << 75.0 << 1 << qint64 { 13'333'333 };
    QTest::newRow("120 Hz: every 2nd frame") << 120.0 << 2 << qint64 { 16'666'667 };
    QTest::newRow("144 Hz: every 2nd, 72 a second, the faster of a tie")
        << 144.0 << 2 << qint64 { 13'888'889 };
    QTest::newRow("165 Hz: every 3rd, 55 a second") << 165.0 << 3 << qint64 { 18'181'818 };
    QTest::newRow("240 Hz: every 4th frame") << 240.0 << 4 << qint64 { 16'666'667 };
    QTest::newRow("119.88 Hz: every 2nd frame") << 119.88 << 2 << qint64 { 16'683'350 };
    QTest::newRow("30 Hz: every frame, as often as it can") << 30.0 << 1 << qint64 { 33'333'333 };
    QTest::newRow("an unknown rate counts as 60") << 0.0 << 1 << qint64 { 16'666'667 };
}

void FrameTimerTest::ticksNearestSixtyASecond()
{
    QFETCH(qreal, rate);
    QFETCH(int, frames);
    QFETCH(qint64, period);

    QCOMPARE(FrameTimer::framesPerTick(rate), frames);
    Paced paced(rate);
    QCOMPARE(paced.timer.periodNanoseconds(), period);
}

void FrameTimerTest::aLongerIntervalIsKept_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<qint64>("period");

    QTest::newRow("1 ms ticks once a frame") << 1 << qint64 { 16'666'667 };
    QTest::newRow("shorter than a frame") << 16 << qint64 { 16'666'667 };
    QTest::newRow("longer than a frame") << 100 << qint64 { 100'000'000 };
}

void FrameTimerTest::aLongerIntervalIsKept()
{
    QFETCH(int, interval);
    QFETCH(qint64, period);

    Paced paced(60);
    paced.timer.setInterval(interval);
    QCOMPARE(paced.timer.periodNanoseconds(), period);
}

void FrameTimerTest::ticksAreEvenlySpaced()
{
    Paced paced(144);
    for (int tick = 0; tick < 4; ++tick)
        paced.clock->deliver();
    const std::vector<qint64> expected { 13'888'889, 27'777'778, 41'666'667, 55'555'556 };
    QCOMPARE(paced.ticks, expected);
}

void FrameTimerTest::lateWakeUpsKeepTheRate()
{
    // A timer that wakes a millisecond late, as whole-millisecond timers do, keeps the grid.
    Paced paced(60);
    for (int tick = 0; tick < 3; ++tick)
        paced.clock->deliver(1'000'000);
    QCOMPARE(paced.clock->wake, std::optional<qint64> { 66'666'668 });
}

void FrameTimerTest::afterAStallTheNextTickIsAPeriodLater()
{
    Paced paced(60);
    paced.clock->deliver();
    paced.clock->deliver(250'000'000);
    paced.clock->deliver();
    const std::vector<qint64> expected { 16'666'667, 283'333'334, 300'000'001 };
    QCOMPARE(paced.ticks, expected);
}

void FrameTimerTest::followsARateChange()
{
    // The tick waited for moves to a period of the new rate after the last one.
    Paced paced(60);
    paced.clock->deliver();
    paced.clock->changeRate(144); // the window moved to a faster screen
    QCOMPARE(paced.clock->wake, std::optional<qint64> { 16'666'667 + 13'888'889 });
    paced.clock->deliver();
    paced.clock->deliver();
    const std::vector<qint64> expected { 16'666'667, 30'555'556, 44'444'445 };
    QCOMPARE(paced.ticks, expected);
    paced.clock->changeRate(165);
    paced.clock->deliver();
    QCOMPARE(paced.ticks.back(), 44'444'445 + 18'181'818);
}

void FrameTimerTest::stopsWhenDisabled()
{
    Paced paced(60);
    paced.clock->deliver();
    paced.timer.setEnabled(false);
    QVERIFY(!paced.clock->wake);
    paced.timer.setEnabled(true);
    QCOMPARE(paced.clock->wake, std::optional<qint64> { 16'666'667 * 2 });
}

void FrameTimerTest::followsTheScreenOfItsWindow()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QWidget window;
    window.resize(100, 100);
    SystemFrameClock clock(&window);
    QSignalSpy changes(&clock, &FrameClock::refreshRateChanged);
    window.show();
    QCOMPARE(clock.screen(), window.windowHandle()->screen());
    if (screens.size() < 2)
        QSKIP("one screen: the move to another needs the two-screen platform configuration");
    QScreen* other = screens.at(screens.indexOf(clock.screen()) == 0 ? 1 : 0);
    changes.clear();
    // Dragged across: the window stays shown and its platform window reports the new screen.
    // Qt 6.11's QWindow::setGeometry leaves the screen to that report, which arrives through the
    // window system's event queue, where 6.4 and 6.8 change it at once: the clock is looked at
    // as soon as the window has its new screen, whenever that is.
    window.move(other->geometry().center());
    QTRY_COMPARE(window.windowHandle()->screen(), other);
    QCOMPARE(clock.screen(), other);
    QVERIFY(!changes.isEmpty());
    QCOMPARE(clock.refreshRate(), other->refreshRate());
}

QTEST_MAIN(FrameTimerTest)
#include "tst_frametimer.moc"
