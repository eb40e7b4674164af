// SPDX-License-Identifier: MIT
#include "commandbuttonwidget.h"

#include "wrappedcaption.h"

namespace tavendro {

void CommandButtonWidget::paintEvent(QPaintEvent*)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    paintWrappedCaption(*this, option,
        { .control = QStyle::CE_PushButton,
            .contents = QStyle::SE_PushButtonContents,
            .alignment = Qt::AlignCenter,
            .role = QPalette::ButtonText });
}

} // namespace tavendro
