// SPDX-License-Identifier: MIT
#include "invariants.h"

#include "boxchecks.h"
#include "tickchecks.h"

namespace tavendro::fuzz {

Invariants::Invariants(Form1& form, const std::vector<float>& draws)
    : m_draws(draws)
    , m_paint(form)
{
}

QString Invariants::brokenAtStart(Form1& form)
{
    m_before = Snapshot::of(form, m_draws.size());
    return startProblem(m_before, m_draws);
}

void Invariants::before(Form1& form)
{
    m_before = Snapshot::of(form, m_draws.size());
}

QString Invariants::brokenAfter(Form1& form, const Event& event)
{
    const Snapshot after = Snapshot::of(form, m_draws.size());
    if (QString problem = boxProblem(m_before, after, event); !problem.isEmpty())
        return problem;
    if (QString problem = motionAndColourProblem(m_before, after, event, m_draws);
        !problem.isEmpty())
        return problem;
    return m_paint.problemAfter(form, m_before, after, event);
}

} // namespace tavendro::fuzz
