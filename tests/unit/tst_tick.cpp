// SPDX-License-Identifier: MIT
#include "animation/tick.h"
#include "formfixture.h"
#include "widgets/labelwidget.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTest>

using namespace tavendro;
using namespace tavendro::test;

namespace {

enum class Mode { None, Left, Right, Alternate };

void select(Form1& form, Mode mode)
{
    const char* names[] = { nullptr, "Option1", "Option2", "Option3" };
    if (mode == Mode::None) {
        // An exclusive group cannot be cleared one button at a time.
        for (const char* name : { "Option1", "Option2", "Option3" }) {
            auto& option = control<QRadioButton>(form.window(), name);
            option.setAutoExclusive(false);
            option.setChecked(false);
            option.setAutoExclusive(true);
        }
        return;
    }
    control<QRadioButton>(form.window(), names[static_cast<int>(mode)]).click();
}

QColor panelMiddle(Form1& form)
{
    const QImage panel = control<QWidget>(form.window(), "Frame2").grab().toImage();
    return panel.pixelColor(panel.width() / 2, panel.height() / 2);
}

} // namespace

Q_DECLARE_METATYPE(Mode)

class TickTest : public QObject {
    Q_OBJECT

private slots:
    void motion_data();
    void motion();
    void longRunStaysInBounds_data();
    void longRunStaysInBounds();
    void alternateFromStartSwingsBetweenItsTurns();
    void textColourCycles_data();
    void textColourCycles();
    void autoChangePaintsPanelAndBannerAlike();
    void withoutAutoChangeBackgroundStays();
    void withoutDirectionBannerStaysButColourChanges();
    void switchingModesContinuesFromWhereBannerStands();
};

void TickTest::motion_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<float>("start");
    QTest::addColumn<int>("headingLeft");
    QTest::addColumn<QList<float>>("expected");

    QTest::newRow("left from the start wraps to the right edge in one tick")
        << Mode::Left << -1125.0f << 0 << QList<float> { 4650, 4550, 4450 };
    QTest::newRow("left reaching exactly minus the width stays, then wraps")
        << Mode::Left << -1085.0f << 0 << QList<float> { -1185, 4650 };
    QTest::newRow("left through the middle")
        << Mode::Left << 200.0f << 0 << QList<float> { 100, 0, -100 };
    QTest::newRow("right reaching exactly the panel width stays, then restarts")
        << Mode::Right << 4550.0f << 0 << QList<float> { 4650, -1125, -1025 };
    QTest::newRow("right restarts at the start position, not at minus the width")
        << Mode::Right << 4600.0f << 0 << QList<float> { -1125, -1025 };
    QTest::newRow("alternate from 3375 heading right turns after 3475")
        << Mode::Alternate << 3375.0f << 0 << QList<float> { 3475, 3375, 3275, 3175 };
    QTest::newRow("alternate heading left turns after passing below 0")
        << Mode::Alternate << 175.0f << 1 << QList<float> { 75, -25, 75, 175 };
    QTest::newRow("alternate exactly at the turn point keeps its heading")
        << Mode::Alternate << 3465.0f << 0 << QList<float> { 3565, 3465 };
    QTest::newRow("alternate exactly at 0 heading left keeps going left")
        << Mode::Alternate << 0.0f << 1 << QList<float> { -100, 0 };
    QTest::newRow("alternate beyond the right edge turns back before wrapping")
        << Mode::Alternate << 4700.0f << 0 << QList<float> { 4600, 4500 };
    QTest::newRow("alternate from far left heads right and never wraps")
        << Mode::Alternate << -1125.0f << 1 << QList<float> { -1025, -925 };
    QTest::newRow("fractional positions are kept, not rounded to pixels")
        << Mode::Right << 0.25f << 0 << QList<float> { 100.25f, 200.25f };
}

