// SPDX-License-Identifier: MIT
#include "colour/componentboxes.h"

#include "window/form1.h"

namespace tavendro {

namespace {

constexpr std::int16_t kLowestDigit = u'0';
constexpr std::int16_t kHighestDigit = u'9';

void keepDigitsOnly(std::int16_t& keyAscii)
{
    if (keyAscii < kLowestDigit || keyAscii > kHighestDigit)
        keyAscii = 0;
}

void neverEmpty(TextBox& box)
{
    if (box.text().isEmpty())
        box.setText(QStringLiteral("0"));
}

} // namespace

void Text1_KeyPress(Form1&, std::int16_t& KeyAscii)
{
    keepDigitsOnly(KeyAscii);
}
void Text2_KeyPress(Form1&, std::int16_t& KeyAscii)
{
    keepDigitsOnly(KeyAscii);
}
void Text3_KeyPress(Form1&, std::int16_t& KeyAscii)
{
    keepDigitsOnly(KeyAscii);
}

void Text1_Change(Form1& form)
{
    neverEmpty(form.Text1);
}
void Text2_Change(Form1& form)
{
    neverEmpty(form.Text2);
}
void Text3_Change(Form1& form)
{
    neverEmpty(form.Text3);
}

} // namespace tavendro
