// SPDX-License-Identifier: MIT
#include "window/widgets/labelwidget.h"

#include <QPainter>
#include <QTest>

using namespace tavendro;

namespace {

// The banner's box at 96 dpi: 1185 x 1725 twips.
constexpr QSize kBannerBox(79, 115);

QString words(qsizetype length)
{
    static const QString sentence = QStringLiteral("The quick brown fox jumps over the lazy dog. ");
    QString text;
    text.reserve(length);
    while (text.size() < length)
        text += sentence;
    text.truncate(length);
    return text;
}

struct Banner {
    LabelWidget widget;

    explicit Banner(const QString& caption, Qt::Alignment alignment = Qt::AlignLeft)
    {
        widget.resize(kBannerBox);
        widget.setAlignment(alignment | Qt::AlignTop);
        widget.setBackColour(Qt::white);
        widget.setForeColour(Qt::black);
        widget.setCaption(caption);
    }

    QImage draw() { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // What the toolkit's own word-wrapped drawing shows for the same caption.
    QImage reference(int flags)
    {
        QImage image(widget.grab().size(), QImage::Format_RGB32);
        image.setDevicePixelRatio(widget.devicePixelRatioF());
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(widget.font());
        painter.setPen(Qt::black);
        painter.drawText(widget.contentsRect(), flags | Qt::AlignTop, widget.text());
        return image;
    }
};

} // namespace

class LabelTest : public QObject {
    Q_OBJECT

private slots:
    void drawsLikeWordWrappedText_data();
    void drawsLikeWordWrappedText();
    void hugeCaptionShowsTheSameAsItsStart_data();
    void hugeCaptionShowsTheSameAsItsStart();
    void newCaptionReplacesTheOld();
    void colourChangeRepaintsTheText();
};

void LabelTest::drawsLikeWordWrappedText_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("alignment");

    QTest::newRow("one short line") << "Hello" << int(Qt::TextWordWrap) << int(Qt::AlignLeft);
    QTest::newRow("wrapped at word boundaries")
        << words(60) << int(Qt::TextWordWrap) << int(Qt::AlignLeft);
    QTest::newRow("more lines than the box holds are clipped")
        << words(400) << int(Qt::TextWordWrap) << int(Qt::AlignLeft);
    QTest::newRow("a word wider than the box breaks where it must")
        << QString(40, u'W') << int(Qt::TextWrapAnywhere) << int(Qt::AlignLeft);
    QTest::newRow("line breaks in the caption")
        << "one\ntwo\nthree" << int(Qt::TextWordWrap) << int(Qt::AlignLeft);
    QTest::newRow("right-justified")
        << "Green" << int(Qt::TextWordWrap | Qt::AlignRight) << int(Qt::AlignRight);
    QTest::newRow("empty") << "" << int(Qt::TextWordWrap) << int(Qt::AlignLeft);
}

void LabelTest::drawsLikeWordWrappedText()
{
    QFETCH(QString, caption);
    QFETCH(int, flags);
    QFETCH(int, alignment);

    Banner banner(caption, Qt::Alignment(alignment));
    QCOMPARE(banner.draw(), banner.reference(flags));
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
    QCOMPARE(banner.draw(), banner.reference(Qt::TextWordWrap));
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
