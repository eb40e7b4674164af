// SPDX-License-Identifier: MIT
#include "widgets/framewidget.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <algorithm>

using namespace tavendro;

namespace {

// The test screen panel at 96 dpi.
constexpr QSize kPanel(310, 130);
// Where the panel shows its own colour instead of the style's: its contents less 3 pixels.
constexpr QRect kInside(6, 23, 298, 101);
constexpr QRect kTitle(0, 1, 72, 16);

// A panel on screen, drawn once, as a user's window is before a change of theme.
struct ShownPanel {
    FrameWidget widget;

    explicit ShownPanel(const QString& title = QStringLiteral("Test Screen"),
        Qt::Alignment alignment = Qt::AlignLeft)
        : widget(title)
    {
        widget.setAlignment(alignment);
        widget.resize(kPanel);
        widget.show();
        QCoreApplication::processEvents();
    }
};

QImage grabbed(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The style's own rendering of the same group box.
QImage groupBox(
    const QString& title = QStringLiteral("Test Screen"), Qt::Alignment alignment = Qt::AlignLeft)
{
    QGroupBox box(title);
    box.setAlignment(alignment);
    box.resize(kPanel);
    box.setAutoFillBackground(true);
    return grabbed(box);
}

// In device pixels: a logical rectangle at the image's scale.
QRectF scaled(const QRect& rect, qreal ratio)
{
    return QRectF(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio);
}

// The first device pixel outside the panel's inside that differs from the style's, or an empty
// string. Fusion's border is laid out from its image and smoothed when scaled: the panel's must
// come out the same, to the last level, at any scale. One difference is kept: where a title
// crosses Fusion's translucent border, the panel has blended its glyphs over the border in its
// cached layer before laying that over its colour, and the style blends them over both at once,
// which rounds apart by a level at most, in the title's rectangle only.
QString firstDifference(const QImage& panel, const QImage& style,
    const QRect& panelInside = kInside, const QRect& titleOverBorder = {})
{
    if (panel.size() != style.size())
        return QStringLiteral("sizes differ");
    const qreal ratio = panel.devicePixelRatio();
    const QRectF inside = scaled(panelInside, ratio);
    const QRectF title = scaled(titleOverBorder, ratio);
    for (int y = 0; y < panel.height(); ++y) {
        for (int x = 0; x < panel.width(); ++x) {
            const QRectF pixel(x, y, 1, 1);
            if (inside.contains(pixel))
                continue;
            const QColor a = panel.pixelColor(x, y);
            const QColor b = style.pixelColor(x, y);
            const int allowed = title.intersects(pixel) ? 1 : 0;
            if (std::max({ std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                    std::abs(a.blue() - b.blue()) })
                > allowed) {
                return QStringLiteral("(%1, %2): %3 against %4")
                    .arg(x)
                    .arg(y)
                    .arg(a.name(), b.name());
            }
        }
    }
    return QString();
}

// The application's palette reaches its widgets through posted events, as on a desktop.
void setApplicationPalette(const QPalette& palette)
{
    QApplication::setPalette(palette);
    QCoreApplication::sendPostedEvents();
}

QPalette darkPalette()
{
    QPalette palette(QColor(40, 40, 44));
    palette.setColor(QPalette::WindowText, QColor(230, 230, 230));
    palette.setColor(QPalette::Window, QColor(40, 40, 44));
    return palette;
}

} // namespace

class FrameTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void drawsAsTheStyleAfterAChange_data();
    void drawsAsTheStyleAfterAChange();
    void drawsAsTheStyleWhereverItsTitle_data();
    void drawsAsTheStyleWhereverItsTitle();
    void titleTakesTheDarkPalette();
    void insideShowsTheColourSet();
};

void FrameTest::cleanup()
{
    setApplicationPalette(QPalette());
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

void FrameTest::drawsAsTheStyleAfterAChange_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("dark");

    QTest::newRow("as started") << "fusion" << false;
    QTest::newRow("after a switch to a dark palette") << "fusion" << true;
    QTest::newRow("after a switch to another style") << "windows" << false;
    QTest::newRow("another style with a dark palette") << "windows" << true;
}

void FrameTest::drawsAsTheStyleAfterAChange()
{
    QFETCH(QString, style);
    QFETCH(bool, dark);

    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    ShownPanel shown;
    FrameWidget& panel = shown.widget;
    if (style != QApplication::style()->name())
        QApplication::setStyle(QStyleFactory::create(style));
    if (dark)
        setApplicationPalette(darkPalette());
    const QString difference = firstDifference(grabbed(panel), groupBox());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void FrameTest::drawsAsTheStyleWhereverItsTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<Qt::Alignment>("alignment");
    QTest::addColumn<bool>("titleCrossesBorder");

    // Fusion centres such a title on the border line from Qt 6.8, and keeps the line out of the
    // title's upper half.
    QTest::newRow("title centred on the line")
        << "Test Screen" << Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter) << true;
    QTest::newRow("title on the right") << "Test Screen" << Qt::Alignment(Qt::AlignRight) << false;
    // The border rises to the top, where the title would be.
    QTest::newRow("no title") << QString() << Qt::Alignment(Qt::AlignLeft) << false;
}

void FrameTest::drawsAsTheStyleWhereverItsTitle()
{
    QFETCH(QString, title);
    QFETCH(Qt::Alignment, alignment);
    QFETCH(bool, titleCrossesBorder);

    ShownPanel shown(title, alignment);
    FrameWidget& panel = shown.widget;
    QStyleOptionGroupBox option;
    option.initFrom(&panel);
    option.text = title;
    option.textAlignment = alignment;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    // Where the panel shows its own colour: the style's contents less 3 pixels, as for its title.
    const QRect inside
        = panel.style()
              ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, &panel)
              .adjusted(3, 3, -3, -3);
    const QRect titleRect = titleCrossesBorder ? panel.style()->subControlRect(QStyle::CC_GroupBox,
                                                     &option, QStyle::SC_GroupBoxLabel, &panel)
                                               : QRect();
    const QString difference
        = firstDifference(grabbed(panel), groupBox(title, alignment), inside, titleRect);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void FrameTest::titleTakesTheDarkPalette()
{
    ShownPanel shown;
    FrameWidget& panel = shown.widget;
    setApplicationPalette(darkPalette());
    const QImage image = grabbed(panel);
    const qreal ratio = image.devicePixelRatio();
    // The title's glyphs come in the dark palette's light text, on its dark window colour.
    int lightest = 0;
    for (int y = qRound(kTitle.top() * ratio); y < qRound(kTitle.bottom() * ratio); ++y) {
        for (int x = 0; x < qRound(kTitle.right() * ratio); ++x)
            lightest = std::max(lightest, image.pixelColor(x, y).lightness());
    }
    QVERIFY2(lightest > 200, qPrintable(QString::number(lightest)));
    QCOMPARE(image.pixelColor(qRound((kTitle.right() + 20) * ratio), qRound(8 * ratio)),
        darkPalette().color(QPalette::Window));
}

void FrameTest::insideShowsTheColourSet()
{
    ShownPanel shown;
    FrameWidget& panel = shown.widget;
    panel.setBackColour(QColor(200, 10, 90));
    setApplicationPalette(darkPalette());
    const QImage image = grabbed(panel);
    const qreal ratio = image.devicePixelRatio();
    QCOMPARE(image.pixelColor(
                 qRound(kInside.center().x() * ratio), qRound(kInside.center().y() * ratio)),
        QColor(200, 10, 90));
    QCOMPARE(panel.backColour(), QColor(200, 10, 90));
}

QTEST_MAIN(FrameTest)
#include "tst_frame.moc"
