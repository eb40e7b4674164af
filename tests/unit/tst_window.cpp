// SPDX-License-Identifier: MIT
#include "formfixture.h"
#include "layoutrows.h"
#include "widgets/frametimer.h"
#include "widgets/labelwidget.h"
#include "widgets/qt/qtrules.h"
#include "widgets/textbox/textboxwidget.h"
#include "window/colourconversion.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHash>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleHints>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTest>

using namespace tavendro;
using namespace tavendro::test;
using namespace Qt::StringLiterals;

namespace {

double expectedScale()
{
    return qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
}

QRect devicePixels(const QWidget& widget)
{
    const qreal ratio = widget.devicePixelRatioF();
    const QRect r = widget.geometry();
    return QRect(qRound(r.x() * ratio), qRound(r.y() * ratio), qRound(r.width() * ratio),
        qRound(r.height() * ratio));
}

} // namespace

class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void startUpState();
    void startUpDrawsForeCountersInOrder();
    void bannerFollowsTheMessage();
    void editingTheMessageLeavesTheBannerAlone();
    void geometry_data();
    void geometry();
    void windowCaptionAndClientArea();
    void tabOrder();
    void leftReadsBackExactly_data();
    void leftReadsBackExactly();
    void panelClipsTheBanner();
    void everyCaptionFitsItsControl_data();
    void everyCaptionFitsItsControl();
    void colourValueShowsAsItsColour_data();
    void colourValueShowsAsItsColour();
    void everyControlFollowsAThemeChange_data();
    void everyControlFollowsAThemeChange();
    void followsTheDesktopColourScheme_data();
    void followsTheDesktopColourScheme();
};

void WindowTest::startUpState()
{
    Form1 form(scriptedRandom({ 0.5f }));
    QCOMPARE(control<LabelWidget>(form.window(), "Label4").text(),
        QStringLiteral("Type your message here"));
    QCOMPARE(form.state.StartLeft, -1125.0f);
    QCOMPARE(form.Label4.left(), -1125.0f);
    QCOMPARE(form.Frame2.width(), 4650.0f);
    QCOMPARE(form.Label4.width(), 1185.0f);
    QVERIFY(control<FrameTimer>(form.window(), "Timer1").isEnabled());
    for (const char* option : { "Option1", "Option2", "Option3" })
        QVERIFY2(!control<QRadioButton>(form.window(), option).isChecked(), option);
    QCOMPARE(form.Check1.value(), 0);
    for (const char* box : { "Text1", "Text2", "Text3" })
        QCOMPARE(control<TextBoxWidget>(form.window(), box).text(), QStringLiteral("0"));
}

void WindowTest::startUpDrawsForeCountersInOrder()
{
    // The first three draws of the run, in the order red, green, blue; 255 is never drawn.
    Form1 form(scriptedRandom({ 0.0f, 0.5f, 0.99999994f }));
    QCOMPARE(form.state.ForeRed, 0);
    QCOMPARE(form.state.ForeGreen, 127);
    QCOMPARE(form.state.ForeBlue, 254);
}

void WindowTest::bannerFollowsTheMessage()
{
    auto form = makeForm();
    auto& message = control<TextBoxWidget>(form->window(), "Text4");
    const auto& banner = control<LabelWidget>(form->window(), "Label4");

    message.selectAll();
    QTest::keyClick(&message, Qt::Key_Delete);
    QCOMPARE(banner.text(), QString());

    QTest::keyClicks(&message, QStringLiteral("Hello, world"));
    QCOMPARE(banner.text(), QStringLiteral("Hello, world"));

    const QString huge(1'000'000, QLatin1Char('x'));
    QGuiApplication::clipboard()->setText(huge);
    message.selectAll();
    message.paste();
    QCOMPARE(message.text().size(), huge.size());
    QCOMPARE(banner.text(), huge);
}

