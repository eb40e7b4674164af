// SPDX-License-Identifier: MIT
#pragma once
// The box that another program's text is pasted or dropped into in the paste tests: shown, with
// "kept" in it and selected, under the read limits as they ship; and after each test, gone with
// the tip its paste showed.

#include "widgets/text/textintake.h"
#include "widgets/textbox/textboxwidget.h"

#include <QTest>
#include <QToolTip>
#include <memory>

namespace test {

class PasteBox {
public:
    enum class Shown { Exposed, Active };

    // Whether the window came up as asked. Active where the desktop activates it later than it
    // shows it: the activation would hide the tip a paste shows.
    bool show(Shown shown)
    {
        tavendro::textReadLimits() = tavendro::TextReadLimits {};
        m_box = std::make_unique<tavendro::TextBoxWidget>();
        m_box->resize(300, 30);
        m_box->show();
        const bool up = shown == Shown::Active ? QTest::qWaitForWindowActive(m_box.get())
                                               : QTest::qWaitForWindowExposed(m_box.get());
        m_box->setText(QStringLiteral("kept"));
        m_box->selectAll();
        return up;
    }
    void reset()
    {
        m_box.reset();
        // The tip hidden is deleted later, and its deletion forgets whichever tip is shown then:
        // it goes now, before the next test shows one.
        QToolTip::hideText();
        QTest::qWait(1);
        tavendro::textReadLimits() = tavendro::TextReadLimits {};
    }

    tavendro::TextBoxWidget* get() const { return m_box.get(); }
    tavendro::TextBoxWidget* operator->() const { return m_box.get(); }

private:
    std::unique_ptr<tavendro::TextBoxWidget> m_box;
};

} // namespace test
