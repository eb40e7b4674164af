// SPDX-License-Identifier: MIT
#include "widgets/framewidget.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <algorithm>

using namespace tavendro;

namespace {

// The test screen panel at 96 dpi.
constexpr QSize kPanel(310, 130);
// Where the panel shows its own colour instead of the style's: its contents less 3 pixels.
constexpr QRect kInside(6, 23, 298, 101);
// The corner tiles of Fusion's border image, whose rounded corners are drawn as whole pixels.
constexpr int kCornerTile = 6;
constexpr int kCornerTolerance = 24;
// The style blends a premultiplied image where this code blends a colour: a level apart at most.
constexpr int kBlendTolerance = 1;
// Fusion's border line and the rows of the title.
constexpr int kBorderTop = 18;
constexpr QRect kTitle(0, 1, 72, 16);

// A panel on screen, drawn once, as a user's window is before a change of theme.
struct ShownPanel {
    FrameWidget widget { QStringLiteral("Test Screen") };

    ShownPanel()
    {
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
QImage groupBox()
{
    QGroupBox box(QStringLiteral("Test Screen"));
    box.resize(kPanel);
    box.setAutoFillBackground(true);
    return grabbed(box);
}

int difference(QColor a, QColor b)
{
    return std::max({ std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
        std::abs(a.blue() - b.blue()) });
}

bool inCornerTile(int x, int y)
{
    const bool side = x < kCornerTile || x >= kPanel.width() - kCornerTile;
    const bool end = (y >= kBorderTop - 1 && y < kBorderTop - 1 + kCornerTile)
        || y >= kPanel.height() - kCornerTile;
    return side && end;
}

// The first pixel outside the panel's inside that differs from the style's, or an empty string.
QString firstDifference(const QImage& panel, const QImage& style)
{
    for (int y = 0; y < panel.height(); ++y) {
        for (int x = 0; x < panel.width(); ++x) {
            if (kInside.contains(x, y))
                continue;
            const int allowed = inCornerTile(x, y) ? kCornerTolerance : kBlendTolerance;
            if (difference(panel.pixelColor(x, y), style.pixelColor(x, y)) > allowed) {
                return QStringLiteral("(%1, %2): %3 against %4")
                    .arg(x)
                    .arg(y)
                    .arg(panel.pixelColor(x, y).name(), style.pixelColor(x, y).name());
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
