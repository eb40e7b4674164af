# SPDX-License-Identifier: MIT
"""Reads the running program's accessibility tree over AT-SPI and checks what a screen reader
would announce: every control's role and name, the text of the boxes, and that edits made
through the accessibility interface obey the same rules as typing.

    check_tree.py PID
"""

import os
import sys

# The client is read from the source tree, which gets no compiled copy of it.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "harness"))
import atspi  # noqa: E402

# Every control a screen reader meets, as (role, name); the caption labels of the colour boxes
# are there too, and name the boxes beside them.
CONTROLS = [
    ("push button", "Change Background Color"),
    ("panel", "Color Control"),
    ("text", "Red"),
    ("text", "Green"),
    ("text", "Blue"),
    ("label", "Red"),
    ("label", "Green"),
    ("label", "Blue"),
    ("panel", "Test Screen"),
    ("label", "Type your message here"),
    ("check box", "Auto Change"),
    ("panel", "Direction"),
    ("radio button", "Left"),
    ("radio button", "Right"),
    ("radio button", "Alternate"),
    ("text", "Message"),
]

# The text boxes' contents through the Text interface, at start-up.
START_TEXTS = {"Red": "0", "Green": "0", "Blue": "0", "Message": "Type your message here"}

# (what it checks, box, text written through EditableText, text then read back)
EDITS = [
    ("only the digits of a written text reach a colour box", "Red", "a1b2", "12"),
    ("a colour box emptied through the interface shows 0", "Green", "", "0"),
    ("a colour box keeps a number above 255", "Blue", "999", "999"),
    ("the message box takes any text", "Message", "Hello, screen reader", "Hello, screen reader"),
]

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)


def controls_below_window(app):
    window = app[0]
    return [(atspi.role(a), a.name, a) for a, depth in atspi.walk(window) if depth > 0]


def main():
    app = atspi.find_application(int(sys.argv[1]))
    check(app.childCount == 1, f"the program shows {app.childCount} windows, expected 1")
    window = (atspi.role(app[0]), app[0].name)
    check(window == ("frame", "Tavendro, version 1.0"), f"the window is {window}")

    found = controls_below_window(app)
    pairs = [(role, name) for role, name, _ in found]
    check(sorted(pairs) == sorted(CONTROLS), f"the controls are {pairs}")
    for role, name, _ in found:
        check(name.strip() != "", f"a {role} has no name")
        check(role not in ("unknown", "filler", "invalid"), f"{name!r} has the role {role!r}")

    for name, expected in START_TEXTS.items():
        try:
            text = atspi.text_of(atspi.find(app, name, "text"))
            check(text == expected, f"the text of {name!r} is {text!r}, expected {expected!r}")
        except atspi.Mismatch as error:
            check(False, str(error))

    for what, name, written, expected in EDITS:
        try:
            atspi.find(app, name, "text").queryEditableText().setTextContents(written)
            read = lambda: atspi.text_of(atspi.find(app, name, "text"))
            atspi.poll(read, expected, f"the text of {name!r}")
        except atspi.Mismatch as error:
            check(False, f"{what}: {error}")

    # The banner's caption follows the message, and a screen reader reads it as the label's name.
    banner = lambda: [name for role, name, _ in controls_below_window(app) if role == "label"]
    try:
        atspi.poll(lambda: "Hello, screen reader" in banner(), True, "the banner")
    except atspi.Mismatch:
        check(False, f"the banner did not follow the message; the labels are {banner()}")

    if failures:
        sys.exit(f"{len(failures)} accessibility checks failed")
    print("the accessibility tree names every control and reads the boxes' texts")


if __name__ == "__main__":
    main()
