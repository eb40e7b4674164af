// SPDX-License-Identifier: MIT
#pragma once

namespace tavendro {

// From the first call on, a long text this program put on the clipboard or the selection goes to
// another program from its pieces, a part at a time as the other program takes each one, so that
// the whole encoded text is never held: the toolkit's X clipboard encodes all of it at once and
// keeps it until the transfer ends. What the toolkit would send in one property, and every kind
// of data but text, stay the toolkit's. Does nothing off X11.
void serveX11Selections();

} // namespace tavendro