void TickTest::motion()
{
    QFETCH(Mode, mode);
    QFETCH(float, start);
    QFETCH(int, headingLeft);
    QFETCH(QList<float>, expected);

    auto form = makeForm();
    select(*form, mode);
    form->Label4.setLeft(start);
    form->state.HeadingLeft = static_cast<std::int16_t>(headingLeft);
    for (qsizetype tick = 0; tick < expected.size(); ++tick) {
        Timer1_Timer(*form);
        QVERIFY2(form->Label4.left() == expected[tick],
            qPrintable(QStringLiteral("tick %1: %2, expected %3")
                    .arg(tick + 1)
                    .arg(form->Label4.left())
                    .arg(expected[tick])));
    }
}

void TickTest::longRunStaysInBounds_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<float>("lowest");
    QTest::addColumn<float>("highest");
    QTest::addColumn<float>("reachedLowest");
    QTest::addColumn<float>("reachedHighest");

    // Bounds: Left may stand at -1185 before wrapping to 4650; Right may stand at 4650 before
    // restarting at -1125. Reached: the extremes of the 100-twip steps from -1125.
    QTest::newRow("left") << Mode::Left << -1185.0f << 4650.0f << -1150.0f << 4650.0f;
    QTest::newRow("right") << Mode::Right << -1125.0f << 4650.0f << -1125.0f << 4575.0f;
    QTest::newRow("alternate") << Mode::Alternate << -1125.0f << 3475.0f << -1125.0f << 3475.0f;
}

void TickTest::longRunStaysInBounds()
{
    QFETCH(Mode, mode);
    QFETCH(float, lowest);
    QFETCH(float, highest);
    QFETCH(float, reachedLowest);
    QFETCH(float, reachedHighest);

    auto form = makeForm();
    select(*form, mode);
    float seenLowest = form->Label4.left();
    float seenHighest = seenLowest;
    for (int tick = 0; tick < 100'000; ++tick) {
        Timer1_Timer(*form);
        const float left = form->Label4.left();
        QVERIFY2(left >= lowest && left <= highest,
            qPrintable(QStringLiteral("tick %1 at %2").arg(tick + 1).arg(left)));
        QVERIFY(form->state.HeadingLeft == 0 || form->state.HeadingLeft == 1);
        seenLowest = std::min(seenLowest, left);
        seenHighest = std::max(seenHighest, left);
    }
    // Positions stay exact over the whole run: no drift off the 100-twip steps.
    QCOMPARE(seenLowest, reachedLowest);
    QCOMPARE(seenHighest, reachedHighest);
}

void TickTest::alternateFromStartSwingsBetweenItsTurns()
{
    auto form = makeForm();
    select(*form, Mode::Alternate);
    // 46 ticks right take the banner from -1125 to 3475; from then on it only swings.
    for (int tick = 0; tick < 46; ++tick)
        Timer1_Timer(*form);
    QCOMPARE(form->Label4.left(), 3475.0f);
    float lowest = 3475;
    float highest = -1125;
    for (int tick = 0; tick < 100'000; ++tick) {
        Timer1_Timer(*form);
        lowest = std::min(lowest, form->Label4.left());
        highest = std::max(highest, form->Label4.left());
    }
    QCOMPARE(lowest, -25.0f);
    QCOMPARE(highest, 3475.0f);
}

void TickTest::textColourCycles_data()
{
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("expectedRed");
    QTest::addColumn<int>("expectedGreen");
    QTest::addColumn<int>("expectedBlue");

    QTest::newRow("one tick adds one to each") << 10 << 20 << 30 << 1 << 11 << 21 << 31;
    QTest::newRow("a counter at 255 shows 0") << 255 << 254 << 0 << 1 << 0 << 255 << 1;
    QTest::newRow("a full cycle of 256 ticks returns") << 7 << 8 << 9 << 256 << 7 << 8 << 9;
    QTest::newRow("the three stay in step") << 200 << 100 << 0 << 60 << 4 << 160 << 60;
}

