// SPDX-License-Identifier: MIT
#include "invariants.h"

#include "inputpaths.h"
#include "window/colourconversion.h"
#include "window/form1.h"
#include "window/widgets/labelwidget.h"

#include <QLineEdit>

namespace tavendro::fuzz {

namespace {

using namespace tavendro::test;

struct Bounds {
    float lowest;
    float highest;
};

// Where one tick can leave the banner, from anywhere in the overall range. Worked out by hand
// for the 4650-twip panel, the 1185-twip banner and its start at -1125.
constexpr Bounds kAnywhere { -1185.0f, 4650.0f };
constexpr Bounds kAfterLeft { -1185.0f, 4650.0f };
constexpr Bounds kAfterRight { -1125.0f, 4650.0f };
constexpr Bounds kAfterAlternate { -1085.0f, 4550.0f };

int direction(Form1& form)
{
    if (form.Option1.value())
        return 1;
    if (form.Option2.value())
        return 2;
    return form.Option3.value() ? 3 : 0;
}

QString outside(float left, Bounds bounds, const char* what)
{
    if (left >= bounds.lowest && left <= bounds.highest)
        return {};
    return QStringLiteral("banner Left %1 outside %2..%3 %4")
        .arg(left)
        .arg(bounds.lowest)
        .arg(bounds.highest)
        .arg(QLatin1String(what));
}

QString describe(const QColor& colour)
{
    return QStringLiteral("(%1, %2, %3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

} // namespace

void Invariants::before(Form1& form)
{
    for (int number = 1; number <= 3; ++number)
        m_boxes[number - 1] = box(form, number).text();
    m_left = form.Label4.left();
    m_direction = direction(form);
}

QString Invariants::brokenAfter(Form1& form, EventKind kind) const
{
    for (int number = 1; number <= 3; ++number) {
        const QString problem = digitStringProblem(box(form, number).text());
        if (!problem.isEmpty())
            return QStringLiteral("Text%1 %2").arg(number).arg(problem);
        if (kind == EventKind::DiscardedKey && box(form, number).text() != m_boxes[number - 1])
            return QStringLiteral("a discarded key changed Text%1 from %2 to %3")
                .arg(number)
                .arg(m_boxes[number - 1], box(form, number).text());
    }
    const auto* banner = form.window().findChild<LabelWidget*>(QStringLiteral("Label4"));
    if (banner->text() != form.Text4.text())
        return QStringLiteral("the banner does not show the message");
    if (form.state.HeadingLeft != 0 && form.state.HeadingLeft != 1)
        return QStringLiteral("HeadingLeft is %1").arg(form.state.HeadingLeft);
    if (QString problem = outside(form.Label4.left(), kAnywhere, "at all"); !problem.isEmpty())
        return problem;
    if (kind == EventKind::Tick)
        return brokenAfterTick(form);
    if (form.Label4.left() != m_left)
        return QStringLiteral("the banner moved without a tick");
    return kind == EventKind::Click ? brokenAfterClick(form) : QString();
}

QString Invariants::brokenAfterTick(Form1& form) const
{
    const FormState& state = form.state;
    for (const int counter : { state.ForeRed, state.ForeGreen, state.ForeBlue }) {
        if (counter < 0 || counter > 255)
            return QStringLiteral("a text-colour counter is %1").arg(counter);
    }
    const float left = form.Label4.left();
    QString moved;
    switch (m_direction) {
    case 0:
        if (left != m_left)
            moved = QStringLiteral("the banner moved with no direction selected");
        break;
    case 1:
        moved = outside(left, kAfterLeft, "after a tick to the left");
        break;
    case 2:
        moved = outside(left, kAfterRight, "after a tick to the right");
        break;
    default:
        moved = outside(left, kAfterAlternate, "after an alternating tick");
    }
    if (!moved.isEmpty())
        return moved;
    if (form.Check1.value() == 1) {
        const QColor panel = toQColor(form.Frame2.backColor());
        const QColor banner = drawnBannerBackground(form);
        if (panel != banner)
            return QStringLiteral("auto change painted the panel %1 but the banner %2")
                .arg(describe(panel), describe(banner));
        if (panel.red() > 254 || panel.green() > 254 || panel.blue() > 254)
            return QStringLiteral("a random background component is 255: %1").arg(describe(panel));
    }
    return {};
}

QString Invariants::brokenAfterClick(Form1& form) const
{
    const QColor asked(expectedComponent(box(form, 1).text()),
        expectedComponent(box(form, 2).text()), expectedComponent(box(form, 3).text()));
    const QColor panel = toQColor(form.Frame2.backColor());
    const QColor banner = drawnBannerBackground(form);
    if (panel != asked || banner != asked)
        return QStringLiteral("the boxes ask for %1 but the panel shows %2 and the banner %3")
            .arg(describe(asked), describe(panel), describe(banner));
    return {};
}

} // namespace tavendro::fuzz
