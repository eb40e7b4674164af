// SPDX-License-Identifier: MIT
#pragma once

#include "textbuffer.h"

#include <QClipboard>
#include <optional>

namespace tavendro {

// Another program's text on an X selection, read straight from the X server as UTF-8 and
// decoded into pieces as it arrives, so that the bytes and the whole decoded text are never held
// at once (the toolkit's clipboard decodes the whole transfer while it still holds it). Nothing
// when this cannot be done (not on X11, no owner, no UTF-8 offered, no answer in time): the
// caller then asks the toolkit. Input events wait until the transfer is over.
std::optional<TextBuffer> readX11Selection(QClipboard::Mode mode);

} // namespace tavendro
