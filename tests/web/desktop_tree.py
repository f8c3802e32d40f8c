#!/usr/bin/python3
"""Writes what a screen reader finds in the desktop program's window through the accessibility bus:
the shown children of the window, in the bus's order, each with its role, name, whether it is
checked and its value, as JSON (a list of [role, name, checked, value]). A list's value is its
entry, as a screen reader reads it; the others have none (null).

    desktop_tree.py OUTPUT [NAME]

With NAME it waits until a shown child of that name is there: the window after a change."""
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


def value(node):
    """A list's value as a screen reader reads it, None for anything else. Qt's combo box has no
    Value interface: its entries are list items under a list, the chosen one selected once the list
    has been opened; before that none is, and readers take the entry from the box's name."""
    if node.getRoleName() != "combo box":
        return None
    for child in node:
        for item in child or []:
            if item is not None and item.getState().contains(pyatspi.STATE_SELECTED):
                return item.name
    return node.name


def shown_children(frame):
    nodes = []
    for i in range(frame.childCount):
        node = frame.getChildAtIndex(i)
        if node is None or not node.getState().contains(pyatspi.STATE_SHOWING):
            continue
        nodes.append([node.getRoleName(), node.name, node.getState().contains(pyatspi.STATE_CHECKED), value(node)])
    return nodes


frame = find_frame(20)
nodes = shown_children(frame)
if len(sys.argv) > 2:
    end = time.time() + 20
    while not any(name == sys.argv[2] for _, name, _, _ in nodes):
        if time.time() > end:
            sys.exit(f"desktop_tree: nothing named {sys.argv[2]!r} in the window within 20 s: {nodes}")
        time.sleep(0.2)
        nodes = shown_children(frame)
with open(sys.argv[1], "w", encoding="utf-8") as out:
    json.dump(nodes, out, ensure_ascii=False)
print(f"desktop_tree: {len(nodes)} objects")
