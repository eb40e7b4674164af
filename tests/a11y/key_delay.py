# SPDX-License-Identifier: MIT
"""How long a key takes to reach the text box, as a user meets it: each key is pressed through the
X server's XTEST extension, as a keyboard would press it, and counts as handled when the box's
text-changed event for it arrives over AT-SPI (the box must have the focus).

    key_delay.py PID COUNT [--gap SECONDS] [--max-ms BOUND]

Types COUNT letters GAP seconds apart (0.3 unless told) and prints each key's delay and then
keys= median_ms= max_ms=. A key whose change has not come within 5 s counts as 5,000 ms. With
--max-ms it fails when any key took longer than BOUND.

    key_delay.py stall

Stands for a screen reader that has stopped answering: it registers for every key event, as a
reader does to hear the keys, and never answers one (run it in the background, and stop it).
"""

import argparse
import ctypes
import ctypes.util
import os
import statistics
import sys
import time

# The client is read from the source tree, which gets no compiled copy of it.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "harness"))
import atspi  # noqa: E402
import pyatspi  # noqa: E402
from gi.repository import GLib  # noqa: E402

GIVE_UP_MS = 5000
LETTERS = "abcdefghijklmnopqrstuvwxyz"


class Keyboard:
    """Presses keys through XTEST on the display named by DISPLAY."""

    def __init__(self):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.xtest = ctypes.CDLL(ctypes.util.find_library("Xtst"))
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xtest.XTestFakeKeyEvent.argtypes = [
            ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            sys.exit("no X display to press keys on")

    def press(self, name):
        code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))
        self.xtest.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.xtest.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x11.XFlush(self.display)


def measure(pid, count, gap):
    atspi.find_application(pid, timeout=20)
    keyboard = Keyboard()
    delays = []
    pending = {}
    loop = GLib.MainLoop()

    def finish(delay_ms):
        delays.append(delay_ms)
        pending.clear()
        if len(delays) == count:
            loop.quit()
        else:
            GLib.timeout_add(int(gap * 1000), press)

    def press():
        letter = LETTERS[len(delays) % len(LETTERS)]
        pending.update(letter=letter, at=time.monotonic(), number=len(delays))
        keyboard.press(letter)
        GLib.timeout_add(GIVE_UP_MS, give_up, len(delays))
        return False

    def give_up(number):
        if pending.get("number") == number:
            finish(GIVE_UP_MS)
        return False

    def on_event(event):
        if not pending or event.source is None or event.source.get_process_id() != pid:
            return
        if event.any_data == pending["letter"]:
            finish((time.monotonic() - pending["at"]) * 1000)

    pyatspi.Registry.registerEventListener(on_event, "object:text-changed:insert")
    GLib.timeout_add(int(gap * 1000), press)
    loop.run()
    pyatspi.Registry.deregisterEventListener(on_event, "object:text-changed:insert")
    return delays


def stall():
    def never_answer(_event):
        time.sleep(24 * 3600)
        return False

    pyatspi.Registry.registerKeystrokeListener(
        never_answer, mask=pyatspi.allModifiers(),
        kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT), synchronous=True)
    print("stalling", flush=True)
    pyatspi.Registry.start()


def main():
    if sys.argv[1:] == ["stall"]:
        stall()
        return
    parser = argparse.ArgumentParser()
    parser.add_argument("pid", type=int)
    parser.add_argument("count", type=int)
    parser.add_argument("--gap", type=float, default=0.3)
    parser.add_argument("--max-ms", type=float)
    args = parser.parse_args()
    delays = measure(args.pid, args.count, args.gap)
    print(" ".join(f"{d:.1f}" for d in delays))
    print(f"keys={len(delays)} median_ms={statistics.median(delays):.1f} max_ms={max(delays):.1f}")
    if args.max_ms is not None and max(delays) > args.max_ms:
        sys.exit(f"a key took {max(delays):.0f} ms to reach the box, over {args.max_ms:.0f} ms")


if __name__ == "__main__":
    main()
