# SPDX-License-Identifier: MIT
"""A screen reader's side of the long-text bench.

    longtext_atspi.py listen SECONDS      registers for text and name changes, counts them
    longtext_atspi.py check PID           prints the message box's character count, or fails

listen stands for a reader that takes every event the program sends; check asks the program a
question over the bus after the paste, which only a program still on the bus answers.
"""

import sys
import time

# The client is read from the source tree, which gets no compiled copy of it.
sys.dont_write_bytecode = True
sys.path.insert(0, __file__.rsplit("/", 2)[0] + "/scripts/harness")
import atspi  # noqa: E402
import pyatspi  # noqa: E402
from gi.repository import GLib  # noqa: E402


def listen(seconds):
    counts = {"events": 0, "chars": 0}

    def on_event(event):
        counts["events"] += 1
        if isinstance(event.any_data, str):
            counts["chars"] = max(counts["chars"], len(event.any_data))

    for kind in ("object:text-changed", "object:property-change:accessible-name"):
        pyatspi.Registry.registerEventListener(on_event, kind)
    GLib.timeout_add(int(seconds * 1000), pyatspi.Registry.stop)
    pyatspi.Registry.start()
    print(f"events={counts['events']} longest_event_chars={counts['chars']}")


def check(pid):
    app = atspi.find_application(pid, timeout=20)
    box = atspi.find(app, "Message", "text")
    print(f"characters={box.queryText().characterCount}")


if __name__ == "__main__":
    if sys.argv[1] == "listen":
        listen(float(sys.argv[2]))
    else:
        check(int(sys.argv[2]))
