// SPDX-License-Identifier: MIT
#include "launcherid.h"

#include "text/x11/x11atom.h"

#include <QWidget>

namespace tavendro {

void nameLauncher(QWidget& window, const char* desktopId)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t utf8 = x11Atom(connection, "UTF8_STRING");
    const auto length = static_cast<std::uint32_t>(std::strlen(desktopId));
    for (const char* property : { "_KDE_NET_WM_DESKTOP_FILE", "_GTK_APPLICATION_ID" }) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, x11Atom(connection, property),
            utf8, 8, length, desktopId);
    }
    xcb_flush(connection);
}

} // namespace tavendro
