// SPDX-License-Identifier: MIT
#include "filler.h"

namespace tavendro::test {

// Appends whole copies of words, which must not be empty, until length is reached, then cuts the
// excess, even mid-word.
QString filler(qsizetype length, QStringView words)
{
    QString text;
    text.reserve(length + words.size());
    while (text.size() < length)
        text += words;
    text.truncate(length);
    return text;
}

QString mixedFiller(qsizetype length)
{
    return filler(length, u"déjà vu 漢字 😀 words\t");
}

} // namespace tavendro::test