void WindowTest::editingTheMessageLeavesTheBannerAlone()
{
    auto form = makeForm();
    const FormState before = form->state;
    QTest::keyClicks(&control<TextBoxWidget>(form->window(), "Text4"), QStringLiteral(" again"));
    QCOMPARE(form->Label4.left(), -1125.0f);
    QCOMPARE(form->state.ForeRed, before.ForeRed);
    QCOMPARE(form->state.ForeGreen, before.ForeGreen);
    QCOMPARE(form->state.ForeBlue, before.ForeBlue);
}

void WindowTest::geometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("pixelsAt96Dpi");

    // Twips divided by 15 by hand, inside each control's container.
    QTest::newRow("message box") << "Text4" << QRect(0, 213, 310, 46);
    QTest::newRow("direction frame") << "Frame3" << QRect(27, 132, 103, 79);
    QTest::newRow("alternate") << "Option3" << QRect(3, 54, 79, 19);
    QTest::newRow("right") << "Option2" << QRect(3, 33, 79, 22);
    QTest::newRow("left") << "Option1" << QRect(3, 15, 79, 19);
    QTest::newRow("auto change") << "Check1" << QRect(132, 186, 67, 25);
    QTest::newRow("test screen") << "Frame2" << QRect(0, 0, 310, 130);
    QTest::newRow("banner") << "Label4" << QRect(-75, 12, 79, 115);
    QTest::newRow("colour frame") << "Frame1" << QRect(201, 132, 109, 79);
    QTest::newRow("blue box") << "Text3" << QRect(39, 54, 67, 22);
    QTest::newRow("green box") << "Text2" << QRect(39, 33, 67, 22);
    QTest::newRow("red box") << "Text1" << QRect(39, 12, 67, 22);
    QTest::newRow("blue caption") << "Label3" << QRect(3, 54, 34, 22);
    QTest::newRow("green caption") << "Label2" << QRect(3, 33, 34, 22);
    QTest::newRow("red caption") << "Label1" << QRect(3, 12, 34, 22);
    QTest::newRow("button") << "Command1" << QRect(129, 132, 73, 52);
}

void WindowTest::geometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, pixelsAt96Dpi);

    auto form = makeForm();
    const QWidget& widget = control<QWidget>(form->window(), qPrintable(name));
    const double scale = expectedScale();
    const QRect expected(qRound(pixelsAt96Dpi.x() * scale), qRound(pixelsAt96Dpi.y() * scale),
        qRound(pixelsAt96Dpi.width() * scale), qRound(pixelsAt96Dpi.height() * scale));
    QCOMPARE(devicePixels(widget), expected);
}

void WindowTest::windowCaptionAndClientArea()
{
    auto form = makeForm();
    QCOMPARE(form->window().windowTitle(), QStringLiteral("Tavendro, version 1.0"));
    const double scale = expectedScale();
    QCOMPARE(form->window().size() * form->window().devicePixelRatioF(),
        QSize(qRound(312 * scale), qRound(260 * scale)));
}

// The focus chain of a window just built holds every control a user works, in the table's tab
// order, starting at the focused one.
void WindowTest::tabOrder()
{
    QStringList expected;
    for (const ControlRow* row : controlsOfKind(kTabKinds))
        expected << toQString(row->name);
    auto form = makeForm();
    QWidget& start = *form->window().focusWidget();
    QStringList order;
    QWidget* widget = &start;
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            order << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != &start);
    QCOMPARE(order, expected);
}

void WindowTest::leftReadsBackExactly_data()
{
    QTest::addColumn<float>("left");
    QTest::addColumn<int>("pixelX");

    QTest::newRow("start position") << -1125.0f << -75;
    QTest::newRow("between pixels") << -1025.0f << -68;
    QTest::newRow("a fraction of a twip") << 1234.5678f << 82;
    QTest::newRow("half a pixel rounds away from zero") << 7.5f << 1;
    QTest::newRow("beyond the right edge") << 4650.0f << 310;
}

void WindowTest::leftReadsBackExactly()
{
    QFETCH(float, left);
    QFETCH(int, pixelX);

    auto form = makeForm();
    form->Label4.setLeft(left);
    QCOMPARE(form->Label4.left(), left);
    QCOMPARE(control<LabelWidget>(form->window(), "Label4").x(), pixelX);
}

