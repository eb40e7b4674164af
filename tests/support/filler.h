// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>

namespace tavendro::test {

// Words repeated and cut to exactly length characters: text that wraps and steps by words as a
// typed message does, at any length.
QString filler(qsizetype length, QStringView words = u"Type your message here ");

} // namespace tavendro::test
