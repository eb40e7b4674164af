// SPDX-License-Identifier: MIT
#pragma once

#include <QPushButton>

namespace tavendro {

// A push button whose caption wraps onto as many centred lines as its box needs.
class CommandButtonWidget : public QPushButton {
    Q_OBJECT

public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tavendro
