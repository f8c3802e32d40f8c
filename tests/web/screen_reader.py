#!/usr/bin/python3
"""Takes the page in chromium through the key steps of a lesson with keys, as a blind pupil
would, and checks what Orca says of it: the page found, its heading, the program's sentences from its
live region: a vertex chosen and moved, the move undone, the sum of the exterior angles, the readouts
shown and the grid switched on.

    screen_reader.py ORCA_LOG WINDOW

ORCA_LOG is Orca's debug log as it is written; WINDOW the X window id of the browser."""
import os
import re
import subprocess
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "system"))
import orca_speech  # noqa: E402
from orca_speech import expect, keys, settle, spoken, step  # noqa: E402

log_path, window = sys.argv[1], sys.argv[2]
orca_speech.listen(log_path, "web_screen_reader")

MODE = re.compile(r"^(Focus mode|Browse mode|フォーカスモード|ブラウズモード)$")


def focus_mode():
    """Whether Orca is in focus mode now: what it said last of its modes (browse mode at first)."""
    modes = [line for line in spoken() if MODE.match(line)]
    return bool(modes) and modes[-1] in ("Focus mode", "フォーカスモード")


def switch_mode(focus):
    if focus_mode() != focus:
        step("focus mode" if focus else "browse mode", ["Insert+a"], MODE.pattern)
        settle()


def program_on_bus(seconds):
    """Waits until the program's button 印刷 is in chromium's tree on the accessibility bus."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is None or "chrom" not in (app.name or "").lower():
                continue
            queue, seen = [app], 0
            while queue and seen < 3000:
                node = queue.pop(0)
                seen += 1
                try:
                    if node.name == "印刷" and node.getRoleName() == "push button":
                        return True
                    queue.extend(child for child in node if child is not None)
                except Exception:  # a node that went away while read
                    continue
        time.sleep(0.5)
    orca_speech.failures.append(f"the program's controls were not on the bus within {seconds} s")
    return False


# Orca is up and reads the page; the program runs in it once its controls are on the bus.
expect("Orca found the page", r"多角形の外角", 0, timeout=60)
subprocess.run(["xdotool", "windowactivate", "--sync", window], check=False)
if not program_on_bus(60):
    orca_speech.finish("")
settle(2.0)
# The program's drawing takes the browser's focus as it starts, and Orca reads the page in focus
# mode there: the keys go through to the program (switched to by Orca's key, Orca+A, otherwise).
switch_mode(True)

# The lesson's key steps, each heard from the page's live region in the desktop's words, from the
# drawing area (Shift+Tab from the start, as on the desktop).
keys("shift+Tab")
settle()
LESSON = [
    ("vertex A chosen", ["1"], r"頂点Ａ、外角 82度"),
    ("vertex A moved", ["shift+Down"], r"頂点Ａ、外角 \d+度。ほかに変わった外角：∠Ｂ \d+度、∠Ｅ \d+度"),
    ("the move undone", ["ctrl+z"], r"元に戻した：頂点Ａの移動。∠Ａの外角 82度"),
    ("the total on demand", ["t"], r"外角の合計 360度"),
    # Back through the controls to the angle box (its name: the desktop's order of Tab), ticked.
    ("the angle readouts", ["shift+Tab"] * 5 + ["space"],
     r"∠Ａの外角 82度、∠Ｂの外角 \d+度、∠Ｃの外角 \d+度、∠Ｄの外角 \d+度、∠Ｅの外角 \d+度"),
    ("the grid on", ["shift+Tab", "shift+Tab", "Return"], r"方眼 オン"),
]
for what, key_names, pattern in LESSON:
    step(what, key_names, pattern)
    settle()
# In Orca's browse mode the page reads as a document: its heading by Orca's key for headings.
switch_mode(False)
step("the heading", ["1"], r"^多角形の外角 見出し")
settle()

# Each sentence once: the region's one change is one utterance.
said = spoken()
for sentence in ("元に戻した：頂点Ａの移動。∠Ａの外角 82度", "外角の合計 360度"):
    count = sum(sentence in line for line in said)
    if count != 1:
        orca_speech.failures.append(f"'{sentence}' was said {count} times: {said[-10:]}")
orca_speech.finish("Orca read the page's sentences")