void WindowTest::panelClipsTheBanner()
{
    auto form = makeForm();
    form->Frame2.setBackColor(ComposeColour(0, 0, 255));
    form->Label4.setBackColor(ComposeColour(255, 0, 0));
    form->Label4.setCaption(QString());
    const QImage panel = control<QGroupBox>(form->window(), "Frame2").grab().toImage();
    const qreal ratio = panel.devicePixelRatio();
    // At -1125 twips only the banner's rightmost 60 twips, 4 pixels, lie inside the panel.
    const int y = qRound(60 * ratio);
    QCOMPARE(panel.pixelColor(0, y), QColor(Qt::red));
    QCOMPARE(panel.pixelColor(qRound(4 * ratio) - 1, y), QColor(Qt::red));
    QVERIFY(panel.pixelColor(qRound(4 * ratio), y) != QColor(Qt::red));
    QVERIFY(nearColour(panel.pixelColor(qRound(20 * ratio), y), Qt::blue));
}

void WindowTest::everyCaptionFitsItsControl_data()
{
    QTest::addColumn<QString>("name");

    // Every control that shows its text as a caption: a text box's text is its content, and the
    // banner's caption is the message.
    for (const ControlRow& row : controlTable()) {
        if (row.kind != ControlKind::TextBox && !row.text.empty())
            QTest::newRow(row.name.data()) << toQString(row.name);
    }
}

void WindowTest::everyCaptionFitsItsControl()
{
    QFETCH(QString, name);

    auto form = makeForm();
    QWidget& widget = control<QWidget>(form->window(), qPrintable(name));
    const QFontMetrics metrics = widget.fontMetrics();
    QStyle* style = widget.style();
    QString caption;
    QRect room;
    int flags = Qt::TextWordWrap;
    if (auto* frame = qobject_cast<QGroupBox*>(&widget)) {
        QStyleOptionGroupBox option;
        option.initFrom(frame);
        option.text = caption = frame->title();
        option.subControls = QStyle::SC_GroupBoxLabel;
        room = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
        room.setRight(frame->rect().right());
        flags = 0; // a frame's title stays on one line
    } else if (auto* label = qobject_cast<LabelWidget*>(&widget)) {
        caption = label->text();
        room = label->textBox();
        flags = 0;
    } else {
        auto* button = qobject_cast<QAbstractButton*>(&widget);
        QStyleOptionButton option;
        option.initFrom(button);
        caption = button->text();
        const auto element = qobject_cast<QPushButton*>(button) ? QStyle::SE_PushButtonContents
            : qobject_cast<QCheckBox*>(button)                  ? QStyle::SE_CheckBoxContents
                                                                : QStyle::SE_RadioButtonContents;
        room = style->subElementRect(element, &option, button);
        room.setRight(std::min(room.right(), button->rect().right()));
    }
    const QRect needed = metrics.boundingRect(room, flags | Qt::AlignLeft | Qt::AlignTop, caption);
    QVERIFY2(room.contains(needed),
        qPrintable(QStringLiteral("\"%1\" needs %2x%3, has %4x%5")
                .arg(caption)
                .arg(needed.width())
                .arg(needed.height())
                .arg(room.width())
                .arg(room.height())));
}

void WindowTest::colourValueShowsAsItsColour_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QColor>("shown");

    QTest::newRow("255 is pure red") << 255 << QColor(Qt::red);
    QTest::newRow("the second byte is green") << 65280 << QColor(Qt::green);
    QTest::newRow("the third byte is blue") << 16711680 << QColor(Qt::blue);
    QTest::newRow("mixed") << 1 + 512 + 196608 << QColor(1, 2, 3);
}

// The colour value keeps red in its lowest byte, where the toolkit's packed colours keep blue.
void WindowTest::colourValueShowsAsItsColour()
{
    QFETCH(int, value);
    QFETCH(QColor, shown);

    QCOMPARE(toQColor(value), shown);
    QCOMPARE(fromQColor(shown), value);
}