void TickTest::textColourCycles()
{
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(int, ticks);
    QFETCH(int, expectedRed);
    QFETCH(int, expectedGreen);
    QFETCH(int, expectedBlue);

    auto form = makeForm();
    form->state.ForeRed = red;
    form->state.ForeGreen = green;
    form->state.ForeBlue = blue;
    for (int tick = 0; tick < ticks; ++tick)
        Timer1_Timer(*form);
    QCOMPARE(form->state.ForeRed, expectedRed);
    QCOMPARE(form->state.ForeGreen, expectedGreen);
    QCOMPARE(form->state.ForeBlue, expectedBlue);

    // The banner draws its text in that colour: the middle of a full block glyph.
    form->Label4.setCaption(QStringLiteral("\u2588\u2588"));
    const QImage shown = control<LabelWidget>(form->window(), "Label4").grab().toImage();
    QCOMPARE(shown.pixelColor(4, 6), QColor(expectedRed, expectedGreen, expectedBlue));
}

void TickTest::autoChangePaintsPanelAndBannerAlike()
{
    // Start-up draws the first three; then 0.0 gives 0, 0.5 gives 127, just below 1 gives 254.
    auto form = makeForm({ 0.1f, 0.2f, 0.3f, 0.0f, 0.5f, 0.99999994f });
    control<QCheckBox>(form->window(), "Check1").setChecked(true);

    Timer1_Timer(*form);
    QCOMPARE(form->Frame2.backColor(), ComposeColour(0, 127, 254));
    QCOMPARE(form->state.BackRed, 0);
    QCOMPARE(form->state.BackGreen, 127);
    QCOMPARE(form->state.BackBlue, 254);
    QVERIFY(nearColour(panelMiddle(*form), QColor(0, 127, 254)));

    Timer1_Timer(*form);
    QCOMPARE(form->Frame2.backColor(), ComposeColour(25, 51, 76));

    // The banner shows the panel's colour.
    form->Label4.setCaption(QString());
    const QImage banner = control<LabelWidget>(form->window(), "Label4").grab().toImage();
    QCOMPARE(banner.pixelColor(0, 0), QColor(25, 51, 76));
}

void TickTest::withoutAutoChangeBackgroundStays()
{
    auto form = makeForm({ 0.9f });
    form->Frame2.setBackColor(ComposeColour(1, 2, 3));
    form->Label4.setBackColor(ComposeColour(1, 2, 3));
    for (int tick = 0; tick < 5; ++tick)
        Timer1_Timer(*form);
    QCOMPARE(form->Frame2.backColor(), ComposeColour(1, 2, 3));
    form->Label4.setCaption(QString());
    const QImage banner = control<LabelWidget>(form->window(), "Label4").grab().toImage();
    QCOMPARE(banner.pixelColor(0, 0), QColor(1, 2, 3));
}

void TickTest::withoutDirectionBannerStaysButColourChanges()
{
    auto form = makeForm();
    const int red = form->state.ForeRed;
    for (int tick = 0; tick < 3; ++tick)
        Timer1_Timer(*form);
    QCOMPARE(form->Label4.left(), -1125.0f);
    QCOMPARE(form->state.ForeRed, (red + 3) % 256);
}

void TickTest::switchingModesContinuesFromWhereBannerStands()
{
    auto form = makeForm();
    select(*form, Mode::Alternate);
    form->Label4.setLeft(3475);
    Timer1_Timer(*form); // turns left: 3375
    QCOMPARE(form->state.HeadingLeft, std::int16_t { 1 });

    select(*form, Mode::Right);
    Timer1_Timer(*form);
    QCOMPARE(form->Label4.left(), 3475.0f);

    select(*form, Mode::None);
    Timer1_Timer(*form);
    QCOMPARE(form->Label4.left(), 3475.0f);

    // Alternate resumes its last heading, left, from where Right left the banner.
    select(*form, Mode::Alternate);
    Timer1_Timer(*form);
    QCOMPARE(form->Label4.left(), 3375.0f);
}

QTEST_MAIN(TickTest)
#include "tst_tick.moc"
