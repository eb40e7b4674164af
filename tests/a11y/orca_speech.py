# SPDX-License-Identifier: MIT
"""What an Orca user hears from the running program (orca_speech.sh starts them both):

    orca_speech.py PID SPOKEN STOPS
    orca_speech.py --replayed SPOKEN STOPS TYPED

SPOKEN is what reached the speech synthesizer, an utterance a line, as the user hears it (Orca's
own log says the same, but holds it in a buffer); STOPS, the layout's Tab stops as "ROLE: NAME"
lines (print_layout tab-stops). Keys are pressed through XTEST (xdotool), as a keyboard presses
them.

- the window is announced by its title; as Tab reaches each stop, Orca says its name and its role
  (in Orca's words, which change a little from version to version);
- typed characters are echoed;
- the banner's text is what Orca's flat review reads above the controls;
- with 10 MB of text in the message box, no key waits over 400 ms to reach the box while Orca
  reads it (key_delay.py measures it).

With --replayed it checks the first two afterwards, in what Orca said while a compositor's
virtual keyboard pressed the keys (tests/wayland/orca_speech.sh).
"""

import os
import re
import subprocess
import sys
import tempfile
import time

# The client is read from the source tree, which gets no compiled copy of it.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "harness"))
sys.path.insert(0, os.path.dirname(__file__))
import atspi  # noqa: E402
import key_delay  # noqa: E402

WAIT_SECONDS = 15
# Orca's words for a role, where they are not AT-SPI's name for it; newer Orcas say "button".
ROLE_WORDS = {"push button": ("push button", "button")}
# Orca 43 says "Tavendro, version 1.0 frame.", Orca 51 the title alone.
TITLE = "Tavendro, version 1.0"
LONG_TEXT = 10_000_000
LONG_TEXT_BOUND_MS = 400

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)
    return condition


class Speech:
    """Orca's utterances, read as the synthesizer is given them."""

    def __init__(self, path):
        self.path = path
        self.start = 0

    def all(self):
        with open(self.path, encoding="utf-8", errors="replace") as log:
            return log.read().splitlines()

    def mark(self):
        self.start = len(self.all())

    def since(self):
        return self.all()[self.start:]

    def wait(self, heard, what):
        """Waits until HEARD(utterances since the mark) holds; says what Orca said if it never does."""
        deadline = time.monotonic() + WAIT_SECONDS
        while not heard(self.since()):
            if time.monotonic() > deadline:
                said = [line[:60] for line in self.since()[-12:]]
                return check(False, f"{what}: Orca said, last, {said}")
            time.sleep(0.05)
        return True


def press(*keys):
    subprocess.run(["xdotool", "key", "--delay", "100", *keys], check=True)


def says_name_and_role(name, role):
    words = "|".join(re.escape(w) for w in ROLE_WORDS.get(role, (role,)))
    pattern = re.compile(rf"(^|\W){re.escape(name)}\W.*\b({words})\b")
    return lambda said: pattern.search(" ".join(said)) is not None


def in_order(letters):
    def heard(said):
        rest = [s.strip() for s in said]
        for letter in letters:
            if letter not in rest:
                return False
            rest = rest[rest.index(letter) + 1:]
        return True
    return heard


def walk(speech, stops):
    """Tab from the first stop through every other and round to the first again."""
    for role, name in stops[1:] + stops[:1]:
        speech.mark()
        press("Tab")
        speech.wait(says_name_and_role(name, role), f"Tab to the {role} {name!r}")
        if (role, name) == ("text", "Message"):
            echo_and_review(speech)


def echo_and_review(speech):
    speech.mark()
    subprocess.run(["xdotool", "type", "--delay", "150", "echo"], check=True)
    speech.wait(in_order("echo"), "typing 'echo'")

    # Flat review, from the box's line up past the controls' to the banner's, at the top. Its
    # first command starts it; the next Tab ends it. (Orca 51 leaves KP_Subtract, which toggles
    # it in Orca 43, to the box, which would type a '-'.)
    top = None
    passed = []
    for _ in range(12):
        speech.mark()
        press("KP_Home")
        # At the top line Orca says nothing more.
        deadline = time.monotonic() + 3
        while not speech.since() and time.monotonic() < deadline:
            time.sleep(0.05)
        if not speech.since() or speech.since()[-1] == top:
            break
        top = speech.since()[-1]
        passed.append(top)
    # The box's line, where the review starts, holds 'echo' too: the banner's is read after a line
    # of the controls above the box. Above the banner Orca 51 reads the window's title.
    banner = re.compile(r"echo\b")
    controls_passed = False
    reached = False
    for line in passed:
        if banner.match(line):
            reached = reached or controls_passed
        else:
            controls_passed = True
    print(f"flat review, going up from the box: {passed}")
    check(reached, f"flat review read {passed} going up, not the banner's text 'echo'")


