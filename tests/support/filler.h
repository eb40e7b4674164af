// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>

namespace tavendro::test {

// Words repeated and cut to exactly length characters: text that wraps and steps by words as a
// typed message does, at any length.
QString filler(qsizetype length, QStringView words = u"Type your message here ");
// The same with accents, CJK, an emoji's surrogate pair and a tab among the words: characters of
// one to four bytes of UTF-8, and of one or two UTF-16 units.
QString mixedFiller(qsizetype length);

} // namespace tavendro::test
