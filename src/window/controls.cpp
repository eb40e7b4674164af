// SPDX-License-Identifier: MIT
#include "window/controls.h"

#include "widgets/frametimer.h"
#include "widgets/framewidget.h"
#include "widgets/labelwidget.h"
#include "widgets/textbox/textboxwidget.h"
#include "window/colourconversion.h"

#include <QCheckBox>
#include <QRadioButton>

namespace tavendro {

TextBox::TextBox(TextBoxWidget& widget)
    : m_widget(&widget)
{
}

TextValue TextBox::text() const
{
    return TextValue(m_widget->buffer());
}

void TextBox::setText(const QString& text)
{
    m_widget->setText(text);
}

Label::Label(LabelWidget& widget, float width)
    : m_widget(&widget)
    , m_width(width)
{
}

void Label::setCaption(const QString& caption)
{
    m_widget->setCaption(caption);
}

void Label::setCaption(const TextValue& caption)
{
    m_widget->setCaption(caption.buffer());
}

float Label::left() const
{
    return m_widget->leftTwips();
}

void Label::setLeft(float left)
{
    m_widget->setLeftTwips(left);
}

float Label::width() const
{
    return m_width;
}

void Label::setBackColor(ColourValue colour)
{
    m_widget->setBackColour(toQColor(colour));
}

void Label::setForeColor(ColourValue colour)
{
    m_widget->setForeColour(toQColor(colour));
}

Frame::Frame(FrameWidget& widget, float width)
    : m_widget(&widget)
    , m_width(width)
{
}

float Frame::width() const
{
    return m_width;
}

ColourValue Frame::backColor() const
{
    return fromQColor(m_widget->backColour());
}

void Frame::setBackColor(ColourValue colour)
{
    m_widget->setBackColour(toQColor(colour));
}

OptionButton::OptionButton(QRadioButton& widget)
    : m_widget(&widget)
{
}

bool OptionButton::value() const
{
    return m_widget->isChecked();
}

CheckBox::CheckBox(QCheckBox& widget)
    : m_widget(&widget)
{
}

int CheckBox::value() const
{
    return m_widget->isChecked() ? 1 : 0;
}

Timer::Timer(FrameTimer& timer)
    : m_timer(&timer)
{
}

void Timer::setEnabled(bool enabled)
{
    m_timer->setEnabled(enabled);
}

} // namespace tavendro
