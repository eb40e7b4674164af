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
template <typename Paint> void paintInStrips(QPainter& painter, const QRect& area, Paint paint)
{
    // Two spans a row at most (a border's left and right edges) stay under the pool's threshold.
    constexpr int kDeviceRows = 40;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    const int rows = std::max(1, static_cast<int>(std::floor(kDeviceRows / ratio)));
    for (int top = area.top(); top <= area.bottom(); top += rows) {
        const QRect strip(area.left(), top, area.width(), std::min(rows, area.bottom() - top + 1));
        painter.save();
        painter.setClipRect(strip, Qt::IntersectClip);
        paint(strip);
        painter.restore();
    }
}

} // namespace tavendro
