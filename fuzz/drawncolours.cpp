// SPDX-License-Identifier: MIT
#include "drawncolours.h"

#include "widgets/labelwidget.h"
#include "window/buildwindow.h"
#include "window/form1.h"

#include <QImage>
#include <QRegion>
#include <algorithm>

namespace tavendro::fuzz {

namespace {

// The centre of the part of image that differs from background: the inside of a glyph.
QColor insideOfInk(const QImage& image, QRgb background)
{
    int left = image.width();
    int right = -1;
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] != background) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = y;
            }
        }
    }
    if (right < 0)
        return QColor(background);
    return image.pixelColor((left + right) / 2, (top + bottom) / 2);
}

} // namespace

QColor drawnBannerForeground(Form1& form)
{
    auto& label = control<LabelWidget>(form.window(), "Label4");
    const QString caption = label.text();
    label.setCaption(QStringLiteral("\u2588"));
    const QImage shown = label.grab().toImage().convertToFormat(QImage::Format_RGB32);
    label.setCaption(caption);
    // The block sits in the first line; the bottom corner shows the background.
    return insideOfInk(shown, shown.pixel(0, shown.height() - 1));
}

QColor drawnPanelBackground(Form1& form)
{
    auto& panel = control<QWidget>(form.window(), "Frame2");
    const QPoint centre = panel.rect().center();
    QImage pixel(1, 1, QImage::Format_RGB32);
    panel.render(
        &pixel, QPoint(), QRegion(centre.x(), centre.y(), 1, 1), QWidget::DrawWindowBackground);
    return pixel.pixelColor(0, 0);
}

} // namespace tavendro::fuzz