namespace {

// Every control of the table but the timer, which draws nothing. The names are the table's
// string literals, so each ends in a null.
const std::vector<const char*> kDrawnControls = [] {
    std::vector<const char*> names;
    for (const ControlRow& row : controlTable()) {
        if (row.kind != ControlKind::Timer)
            names.push_back(row.name.data());
    }
    return names;
}();

std::unique_ptr<Form1> shownForm()
{
    auto form = makeForm();
    form->window().show();
    QCoreApplication::processEvents();
    return form;
}

QHash<QString, QImage> drawnControls(Form1& form)
{
    QHash<QString, QImage> images;
    for (const char* name : kDrawnControls)
        images.insert(
            QString::fromLatin1(name), control<QWidget>(form.window(), name).grab().toImage());
    return images;
}

// A theme as a desktop applies it: a new application palette or style, delivered by events.
void applyTheme(const QString& style, bool dark)
{
    if (!style.isEmpty())
        QApplication::setStyle(style);
    if (dark) {
        QPalette palette(QColor(40, 40, 44));
        palette.setColor(QPalette::WindowText, QColor(230, 230, 230));
        palette.setColor(QPalette::Text, QColor(230, 230, 230));
        palette.setColor(QPalette::Base, QColor(20, 20, 22));
        palette.setColor(QPalette::Button, QColor(50, 50, 55));
        palette.setColor(QPalette::ButtonText, QColor(230, 230, 230));
        QApplication::setPalette(palette);
    }
    QCoreApplication::sendPostedEvents();
}

} // namespace

void WindowTest::everyControlFollowsAThemeChange_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("dark");

    QTest::newRow("a dark palette") << QString() << true;
    QTest::newRow("another style") << "Windows" << false;
    QTest::newRow("another style and a dark palette") << "Windows" << true;
}

void WindowTest::everyControlFollowsAThemeChange()
{
    QFETCH(QString, style);
    QFETCH(bool, dark);

    const QString startStyle = QApplication::style()->name();
    const QPalette startPalette = QApplication::palette();
    auto changed = shownForm();
    applyTheme(style, dark);
    const QHash<QString, QImage> afterChange = drawnControls(*changed);
    changed.reset();
    // The same window made under the new theme from the start.
    auto fresh = shownForm();
    const QHash<QString, QImage> madeThatWay = drawnControls(*fresh);
    fresh.reset();
    QApplication::setStyle(startStyle);
    QApplication::setPalette(startPalette);
    QCoreApplication::sendPostedEvents();
    for (const char* name : kDrawnControls)
        QVERIFY2(afterChange.value(name) == madeThatWay.value(name), name);
}

#if TAVENDRO_QT_HAS_COLOUR_SCHEME
Q_DECLARE_METATYPE(QList<Qt::ColorScheme>)

namespace {

const QColor kTyped(200, 30, 90);

// A shown form with a background typed into the colour boxes and applied with the button.
std::unique_ptr<Form1> shownFormWithTypedColour()
{
    auto form = shownForm();
    form->Text1.setText(QString::number(kTyped.red()));
    form->Text2.setText(QString::number(kTyped.green()));
    form->Text3.setText(QString::number(kTyped.blue()));
    control<QPushButton>(form->window(), "Command1").click();
    QCoreApplication::processEvents();
    return form;
}

// The desktop switching scheme as Qt reports it: the signal, then the queued slot, then the
// palette change that the slot posts to the window.
void switchScheme(Qt::ColorScheme scheme)
{
    QStyleHints& hints = *QGuiApplication::styleHints();
    hints.colorSchemeChanged(scheme);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
}

QColor centre(const QImage& image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// The share of an image's pixels near a colour.
double shareOf(const QImage& image, const QColor& colour)
{
    qsizetype near = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            near += nearColour(image.pixelColor(x, y), colour) ? 1 : 0;
    }
    return double(near) / (qsizetype(image.width()) * image.height());
}

} // namespace
#endif

