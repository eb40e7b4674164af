// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <memory>
#include <string_view>

class QObject;
class QWidget;

namespace tavendro {

// The window as the layout table defines it: every control made, placed, captioned and named, in
// tab order. Connecting the controls' events is the form's.
std::unique_ptr<QWidget> buildWindow();

// The control of the window with this name, of this type; stops the program when there is none,
// since the layout table and the code would disagree.
QObject& findControl(QWidget& window, std::string_view name, const char* typeName);
template <typename T> T& control(QWidget& window, std::string_view name)
{
    return static_cast<T&>(findControl(window, name, T::staticMetaObject.className()));
}

// The control's width in twips, as the layout table gives it; no control is resized.
float widthOf(std::string_view name);

QString toQString(std::string_view text);

} // namespace tavendro
