#!/usr/bin/python3
"""Reads the running program through the accessibility bus, as a screen reader does.

    accessibility_bus.py WINDOW_ID

Checks the window's name and role, the title's heading role, the mode buttons' checked state, the
reading order of the readout rows (each once, as its sentence, hidden ones left out), and
that a vertex drag (driven with xdotool in the window WINDOW_ID) changes the sentences and sends
the change events. Exits 0 when every check holds, 1 with a message on the first that does not.
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

WINDOW = sys.argv[1]
TITLE = "多角形と角 (by t.Wabri)"
LETTERS = "ＡＢＣＤＥ"


def fail(message):
    print(f"accessibility_bus: FAILED: {message}", file=sys.stderr)
    sys.exit(1)


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def find_frame(seconds):
    end = time.time() + seconds
    while time.time() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is None or app.name != "exterior-angles":
                continue
            for child in app:
                if child is not None and child.name == TITLE:
                    return app, child
        time.sleep(0.2)
    names = [app.name for app in pyatspi.Registry.getDesktop(0) if app is not None]
    fail(f"no window named {TITLE!r} on the bus within {seconds} s (applications: {names})")


def children(frame):
    return [frame.getChildAtIndex(i) for i in range(frame.childCount)]


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def readout_rows(frame):
    """The names of the shown labels of the readout column, in the order the bus gives them."""
    return [node.name for node in children(frame)
            if node.getRoleName() == "label" and showing(node) and node.name.startswith(("∠", "外角の", "の外角"))
            or node.name.strip().isdigit() or node.name == "度"]


def run_loop(seconds, *actions):
    """Runs the event loop for `seconds`, doing each action (a function) a tenth of a second apart."""
    loop = GLib.MainLoop()
    pending = list(actions)

    def step():
        if pending:
            pending.pop(0)()
            return True
        return False

    GLib.timeout_add(100, step)
    GLib.timeout_add(int(seconds * 1000), loop.quit)
    loop.run()


app, frame = find_frame(20)
if frame.getRoleName() not in ("frame", "window"):
    fail(f"the window's role is {frame.getRoleName()!r}")
canvas = [node for node in children(frame) if node.name == "多角形の図"]
if not canvas or canvas[0].getRoleName() != "canvas" or not canvas[0].description.startswith("五角形、頂点 5 個"):
    fail("no drawing area named 多角形の図 with role canvas and the pentagon's description")
options = [node.name for node in children(frame) if node.getRoleName() == "radio button"]
for name in ("直線の色 赤", "太字 赤", "細字 赤", "細字 消しゴム"):
    if options.count(name) != 1:
        fail(f"option buttons: {name!r} found {options.count(name)} times in {options}")

# The title is a heading; the mode buttons are checkable, checked while on, and named with the state.
heading = [node for node in children(frame) if node.name == "多角形の外角"]
if not heading or heading[0].getRoleName() != "heading":
    fail("the title 多角形の外角 is not a heading on the bus")
grid = [node for node in children(frame) if node.name == "方眼 オフ"]
if not grid or grid[0].getState().contains(pyatspi.STATE_CHECKED):
    fail("the grid button 方眼 オフ is missing, or checked while the grid is off")
checked = []
pyatspi.Registry.registerEventListener(
    lambda event: checked.append((event.source.name.split(" ")[0], event.detail1)), "object:state-changed:checked")
run_loop(1.5, lambda: xdotool("mousemove", "--window", WINDOW, "976", "80", "click", "1"))
if not grid[0].getState().contains(pyatspi.STATE_CHECKED) or ("方眼", 1) not in checked:
    fail(f"方眼 pressed: not checked on the bus (events {checked})")
if grid[0].name != "方眼 オン":
    fail(f"方眼 pressed: named {grid[0].name!r} on the bus, not 方眼 オン")
run_loop(1.5, lambda: xdotool("mousemove", "--window", WINDOW, "976", "80", "click", "1"))
if grid[0].getState().contains(pyatspi.STATE_CHECKED) or ("方眼", 0) not in checked:
    fail(f"方眼 pressed again: still checked on the bus (events {checked})")
print("accessibility_bus: the title is a heading; 方眼 checked while on, with its events:", checked)

# 'angle' and 'ANGLE' on: the readout rows appear, each once as its sentence, nothing else of them.
if readout_rows(frame):
    fail(f"hidden readout rows on the bus: {readout_rows(frame)}")
xdotool("mousemove", "--window", WINDOW, "908", "548", "click", "1")
xdotool("mousemove", "--window", WINDOW, "984", "548", "click", "1")
run_loop(1.0)
rows = readout_rows(frame)
expected = [f"∠{LETTERS[i]}の外角 {v}度" for i, v in enumerate((82, 65, 63, 68, 82))] + ["外角の合計 360度"]
if rows != expected:
    fail(f"readout rows read as {rows}, expected {expected}")
print("accessibility_bus: rows before the drag:", rows)

# A drag of vertex A (drawing-area point (400, 100), the area at (8, 48) in the window).
changed = []
pyatspi.Registry.registerEventListener(lambda event: changed.append(event.source.name),
                                       "object:property-change:accessible-name")
run_loop(2.0,
         lambda: xdotool("mousemove", "--window", WINDOW, "408", "148", "mousedown", "1"),
         lambda: xdotool("mousemove", "--window", WINDOW, "358", "178"),
         lambda: xdotool("mousemove", "--window", WINDOW, "308", "208"),
         lambda: xdotool("mouseup", "1"))
sentences = readout_rows(frame)
if len(sentences) != 6 or not all(row.startswith(f"∠{LETTERS[i]}の外角 ") for i, row in enumerate(sentences[:5])) \
        or sentences[5] != "外角の合計 360度":
    fail(f"after the drag the rows read {sentences}")
if sentences[0] == expected[0]:
    fail("the drag did not change the angle at A")
# One name change per changed sentence and move: the sentence labels send them, nothing else twice.
sentence_events = [name for name in changed if name.startswith("∠")]
if sentences[0] not in changed:
    fail(f"no name-change event for {sentences[0]!r}; events: {changed}")
duplicates = [name for i, name in enumerate(sentence_events) if i > 0 and sentence_events[i - 1] == name]
if duplicates:
    fail(f"name-change events sent twice in a row for {duplicates}; events: {changed}")
others = [name for name in changed if name.strip().isdigit() or name.startswith("外角の値")]
if others:
    fail(f"name-change events of the value labels beside the sentences: {others}")
print("accessibility_bus: rows after the drag:", sentences)
print("accessibility_bus: name-change events:", len(changed))
