// SPDX-License-Identifier: MIT
#include "checkboxwidget.h"

#include "wrappedcaption.h"

namespace tavendro {

void CheckBoxWidget::paintEvent(QPaintEvent*)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    paintWrappedCaption(*this, option,
        { .control = QStyle::CE_CheckBox,
            .contents = QStyle::SE_CheckBoxContents,
            .alignment = Qt::AlignLeft | Qt::AlignVCenter,
            .role = QPalette::WindowText,
            .besideIndicator = true });
}

} // namespace tavendro