void WindowTest::followsTheDesktopColourScheme_data()
{
#if TAVENDRO_QT_HAS_COLOUR_SCHEME
    QTest::addColumn<QList<Qt::ColorScheme>>("switches");
    QTest::addColumn<bool>("themeHasDark"); // the platform theme has a dark palette of its own
    QTest::addColumn<bool>("endsDark");

    using enum Qt::ColorScheme;
    QTest::newRow("to dark") << QList { Dark } << false << true;
    QTest::newRow("to dark and back to light") << QList { Dark, Light } << false << false;
    QTest::newRow("to dark and to a scheme the desktop no longer names")
        << QList { Dark, Unknown } << false << false;
    QTest::newRow("to dark twice") << QList { Dark, Dark } << false << true;
    QTest::newRow("to dark where the theme gives its own dark palette")
        << QList { Dark } << true << true;
#endif
}

// A switch of the desktop's scheme while the program runs repaints every control in the style's
// palette for the new scheme, as a start in that scheme would draw it, and leaves the typed
// background of the panel and the banner as it was.
void WindowTest::followsTheDesktopColourScheme()
{
#if !TAVENDRO_QT_HAS_COLOUR_SCHEME
    QSKIP("Qt before 6.5 reports no colour scheme (QStyleHints::colorScheme is new in 6.5): "
          "there is no switch to follow");
#else
    QFETCH(QList<Qt::ColorScheme>, switches);
    QFETCH(bool, themeHasDark);
    QFETCH(bool, endsDark);

    const QPalette startPalette = QApplication::palette();
    QPalette themeDark(QColor(40, 40, 44));
    themeDark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    themeDark.setColor(QPalette::Text, QColor(230, 230, 230));
    themeDark.setColor(QPalette::Base, QColor(20, 20, 22));

    auto form = shownFormWithTypedColour();
    const QHash<QString, QImage> light = drawnControls(*form);
    if (themeHasDark) {
        QApplication::setPalette(themeDark);
        QCoreApplication::sendPostedEvents();
    }
    for (const Qt::ColorScheme scheme : switches)
        switchScheme(scheme);
    const QPalette palette = QApplication::palette();
    const QHash<QString, QImage> after = drawnControls(*form);
    form.reset();
    // The same window made in the palette the switch left.
    auto fresh = shownFormWithTypedColour();
    const QHash<QString, QImage> madeThatWay = drawnControls(*fresh);
    fresh.reset();
    switchScheme(Qt::ColorScheme::Unknown);
    QApplication::setPalette(startPalette);
    QCoreApplication::sendPostedEvents();

    for (const char* name : kDrawnControls)
        QVERIFY2(after.value(name) == madeThatWay.value(name), name);
    // The panel's and the banner's insides keep the typed colour in either scheme.
    for (const QString& name : { u"Label4"_s, u"Frame2"_s })
        QVERIFY2(shareOf(after.value(name), kTyped) > 0.5, qPrintable(name));
    if (!endsDark) {
        for (const char* name : kDrawnControls)
            QVERIFY2(after.value(name) == light.value(name), name);
        return;
    }
    if (themeHasDark) {
        QCOMPARE(palette, themeDark.resolve(palette));
        return;
    }
    // Fusion's dark palette, as Qt 6.5 to 6.11 build it.
    QCOMPARE(palette.color(QPalette::Window), QColor(50, 50, 50));
    QCOMPARE(palette.color(QPalette::WindowText), QColor(240, 240, 240));
    QCOMPARE(palette.color(QPalette::Base), QColor(50, 50, 50).darker(140));
    QCOMPARE(palette.color(QPalette::ButtonText), QColor(240, 240, 240));
    QCOMPARE(centre(after.value(u"Text1"_s)).rgb(), palette.color(QPalette::Base).rgb());
    QVERIFY(centre(after.value(u"Command1"_s)).lightness() < 100);
    for (const char* name : kDrawnControls) {
        // The banner draws only its own colours.
        if (qstrcmp(name, "Label4") != 0)
            QVERIFY2(after.value(name) != light.value(name), name);
    }
#endif
}

QTEST_MAIN(WindowTest)
#include "tst_window.moc"
