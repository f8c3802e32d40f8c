#!/usr/bin/python3
"""Writes what a screen reader finds in the desktop program's window through the accessibility bus:
the shown children of the window, in the bus's order, each with its role, name and whether it is
checked, as JSON (a list of [role, name, checked]).

    desktop_tree.py OUTPUT
"""
import json
import sys
import time

import pyatspi

TITLE = "多角形と角 (by t.Wabri)"


def find_frame(seconds):
    end = time.time() + seconds
    while time.time() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app is None or app.name != "exterior-angles":
                continue
            for child in app:
                if child is not None and child.name == TITLE:
                    return child
        time.sleep(0.2)
    sys.exit(f"desktop_tree: no window named {TITLE!r} on the bus within {seconds} s")


frame = find_frame(20)
nodes = []
for i in range(frame.childCount):
    node = frame.getChildAtIndex(i)
    state = node.getState()
    if node is None or not state.contains(pyatspi.STATE_SHOWING):
        continue
    nodes.append([node.getRoleName(), node.name, state.contains(pyatspi.STATE_CHECKED)])
with open(sys.argv[1], "w", encoding="utf-8") as out:
    json.dump(nodes, out, ensure_ascii=False)
print(f"desktop_tree: {len(nodes)} objects")
