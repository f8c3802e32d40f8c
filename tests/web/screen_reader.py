#!/usr/bin/python3
"""Takes the page in chromium through the key steps of a lesson with keys, as a blind pupil
would, and checks what Orca says of it: the page found, its heading, the program's sentences from its
live region: a vertex chosen and moved, the move undone, the sum of the exterior angles, the readouts
shown, the list changed, the grid switched on, the exterior angles' figures gathered at one point,
the lesson saved (a download), and 印刷 with a Japanese name to its PDF (a download too).

    screen_reader.py ORCA_LOG WINDOW DOWNLOADS

ORCA_LOG is Orca's debug log as it is written; WINDOW the X window id of the browser; DOWNLOADS the
folder the browser saves its downloads in."""
import glob
import os
import re
import subprocess
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "system"))
import orca_speech  # noqa: E402
from orca_speech import expect, keys, settle, spoken, step  # noqa: E402

log_path, window, downloads = sys.argv[1], sys.argv[2], sys.argv[3]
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
    ("the list changed", ["shift+Tab", "Up", "Up"], r"三角形、頂点 3 個"),
    ("the grid on", ["shift+Tab", "Return"], r"方眼 オン"),
    ("exterior-angle mode on", ["shift+Tab", "Return"], r"外角 オン"),
]
for what, key_names, pattern in LESSON:
    step(what, key_names, pattern)
    settle()
# From the mode button to the drawing area, then the triangle's three figures carried to one point.
keys(*["Tab"] * 8)
settle()
orca_speech.gather_figures(3)


def new_file(pattern, before, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = [name for name in glob.glob(os.path.join(downloads, pattern))
                 if name not in before and not name.endswith(".crdownload")]
        if found:
            return found[0]
        time.sleep(0.2)
    orca_speech.failures.append(f"no new {pattern} in the downloads within {seconds} s: {os.listdir(downloads)}")
    return None


# The lesson saved: the page hands it to the browser as a download.
before = set(glob.glob(os.path.join(downloads, "*")))
step("the lesson saved", ["ctrl+shift+s"], r"^授業の図を保存した")
new_file("*.gaikaku", before)
settle(1.5)

# 印刷 (two back from the drawing area), a Japanese name typed into its name box, and the PDF with
# that name on it.
NAME = "山田"
before = set(glob.glob(os.path.join(downloads, "*")))
keys("shift+Tab", "shift+Tab", "Return")
settle(1.5)
# One character at a time, slowly: xdotool maps each onto a spare key code for the key's press and
# takes it back after the delay, and a browser that reads the key map after that gets no character.
for character in NAME:
    subprocess.run(["xdotool", "type", "--delay", "800", character], check=True)
    time.sleep(0.4)
settle()
step("the printed PDF", ["Return"], r"^PDF ファイルに保存した", timeout=40)
pdf = new_file("*.pdf", before, seconds=40)
if pdf:
    text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True).stdout
    if NAME not in text:
        orca_speech.failures.append(f"the PDF does not carry the name {NAME}: {text[:200]!r}")
settle(1.5)
keys("Return")  # the notice that the browser has the PDF
settle()
# In Orca's browse mode the page reads as a document: its heading by Orca's key for headings.
switch_mode(False)
step("the heading", ["1"], r"^多角形の外角 見出し")
settle()

# Each sentence once: the region's one change is one utterance.
said = spoken()
once = ("元に戻した：頂点Ａの移動。∠Ａの外角 82度", "外角の合計 360度", "三角形、頂点 3 個",
        "すべての外角が一点に集まり、すき間なく一回りした。外角の和は 360度", "授業の図を保存した",
        "PDF ファイルに保存した")
for sentence in once:
    count = sum(sentence in line for line in said)
    if count != 1:
        orca_speech.failures.append(f"'{sentence}' was said {count} times: {said[-10:]}")
orca_speech.finish("Orca read the page's sentences")
