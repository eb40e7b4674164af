// SPDX-License-Identifier: MIT
#pragma once

#include "eventscript.h"
#include "snapshot.h"

#include <QColor>
#include <QString>

namespace tavendro {
class Form1;
}

namespace tavendro::fuzz {

// What the window draws, checked against the state it draws from. Reading pixels back costs far
// more than an event, so each check runs where its colour changes and on every few events besides.
class PaintChecks {
public:
    // Notes the colours the toolkit draws before the program sets any.
    explicit PaintChecks(Form1& form);

    QString problemAfter(
        Form1& form, const Snapshot& before, const Snapshot& after, const Event& event);

private:
    QString textColourProblem(Form1& form, const Snapshot& after) const;
    QString backgroundProblem(Form1& form, const Snapshot& after) const;
    QString captionProblem(Form1& form, const Snapshot& after) const;

    int m_events = 0;
    bool m_ticked = false; // the banner's text colour is the counters' from now on
    bool m_backgroundSet = false; // and its background the stored components'
    QColor m_defaultText;
    QColor m_defaultBackground;
    QColor m_defaultPanel;
};

} // namespace tavendro::fuzz
