# SPDX-License-Identifier: MIT
"""The desktop portal's appearance settings, as a desktop's settings switch them.

Usage: appearance_portal.py dark|light

Owns org.freedesktop.portal.Desktop on the session bus and answers org.freedesktop.portal.Settings
for the one setting Qt's portal theme follows, org.freedesktop.appearance color-scheme (0 no
preference, 1 dark, 2 light), starting at the scheme given. SIGUSR1 switches to dark, SIGUSR2 to
light: each switch is announced with SettingChanged, as the real portal does when the desktop's
switch is flipped. Prints "ready" once the name is owned, and a line for every read of the setting,
which shows that the program reads it through Qt's portal theme.
"""

import signal
import sys
import warnings

from gi.repository import Gio, GLib

# GLib 2.80 moved unix_signal_add to GLibUnix, under a name that differs between releases' GLib;
# the old one is there in all of them and only warns.
warnings.filterwarnings("ignore", category=DeprecationWarning)

NAMESPACE = "org.freedesktop.appearance"
KEY = "color-scheme"
SCHEMES = {"dark": 1, "light": 2}

INTERFACE = """
<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="ReadAll">
      <arg type="as" name="namespaces" direction="in"/>
      <arg type="a{sa{sv}}" name="value" direction="out"/>
    </method>
    <method name="Read">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="ReadOne">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <signal name="SettingChanged">
      <arg type="s" name="namespace"/>
      <arg type="s" name="key"/>
      <arg type="v" name="value"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
</node>
"""

PATH = "/org/freedesktop/portal/desktop"


class Portal:
    def __init__(self, scheme):
        self.scheme = SCHEMES[scheme]
        self.connection = None

    def value(self):
        return GLib.Variant("u", self.scheme)

    def call(self, connection, sender, path, interface, method, args, invocation):
        print(f"{method} {args}", flush=True)
        if method == "ReadAll":
            (namespaces,) = args.unpack()
            wanted = not namespaces or any(
                n == NAMESPACE or (n.endswith("*") and NAMESPACE.startswith(n[:-1]))
                for n in namespaces
            )
            settings = {NAMESPACE: {KEY: self.value()}} if wanted else {}
            invocation.return_value(GLib.Variant("(a{sa{sv}})", (settings,)))
            return
        namespace, key = args.unpack()
        if (namespace, key) != (NAMESPACE, KEY):
            invocation.return_dbus_error(
                "org.freedesktop.portal.Error.NotFound", "Requested setting not found"
            )
            return
        # The old Read boxes the value once more than ReadOne does, as the real portal's does.
        value = GLib.Variant("v", self.value()) if method == "Read" else self.value()
        invocation.return_value(GLib.Variant("(v)", (value,)))

    def property(self, connection, sender, path, interface, name):
        return GLib.Variant("u", 2)

    def switch(self, scheme):
        self.scheme = SCHEMES[scheme]
        self.connection.emit_signal(
            None,
            PATH,
            "org.freedesktop.portal.Settings",
            "SettingChanged",
            GLib.Variant("(ssv)", (NAMESPACE, KEY, self.value())),
        )
        self.connection.flush_sync(None)
        print(f"switched to {scheme}", flush=True)
        return GLib.SOURCE_CONTINUE


def main():
    portal = Portal(sys.argv[1])
    loop = GLib.MainLoop()
    node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)

    def acquired(connection, name):
        print("ready", flush=True)

    def bus(connection, name):
        portal.connection = connection
        connection.register_object(PATH, node.interfaces[0], portal.call, portal.property, None)

    def lost(connection, name):
        print(f"could not own {name}", file=sys.stderr, flush=True)
        loop.quit()

    Gio.bus_own_name(
        Gio.BusType.SESSION,
        "org.freedesktop.portal.Desktop",
        Gio.BusNameOwnerFlags.NONE,
        bus,
        acquired,
        lost,
    )
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, portal.switch, "dark")
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR2, portal.switch, "light")
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    loop.run()


if __name__ == "__main__":
    main()
