#!/usr/bin/python3
"""Reads the running program through the accessibility bus, as a screen reader does.

    accessibility_bus.py WINDOW_ID

Checks the window's name and role, the reading order of the readout rows, their sentences, and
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
    """Each shown readout row as the names of its labels, in the order the bus gives them."""
    rows = []
    for node in children(frame):
        if node.getRoleName() != "label" or not showing(node):
            continue
        if node.name.startswith("∠") or node.name == "外角の":
            rows.append([node.name])
        elif rows and len(rows[-1]) < 4:
            rows[-1].append(node.name)
    return rows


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

# 'angle' and 'ANGLE' on: the readout rows appear.
xdotool("mousemove", "--window", WINDOW, "908", "548", "click", "1")
xdotool("mousemove", "--window", WINDOW, "984", "548", "click", "1")
run_loop(1.0)
rows = readout_rows(frame)
expected = [[f"∠{LETTERS[i]}の外角 {v}度", "の外角", f" {v}" if i < 4 else str(v), "度"]
            for i, v in enumerate((82, 65, 63, 68, 82))]
expected.append(["外角の", "外角の合計 360度", "360", "度"])
if rows != expected:
    fail(f"readout rows read as {rows}, expected {expected}")
print("accessibility_bus: rows before the drag:", [row[0] for row in rows[:5]] + [rows[5][1]])

# A drag of vertex A (drawing-area point (400, 100), the area at (8, 48) in the window).
changed = []
pyatspi.Registry.registerEventListener(lambda event: changed.append(event.source.name),
                                       "object:property-change:accessible-name")
run_loop(2.0,
         lambda: xdotool("mousemove", "--window", WINDOW, "408", "148", "mousedown", "1"),
         lambda: xdotool("mousemove", "--window", WINDOW, "358", "178"),
         lambda: xdotool("mousemove", "--window", WINDOW, "308", "208"),
         lambda: xdotool("mouseup", "1"))
rows = readout_rows(frame)
values = [row[2].strip() for row in rows]
sentences = [row[0] if i < 5 else row[1] for i, row in enumerate(rows)]
expected = [f"∠{LETTERS[i]}の外角 {values[i]}度" for i in range(5)] + ["外角の合計 360度"]
if sentences != expected:
    fail(f"after the drag the rows read {sentences}, expected {expected}")
if values[0] == "82":
    fail("the drag did not change the angle at A")
if sentences[0] not in changed:
    fail(f"no name-change event for {sentences[0]!r}; events: {changed}")
print("accessibility_bus: rows after the drag:", sentences)
print("accessibility_bus: name-change events:", len(changed))
