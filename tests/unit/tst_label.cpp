// SPDX-License-Identifier: MIT
#include "filler.h"
#include "widgets/labelwidget.h"

#include <QPainter>
#include <QTest>
#include <QVector3D>
#include <algorithm>

using namespace tavendro;

namespace {

// The banner's box at 96 dpi: 1185 x 1725 twips.
constexpr QSize kBannerBox(79, 115);

// Prose in short words, so that a caption wraps at word boundaries.
QString words(qsizetype length)
{
    return test::filler(length, u"The quick brown fox jumps over the lazy dog. ");
}

QImage grabbed(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The label's colours, or the palette's where a colour is invalid.
struct Colours {
    QColor fore;
    QColor back;
};

struct Banner {
    LabelWidget widget;

    Banner(const QString& caption, Qt::Alignment alignment = Qt::AlignLeft, Colours colours = {},
        bool framed = false)
    {
        widget.resize(kBannerBox);
        widget.setAlignment(alignment | Qt::AlignTop);
        if (framed)
            widget.setFrameStyle(QFrame::Box | QFrame::Plain);
        if (colours.back.isValid())
            widget.setBackColour(colours.back);
        if (colours.fore.isValid())
            widget.setForeColour(colours.fore);
        widget.setCaption(caption);
    }

    QImage draw() { return grabbed(widget); }

    // What the toolkit's own word-wrapped label shows for the same caption, box and colours.
    QImage label(Colours colours = {})
    {
        QLabel label;
        label.resize(widget.size());
        label.setFont(widget.font());
        label.setFrameStyle(widget.frameStyle());
        label.setTextFormat(Qt::PlainText);
        label.setWordWrap(true);
        label.setAlignment(widget.alignment());
        label.setAutoFillBackground(true);
        QPalette palette = label.palette();
        if (colours.back.isValid())
            palette.setColor(QPalette::Window, colours.back);
        if (colours.fore.isValid())
            palette.setColor(QPalette::WindowText, colours.fore);
        label.setPalette(palette);
        label.setText(widget.text());
        return grabbed(label);
    }
};

// Some pixel is neither grey nor a mix of the two colours: a colour glyph was drawn.
bool hasColourOutside(const QImage& image, QColor fore, QColor back)
{
    const auto onTheLine = [&](QColor pixel) {
        // Distance from the segment between the two colours, in RGB.
        const QVector3D from(back.red(), back.green(), back.blue());
        const QVector3D to(fore.red(), fore.green(), fore.blue());
        const QVector3D point(pixel.red(), pixel.green(), pixel.blue());
        const QVector3D along = to - from;
        const float t = std::clamp(
            QVector3D::dotProduct(point - from, along) / along.lengthSquared(), 0.0f, 1.0f);
        return (from + t * along - point).length() < 24.0f;
    };
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!onTheLine(image.pixelColor(x, y)))
                return true;
        }
    }
    return false;
}

} // namespace

class LabelTest : public QObject {
    Q_OBJECT

private slots:
    void drawsAsAWordWrappedLabel_data();
    void drawsAsAWordWrappedLabel();
    void aWordWiderThanTheBoxBreaksWhereItMust();
    void hugeCaptionShowsTheSameAsItsStart_data();
    void hugeCaptionShowsTheSameAsItsStart();
    void newCaptionReplacesTheOld();
    void colourChangeRepaintsTheText();
};

