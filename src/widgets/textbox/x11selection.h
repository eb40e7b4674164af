// SPDX-License-Identifier: MIT
#pragma once

#include "textbuffer.h"

#include <QClipboard>
#include <optional>

namespace tavendro {

// Another program's text on an X selection, read straight from the X server and decoded into
// pieces as it arrives, so that the bytes and the whole decoded text are never held at once (the
// toolkit's clipboard decodes the whole transfer while it still holds it). UTF-8 is asked for
// first, then STRING and TEXT, and each is read as the owner says it wrote it: STRING as Latin-1.
// Nothing when this cannot be done (not on X11, no owner, every target refused, no answer in
// time): the caller then asks the toolkit. Empty when the owner gave text only in a form not
// read here. Input events wait until the transfer is over.
std::optional<TextBuffer> readX11Selection(QClipboard::Mode mode);

} // namespace tavendro
