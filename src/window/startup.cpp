// SPDX-License-Identifier: MIT
#include "window/startup.h"

#include "window/form1.h"

namespace tavendro {

void Form_Load(Form1& form)
{
    form.state.StartLeft = form.Label4.left();
    form.Label4.setCaption(form.Text4.text());
    form.state.ForeRed = RandomComponent(form.random);
    form.state.ForeGreen = RandomComponent(form.random);
    form.state.ForeBlue = RandomComponent(form.random);
    form.Timer1.setEnabled(true);
}

void Text4_Change(Form1& form)
{
    form.Label4.setCaption(form.Text4.text());
}

} // namespace tavendro
