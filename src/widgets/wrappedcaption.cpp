// SPDX-License-Identifier: MIT
#include "wrappedcaption.h"

#include <QAbstractButton>
#include <QStylePainter>

namespace tavendro {

void paintWrappedCaption(
    QAbstractButton& button, QStyleOptionButton option, const CaptionPlace& place)
{
    QStylePainter painter(&button);
    const QString caption = option.text;
    option.text.clear();
    if (place.besideIndicator)
        option.state &= ~QStyle::State_HasFocus;
    painter.drawControl(place.control, option);

    QRect contents = button.style()->subElementRect(place.contents, &option, &button);
    if (place.besideIndicator)
        contents.setRight(button.rect().right());
    const int flags = static_cast<int>(place.alignment) | Qt::TextWordWrap;
    painter.drawItemText(contents, flags, option.palette, button.isEnabled(), caption, place.role);
    if (place.besideIndicator && button.hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(&button);
        focus.rect = painter.boundingRect(contents, flags, caption).adjusted(-1, 0, 1, 0);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

} // namespace tavendro
