// SPDX-License-Identifier: MIT
#include "selectionread.h"

#include "wayland/waylandselection.h"
#include "x11/x11selection.h"

#include <QGuiApplication>

namespace tavendro {

SelectionRead* SelectionRead::start(QClipboard::Mode mode, Done done, QObject* parent)
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 && x11->connection())
        return new X11SelectionRead(mode, std::move(done), parent);
    if (waylandSelectionReadable(mode))
        return new WaylandSelectionRead(mode, std::move(done), parent);
    return nullptr;
}

} // namespace tavendro
