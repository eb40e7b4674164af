// SPDX-License-Identifier: MIT
#include "window/form1.h"

#include "widgets/colourscheme.h"
#include "widgets/frametimer.h"
#include "widgets/framewidget.h"
#include "widgets/labelwidget.h"
#include "widgets/textbox/textboxwidget.h"
#include "window/buildwindow.h"
#include "window/layout.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QWidget>

namespace tavendro {

Form1::Form1(RandomSequence::Generator generator)
    : m_window(buildWindow())
    , random(std::move(generator))
    , Text1(control<TextBoxWidget>(*m_window, "Text1"))
    , Text2(control<TextBoxWidget>(*m_window, "Text2"))
    , Text3(control<TextBoxWidget>(*m_window, "Text3"))
    , Text4(control<TextBoxWidget>(*m_window, "Text4"))
    , Label4(control<LabelWidget>(*m_window, "Label4"), widthOf("Label4"))
    , Frame2(control<FrameWidget>(*m_window, "Frame2"), widthOf("Frame2"))
    , Option1(control<QRadioButton>(*m_window, "Option1"))
    , Option2(control<QRadioButton>(*m_window, "Option2"))
    , Option3(control<QRadioButton>(*m_window, "Option3"))
    , Check1(control<QCheckBox>(*m_window, "Check1"))
    , Timer1(control<FrameTimer>(*m_window, "Timer1"))
{
    followColourScheme();
    connectEvents();
    formDefinition().load(*this);
}

Form1::~Form1() = default;

void Form1::connectEvents()
{
    for (const ControlRow& row : controlTable()) {
        if (const auto handler = row.change) {
            auto& box = control<TextBoxWidget>(*m_window, row.name);
            QObject::connect(
                &box, &TextBoxWidget::changed, &box, [this, handler] { handler(*this); });
        }
        if (const auto handler = row.keyPress) {
            // KeyPress sees each character as its KeyAscii code; 0 discards it.
            control<TextBoxWidget>(*m_window, row.name)
                .setCharacterFilter([this, handler](QChar c) {
                    auto keyAscii = static_cast<std::int16_t>(c.unicode());
                    handler(*this, keyAscii);
                    return QChar(static_cast<char16_t>(keyAscii));
                });
        }
        if (const auto handler = row.click) {
            auto& button = control<QAbstractButton>(*m_window, row.name);
            QObject::connect(
                &button, &QAbstractButton::clicked, &button, [this, handler] { handler(*this); });
        }
        if (const auto handler = row.timer) {
            auto& timer = control<FrameTimer>(*m_window, row.name);
            QObject::connect(
                &timer, &FrameTimer::tick, &timer, [this, handler] { handler(*this); });
        }
    }
}

} // namespace tavendro
