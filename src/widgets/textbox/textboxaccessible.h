// SPDX-License-Identifier: MIT
#pragma once

namespace tavendro {

// Makes every TextBoxWidget reach screen readers as an editable text, read and written through
// the text interfaces (once per program; later calls do nothing).
void installTextBoxAccessibility();

} // namespace tavendro