void LabelTest::drawsAsAWordWrappedLabel_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("framed");
    QTest::addColumn<QColor>("fore");
    QTest::addColumn<bool>("colourGlyphs");

    const int left = Qt::AlignLeft;
    const int right = Qt::AlignRight;
    const QColor palette;
    const QColor blue(20, 40, 200);
    QTest::newRow("one short line") << "Hello" << left << false << palette << false;
    QTest::newRow("wrapped at word boundaries") << words(60) << left << false << blue << false;
    QTest::newRow("more lines than the box holds are clipped")
        << words(400) << left << false << palette << false;
    QTest::newRow("accented letters")
        << QStringLiteral("Ça été déjà une naïve façade") << left << false << blue << false;
    QTest::newRow("combining marks")
        << QStringLiteral("e\u0301 a\u0308 o\u0323\u0302 n\u0303o x\u0336y") << left << false
        << palette << false;
    QTest::newRow("Hebrew aligns right by its direction")
        << QStringLiteral("שלום עולם זה טקסט ארוך מאוד") << left << false << blue << false;
    QTest::newRow("Arabic aligns right by its direction")
        << QStringLiteral("مرحبا بالعالم هذا نص طويل") << left << false << palette << false;
    QTest::newRow("right-aligned Hebrew goes to the left")
        << QStringLiteral("שלום עולם זה טקסט") << right << false << palette << false;
    QTest::newRow("left to right with right to left inside")
        << QStringLiteral("Hello שלום world עולם end") << left << false << palette << false;
    QTest::newRow("right to left with left to right inside")
        << QStringLiteral("שלום Hello עולם world") << left << false << palette << false;
    QTest::newRow("right to left with spaces where lines break")
        << QStringLiteral("שלום   עולם   זה   טקסט   ארוך") << left << false << palette << false;
    QTest::newRow("right to left with spaces before line feeds")
        << QStringLiteral("שלום \nעולם  \nזה   \nטקסט") << left << false << palette << false;
    QTest::newRow("Devanagari") << QStringLiteral("नमस्ते दुनिया क्षत्रिय नमस्ते") << left << false << blue
                                << false;
    QTest::newRow("CJK through font fallback")
        << QStringLiteral("你好世界这是一段很长的中文文本 mixed 你好") << left << false << blue
        << false;
    QTest::newRow("colour emoji keep their colours")
        << QStringLiteral("🌈🚀 a 😀 b 🎉") << left << false << blue << true;
    QTest::newRow("zero-width-joiner sequences")
        << QStringLiteral("👨‍👩‍👧 👩🏽‍💻 🏳️‍🌈") << left << false
        << palette << true;
    QTest::newRow("a tab is expanded")
        << "one\ttwo\tthree four" << left << false << palette << false;
    QTest::newRow("a tab in right-aligned text is a space")
        << "one\ttwo" << right << false << palette << false;
    QTest::newRow("a tab in right-to-left text is expanded")
        << QStringLiteral("שלום\tעולם") << left << false << palette << false;
    QTest::newRow("a carriage return is a space")
        << "one\rtwo\r\nthree" << left << false << blue << false;
    QTest::newRow("line feeds break lines") << "one\ntwo\nthree" << left << false << blue << false;
    QTest::newRow("right-justified") << "Green" << right << false << palette << false;
    QTest::newRow("a framed label keeps its indent") << "Red" << right << true << palette << false;
    QTest::newRow("empty") << "" << left << false << palette << false;
}

void LabelTest::drawsAsAWordWrappedLabel()
{
    QFETCH(QString, caption);
    QFETCH(int, alignment);
    QFETCH(bool, framed);
    QFETCH(QColor, fore);
    QFETCH(bool, colourGlyphs);

    const Colours colours { fore, fore.isValid() ? QColor(250, 240, 200) : QColor() };
    Banner banner(caption, Qt::Alignment(alignment), colours, framed);
    const QImage label = banner.label(colours);
    QCOMPARE(banner.draw(), label);
    // The comparison proves nothing about colour glyphs if the fonts show none.
    if (colourGlyphs) {
        const QPalette palette = banner.widget.palette();
        QVERIFY2(
            hasColourOutside(label, fore.isValid() ? fore : palette.color(QPalette::WindowText),
                colours.back.isValid() ? colours.back : palette.color(QPalette::Window)),
            "no colour emoji font: scripts/deps.sh test installs one");
    }
}

void LabelTest::aWordWiderThanTheBoxBreaksWhereItMust()
{
    // The one difference from a label, which would cut the word off at the box's edge.
    const QString word(40, u'W');
    Banner banner(word);
    QImage broken(banner.draw().size(), QImage::Format_RGB32);
    broken.setDevicePixelRatio(banner.widget.devicePixelRatioF());
    broken.fill(banner.widget.palette().color(QPalette::Window));
    QPainter painter(&broken);
    painter.setFont(banner.widget.font());
    painter.drawText(banner.widget.contentsRect(), Qt::TextWrapAnywhere | Qt::AlignTop, word);
    painter.end();
    QCOMPARE(banner.draw(), broken);
    QVERIFY(banner.draw() != banner.label());
}

void LabelTest::hugeCaptionShowsTheSameAsItsStart_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<qsizetype>("length");

    QTest::newRow("ten million characters of words") << words(300) << qsizetype { 10'000'000 };
    QTest::newRow("ten million characters of one word")
        << QString(300, u'm') << qsizetype { 10'000'000 };
}

void LabelTest::hugeCaptionShowsTheSameAsItsStart()
{
    QFETCH(QString, start);
    QFETCH(qsizetype, length);

    QString huge = start;
    huge += QString(length - start.size(), start.back());
    Banner whole(huge);
    Banner beginning(start);
    QCOMPARE(whole.widget.text().size(), length);
    QCOMPARE(whole.draw(), beginning.draw());
}

void LabelTest::newCaptionReplacesTheOld()
{
    Banner banner(QStringLiteral("first"));
    const QImage first = banner.draw();
    banner.widget.setCaption(QStringLiteral("second"));
    QVERIFY(banner.draw() != first);
    QCOMPARE(banner.draw(), banner.label());
}

void LabelTest::colourChangeRepaintsTheText()
{
    Banner banner(QStringLiteral("\u2588"));
    banner.widget.setForeColour(QColor(10, 200, 30));
    banner.widget.setBackColour(QColor(1, 2, 3));
    const QImage image = banner.draw();
    QCOMPARE(image.pixelColor(4, 6), QColor(10, 200, 30));
    QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1), QColor(1, 2, 3));
}

QTEST_MAIN(LabelTest)
#include "tst_label.moc"
