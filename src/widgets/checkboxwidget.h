// SPDX-License-Identifier: MIT
#pragma once

#include <QCheckBox>

namespace tavendro {

// A check box whose caption wraps onto as many lines as its box needs beside the indicator.
class CheckBoxWidget : public QCheckBox {
    Q_OBJECT

public:
    using QCheckBox::QCheckBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tavendro
