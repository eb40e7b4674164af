// SPDX-License-Identifier: MIT
#pragma once

#include "common/formstate.h"
#include "common/random.h"
#include "window/controls.h"

#include <memory>

class QWidget;

namespace tavendro {

// The form object the event handlers work on: the window's own variables, its random sequence and
// the controls the handlers use. Building it builds the window from the layout table, connects
// each control's events to its handlers and raises Load; showing the window is the caller's. The
// application's palette follows the desktop's colour scheme from then on.
class Form1 {
    std::unique_ptr<QWidget> m_window; // built first: the controls below refer into it

public:
    explicit Form1(RandomSequence::Generator generator = systemRandom());
    ~Form1();
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    QWidget& window() { return *m_window; }

    FormState state;
    RandomSequence random;

    TextBox Text1;
    TextBox Text2;
    TextBox Text3;
    TextBox Text4;
    Label Label4;
    Frame Frame2;
    OptionButton Option1;
    OptionButton Option2;
    OptionButton Option3;
    CheckBox Check1;
    Timer Timer1;

private:
    void connectEvents();
};

} // namespace tavendro