def long_text(pid, speech):
    """10 MB pasted into the box, then keys typed at its end after Orca has read the box anew.
    The walk has left the focus on the first stop, after the box."""
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as text:
        line = "Orca reads a long message. "
        text.write((line * (LONG_TEXT // len(line) + 1))[:LONG_TEXT])
    owner = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i", text.name],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        speech.mark()
        press("shift+Tab")
        speech.wait(says_name_and_role("Message", "text"), "Shift+Tab back to the box")
        press("ctrl+a", "ctrl+v")
        app = atspi.find_application(pid)
        count = lambda: atspi.find(app, "Message", "text").queryText().characterCount
        deadline = time.monotonic() + 60
        while count() != LONG_TEXT and time.monotonic() < deadline:
            time.sleep(0.2)
        if not check(count() == LONG_TEXT, f"the box holds {count()} characters after the paste"):
            return
    finally:
        owner.terminate()
        owner.wait()
        os.unlink(text.name)
    # Orca reads the box anew as the focus comes back to it: the keys are typed while it does.
    press("Tab", "shift+Tab")
    try:
        atspi.poll(lambda: atspi.focused(app), "text: Message", "the focus")
    except atspi.Mismatch as error:
        check(False, str(error))
        return
    # Tab selected the whole text; the keys go at its end.
    press("End")
    delays = key_delay.measure(pid, 10, 0.3)
    print(f"10 MB in the box, keys typed while Orca reads it: longest {max(delays):.1f} ms, "
          f"each {' '.join(f'{d:.1f}' for d in delays)}")
    check(max(delays) <= LONG_TEXT_BOUND_MS,
          f"a key at the end of 10 MB waited {max(delays):.0f} ms, over {LONG_TEXT_BOUND_MS} ms")


def replayed(spoken, stops, typed):
    """Checks what Orca said while a compositor's virtual keyboard pressed Tab once a second from
    the first stop to the last, a text box, typed TYPED there and pressed Tab once more, round to
    the first: each stretch after Orca's echo of a Tab names the stop Tab reached."""
    with open(spoken, encoding="utf-8", errors="replace") as lines:
        said = lines.read().splitlines()
    stretches = [[]]
    for line in said:
        if line.strip().lower() == "tab":
            stretches.append([])
        else:
            stretches[-1].append(line)
    check(any(TITLE in line for line in stretches[0]),
          f"the window's title at its start: Orca said {stretches[0]}")
    check(len(stretches) == len(stops) + 1,
          f"Orca echoed {len(stretches) - 1} presses of Tab, not {len(stops)}")
    for number, stretch in enumerate(stretches):
        role, name = stops[number % len(stops)]
        check(says_name_and_role(name, role)(stretch),
              f"Tab to the {role} {name!r}: Orca said {stretch}")
    typed_at = stretches[min(len(stops), len(stretches)) - 1]
    check(in_order(typed)(typed_at), f"typing {typed!r}: Orca said {typed_at}")


def main():
    if sys.argv[1] == "--replayed":
        with open(sys.argv[3], encoding="utf-8") as lines:
            stops = [tuple(line.rstrip("\n").split(": ", 1)) for line in lines if line.strip()]
        replayed(sys.argv[2], stops, sys.argv[4])
        if failures:
            sys.exit(f"{len(failures)} screen reader checks failed")
        print(f"Orca names the window and its {len(stops)} Tab stops with their roles, and echoes "
              "typing")
        return
    pid = int(sys.argv[1])
    speech = Speech(sys.argv[2])
    with open(sys.argv[3], encoding="utf-8") as lines:
        stops = [tuple(line.rstrip("\n").split(": ", 1)) for line in lines if line.strip()]

    role, name = stops[0]
    speech.wait(lambda said: any(TITLE in line for line in said), "the window's title at its start")
    speech.wait(says_name_and_role(name, role), f"the first Tab stop, the {role} {name!r}")
    walk(speech, stops)
    long_text(pid, speech)

    if failures:
        sys.exit(f"{len(failures)} screen reader checks failed")
    print(f"Orca names the window and its {len(stops)} Tab stops with their roles, echoes typing, "
          "and reads the banner in flat review")


if __name__ == "__main__":
    main()
