# SPDX-License-Identifier: MIT
"""Keys through GNOME's compositor's own remote desktop (org.gnome.Mutter.RemoteDesktop), as a
remote-desktop program sends them, on a session with no screen cast (no PipeWire needed). One
session serves the whole run, as a remote desktop's does: its keyboard is the seat's only one, and
the window would lose the keyboard focus each time a session ended. It reads lines of actions on
its standard input and answers each with a line "done" once sent:
key:NAME presses and releases a key by its X keysym name (Tab, space, End, Home, BackSpace, a
character), with shift+, ctrl+ before it held; type:TEXT the keys of the text's characters."""
import sys
import time

import dbus

SERVICE = "org.gnome.Mutter.RemoteDesktop"
KEYSYMS = {"Tab": 0xFF09, "space": 0x20, "End": 0xFF57, "Home": 0xFF50, "BackSpace": 0xFF08,
           "Return": 0xFF0D, "Delete": 0xFFFF, "shift": 0xFFE1, "ctrl": 0xFFE3}


def keysym(name):
    if name in KEYSYMS:
        return KEYSYMS[name]
    if len(name) == 1 and 0x20 <= ord(name) < 0x7F:
        return ord(name)
    sys.exit(f"mutter_input.py: no such key: {name}")


def main():
    bus = dbus.SessionBus()
    desktop = dbus.Interface(bus.get_object(SERVICE, "/org/gnome/Mutter/RemoteDesktop"), SERVICE)
    session = dbus.Interface(bus.get_object(SERVICE, desktop.CreateSession()),
                             SERVICE + ".Session")
    session.Start()

    def tap(*names):
        syms = [keysym(name) for name in names]
        for sym in syms:
            session.NotifyKeyboardKeysym(dbus.UInt32(sym), True)
        for sym in reversed(syms):
            session.NotifyKeyboardKeysym(dbus.UInt32(sym), False)
        time.sleep(0.02)

    try:
        for line in sys.stdin:
            for action in line.rstrip("\n").split("\t"):
                if action.startswith("key:"):
                    tap(*action[4:].split("+"))
                elif action.startswith("type:"):
                    for character in action[5:]:
                        tap("space" if character == " " else character)
                elif action:
                    sys.exit(f"mutter_input.py: unknown action {action}")
            print("done", flush=True)
    finally:
        session.Stop()


if __name__ == "__main__":
    main()
