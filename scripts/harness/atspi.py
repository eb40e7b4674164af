# SPDX-License-Identifier: MIT
"""An AT-SPI client, as a screen reader sees the program: its accessibility tree, the text of a
box, which control has the keyboard focus.

    atspi.py --pid PID tree
    atspi.py --pid PID text NAME [--wait EXPECTED]
    atspi.py --pid PID focused [--wait 'ROLE: NAME']
    atspi.py --pid PID set-text NAME TEXT
    atspi.py --pid PID state NAME STATE [--role ROLE] [--wait yes|no]
    atspi.py --pid PID extents NAME [--role ROLE]

state prints yes when the control has that state (focused, checked...); extents prints its box
on the screen as X Y WIDTH HEIGHT, for a click or a screenshot of it.

With --wait the command polls until it reads EXPECTED and fails, saying what it read, if that
does not come within a few seconds. Also imported by the accessibility tests.
"""

import argparse
import sys
import time

import pyatspi
from gi.repository import Atspi

TIMEOUT_SECONDS = 5.0
POLL_SECONDS = 0.05


def find_application(pid, timeout=TIMEOUT_SECONDS):
    """The program's application object, once it has registered with its window."""
    deadline = time.monotonic() + timeout
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.get_process_id() == pid and app.childCount > 0:
                # Every read goes to the program: nothing it said earlier is trusted.
                app.set_cache_mask(Atspi.Cache.NONE)
                return app
        if time.monotonic() > deadline:
            sys.exit(f"no accessible application with process id {pid}")
        time.sleep(POLL_SECONDS)


def walk(accessible, depth=0):
    yield accessible, depth
    for child in accessible:
        if child is not None:
            yield from walk(child, depth + 1)


# The program sends a role as its number. libatspi 2.56 renamed number 43, the push button, to
# "button" (2.62 dropped the old constant too), so a role's name comes from its number here: the
# same name for the same role on every release.
ROLE_NAMES = {43: "push button"}


def role(accessible):
    number = int(accessible.getRole())
    return ROLE_NAMES.get(number) or Atspi.role_get_name(number)


def states(accessible):
    return {pyatspi.stateToString(s) for s in accessible.getState().getStates()}


def text_of(accessible):
    """The contents of its Text interface, or None when it has none."""
    try:
        text = accessible.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, -1)


class Mismatch(Exception):
    """What the program shows is not what was expected."""


def find(app, name, role_name=None):
    app.clear_cache()
    for accessible, _ in walk(app):
        if accessible.name == name and role_name in (None, role(accessible)):
            return accessible
    raise Mismatch(f"no accessible named {name!r}" + (f" with role {role_name!r}" if role_name else ""))


def focused(app):
    app.clear_cache()
    for accessible, _ in walk(app):
        if "focused" in states(accessible):
            return f"{role(accessible)}: {accessible.name}"
    return "nothing"


def poll(read, expected, what):
    deadline = time.monotonic() + TIMEOUT_SECONDS
    value = read()
    while value != expected and time.monotonic() < deadline:
        time.sleep(POLL_SECONDS)
        value = read()
    if value != expected:
        raise Mismatch(f"{what} is {value!r}, expected {expected!r}")
    return value


def print_tree(app):
    for accessible, depth in walk(app):
        text = text_of(accessible)
        line = f"{'  ' * depth}{role(accessible)}: {accessible.name!r} [{', '.join(sorted(states(accessible)))}]"
        print(line + (f" text={text!r}" if text is not None else ""))


def run(args):
    app = find_application(args.pid)
    if args.command == "tree":
        print_tree(app)
    elif args.command == "text":
        read = lambda: text_of(find(app, args.name, "text"))
        print(read() if args.wait is None else poll(read, args.wait, f"the text of {args.name!r}"))
    elif args.command == "focused":
        read = lambda: focused(app)
        print(read() if args.wait is None else poll(read, args.wait, "the focused control"))
    elif args.command == "set-text":
        if not find(app, args.name, "text").queryEditableText().setTextContents(args.text):
            raise Mismatch(f"the text of {args.name!r} could not be set")
    elif args.command == "state":
        read = lambda: "yes" if args.state in states(find(app, args.name, args.role)) else "no"
        what = f"{args.state!r} of {args.name!r}"
        print(read() if args.wait is None else poll(read, args.wait, what))
    elif args.command == "extents":
        box = find(app, args.name, args.role).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        print(box.x, box.y, box.width, box.height)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pid", type=int, required=True)
    commands = parser.add_subparsers(dest="command", required=True)
    commands.add_parser("tree")
    text = commands.add_parser("text")
    text.add_argument("name")
    text.add_argument("--wait", metavar="EXPECTED")
    focus = commands.add_parser("focused")
    focus.add_argument("--wait", metavar="EXPECTED")
    set_text = commands.add_parser("set-text")
    set_text.add_argument("name")
    set_text.add_argument("text")
    state = commands.add_parser("state")
    state.add_argument("name")
    state.add_argument("state")
    state.add_argument("--role")
    state.add_argument("--wait", choices=("yes", "no"))
    extents = commands.add_parser("extents")
    extents.add_argument("name")
    extents.add_argument("--role")
    try:
        run(parser.parse_args())
    except Mismatch as error:
        sys.exit(str(error))


if __name__ == "__main__":
    main()
