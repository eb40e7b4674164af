// SPDX-License-Identifier: MIT
#pragma once

#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <wayland-client.h>

namespace tavendro {

// The data-control protocol in its standard form, ext_data_control_v1, which newer compositors
// offer in place of wlroots' (KWin from Plasma 6 among them): its version 1 is wlroots' version 2
// renamed, request for request and event for event, so it is spoken with the same code. Only its
// manager's name goes over the wire, when it is bound; the objects made from it keep wlroots'
// interfaces, which name them in a protocol log alone.
inline const wl_interface* extDataControlManagerInterface()
{
    static const wl_interface renamed = [] {
        wl_interface copy = zwlr_data_control_manager_v1_interface;
        copy.name = "ext_data_control_manager_v1";
        copy.version = 1;
        return copy;
    }();
    return &renamed;
}

} // namespace tavendro
