// SPDX-License-Identifier: MIT
#pragma once

#include <QPainter>
#include <QRect>
#include <algorithm>
#include <cmath>

namespace tavendro {

// Qt's raster engine hands any fill of 96 or more spans (rows, or pieces of rows) to a pool of
// threads and waits for them. For a panel of this size, starting and waking those threads costs
// more than the fill itself, and it costs on every frame. Painting in strips of fewer device rows
// keeps the work on this thread; the pixels are the same.
template <typename Paint> void forEachStrip(const QRect& area, qreal devicePixelRatio, Paint paint)
{
    // Two spans a row at most (a border's left and right edges) stay under the pool's threshold.
    constexpr int kDeviceRows = 40;
    const int rows = std::max(1, static_cast<int>(std::floor(kDeviceRows / devicePixelRatio)));
    for (int top = area.top(); top <= area.bottom(); top += rows)
        paint(QRect(area.left(), top, area.width(), std::min(rows, area.bottom() - top + 1)));
}

// Fills the rectangle with the colour in strips.
inline void fillInStrips(QPainter& painter, const QRect& area, const QColor& colour)
{
    forEachStrip(area, painter.device()->devicePixelRatio(),
        [&](const QRect& strip) { painter.fillRect(strip, colour); });
}

// Runs a drawing that may cover the whole area once a strip, clipped to it: for drawings made
// once, such as a border drawn into a pixmap.
template <typename Draw> void drawInStrips(QPainter& painter, const QRect& area, Draw draw)
{
    forEachStrip(area, painter.device()->devicePixelRatio(), [&](const QRect& strip) {
        painter.save();
        painter.setClipRect(strip, Qt::IntersectClip);
        draw();
        painter.restore();
    });
}

} // namespace tavendro
