# SPDX-License-Identifier: MIT
"""What KDE Plasma's compositor tells of its windows, over its own D-Bus interfaces:
  kwin.py windows LOG        each window as KWin's scripting sees it, one JSON object a line,
                             printed by a script KWin runs (its output goes to KWin's LOG)
  kwin.py icon CAPTION       the icon name KWin's window runner gives the window of that
                             caption; "-" where KWin has no window runner (KWin 6 left it to
                             Plasma)
  kwin.py screenshot FILE    the whole screen, as KWin's screenshot interface captures it (PPM)
"""
import json
import os
import sys
import tempfile
import time

import dbus

KWIN = "org.kde.KWin"
MARK = "tavendro-window:"

SCRIPT = """
// KWin 6 lists its windows by windowList(), KWin 5 by clientList().
const windows = workspace.windowList ? workspace.windowList() : workspace.clientList();
for (let i = 0; i < windows.length; i++) {
    const w = windows[i];
    if (!w.normalWindow) continue;
    print("%s" + JSON.stringify({
        caption: w.caption, resourceClass: String(w.resourceClass),
        resourceName: String(w.resourceName), desktopFileName: w.desktopFileName,
        noBorder: w.noBorder, resizeable: w.resizeable, wayland: !w.x11Client,
        frame: [w.frameGeometry.x, w.frameGeometry.y, w.frameGeometry.width, w.frameGeometry.height],
        screen: [workspace.virtualScreenSize.width, workspace.virtualScreenSize.height]
    }));
}
""" % MARK


def windows(log):
    bus = dbus.SessionBus()
    with tempfile.NamedTemporaryFile("w", suffix=".js", delete=False) as script:
        script.write(SCRIPT)
    try:
        scripting = dbus.Interface(bus.get_object(KWIN, "/Scripting"), "org.kde.kwin.Scripting")
        name = "tavendro-windows-%d" % os.getpid()
        scripting.loadScript(script.name, name, signature="ss")
        scripting.start()
        found = []
        for _ in range(50):
            time.sleep(0.1)
            with open(log, errors="replace") as lines:
                found = [line.split(MARK, 1)[1].strip() for line in lines if MARK in line]
            if found:
                break
        scripting.unloadScript(name)
    finally:
        os.unlink(script.name)
    for line in found:
        print(line)


def icon(caption):
    bus = dbus.SessionBus()
    try:
        matches = dbus.Interface(bus.get_object(KWIN, "/WindowsRunner", introspect=False),
                                 "org.kde.krunner1").Match(caption)
    except dbus.exceptions.DBusException as error:
        if error.get_dbus_name() == "org.freedesktop.DBus.Error.UnknownObject":
            print("-")
            return
        raise
    print(*[str(match[2]) for match in matches if str(match[1]) == caption])


def screenshot(path):
    bus = dbus.SessionBus()
    shots = dbus.Interface(bus.get_object(KWIN, "/org/kde/KWin/ScreenShot2"),
                           "org.kde.KWin.ScreenShot2")
    read, write = os.pipe()
    results = shots.CaptureActiveScreen({"native-resolution": True}, dbus.types.UnixFd(write))
    os.close(write)
    data = b""
    with os.fdopen(read, "rb") as pipe:
        data = pipe.read()
    width, height, stride = int(results["width"]), int(results["height"]), int(results["stride"])
    # QImage's 32-bit formats in memory on a little-endian machine: B, G, R, A.
    with open(path, "wb") as out:
        out.write(b"P6\n%d %d\n255\n" % (width, height))
        for row in range(height):
            line = data[row * stride:row * stride + width * 4]
            pixels = bytearray(width * 3)
            pixels[0::3] = line[2::4]
            pixels[1::3] = line[1::4]
            pixels[2::3] = line[0::4]
            out.write(pixels)


def main():
    command, argument = sys.argv[1], sys.argv[2]
    {"windows": windows, "icon": icon, "screenshot": screenshot}[command](argument)


if __name__ == "__main__":
    main()
