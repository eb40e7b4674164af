// SPDX-License-Identifier: MIT
#include "checkboxwidget.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace tavendro {

void CheckBoxWidget::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    option.state &= ~QStyle::State_HasFocus; // the focus frame goes round the caption instead
    painter.drawControl(QStyle::CE_CheckBox, option);

    QRect contents = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    contents.setRight(rect().right());
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
    painter.drawItemText(
        contents, flags, option.palette, isEnabled(), caption, QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = painter.boundingRect(contents, flags, caption).adjusted(-1, 0, 1, 0);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

} // namespace tavendro
