// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QTextBoundaryFinder>
#include <optional>

namespace tavendro {

// The places between user-perceived characters, where a caret may stop: the toolkit's grapheme
// boundaries, less those it puts inside a character. Qt tailors the boundaries of a run of Thai,
// Indic, Tibetan, Myanmar or Khmer text, and such a run takes in the neutral characters around
// it (an emoji, '@', a space); its syllable rules then mark every code unit of those as a
// boundary, between the two halves of a surrogate pair and inside an emoji sequence too. A
// tailored boundary is kept after a letter of those scripts, before another or before a mark
// or a joiner; elsewhere the default rules must find it as well. So a caret moves over an emoji
// whole, as the line edit's of Qt 6.11 does; it also keeps a mark or a joiner with the emoji or
// the neutral character it follows, which that line edit parts from it in such text.
class GraphemeStops {
public:
    explicit GraphemeStops(const QString& text);

    bool isStop(qsizetype position) const;
    // The stop after (before) position; -1 when there is none.
    qsizetype next(qsizetype position) const;
    qsizetype previous(qsizetype position) const;

private:
    bool isTailoredAround(qsizetype position) const;

    QString m_text;
    mutable QTextBoundaryFinder m_tailored;
    // The default rules, read on a copy without the tailored scripts; only where the text has
    // some.
    mutable std::optional<QTextBoundaryFinder> m_plain;
};

} // namespace tavendro
