#!/usr/bin/env python3
"""Takes the desktop program's window through the steps of steps.json with xdotool, and captures
the window (ImageMagick's import) once its picture has settled after each step, as STEP.png.

    desktop_steps.py WINDOW_ID STEPS_JSON OUT_FOLDER [SCALE]

SCALE (1 when not given) multiplies the steps' window pixels, for a window at another scale."""
import json
import math
import subprocess
import sys
import time


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)


def capture(window, file):
    previous = None
    for _ in range(25):
        time.sleep(0.2)
        shot = subprocess.run(["import", "-window", window, "png:-"], capture_output=True).stdout
        if shot and shot == previous:
            with open(file, "wb") as f:
                f.write(shot)
            return
        previous = shot
    sys.exit(f"desktop_steps.py: the window's picture did not settle at {file}")


def main():
    window, steps, out = sys.argv[1], sys.argv[2], sys.argv[3]
    scale = float(sys.argv[4]) if len(sys.argv) > 4 else 1.0
    # Halves round up, as the page's tests round them (Python's round() would take them to even).
    at = lambda value: math.floor(value * scale + 0.5)
    for step in json.load(open(steps, encoding="utf-8"))["steps"]:
        for x, y in step.get("clicks", []):
            xdotool("mousemove", "--window", window, at(x), at(y), "click", 1)
            time.sleep(0.1)
        for x, y in step.get("rightClicks", []):
            xdotool("mousemove", "--window", window, at(x), at(y), "click", 3)
            time.sleep(0.1)
        for key in step.get("keys", []):
            xdotool("key", "--window", window, key)
            time.sleep(0.1)
        if "drag" in step:
            x, y, dx, dy, moves = step["drag"]
            xdotool("mousemove", "--window", window, at(x), at(y), "mousedown", 1)
            for move in range(1, moves + 1):
                xdotool("mousemove", "--window", window, at(x + move * dx), at(y + move * dy))
                time.sleep(0.02)
            xdotool("mouseup", 1)
        capture(window, f"{out}/{step['name']}.png")


if __name__ == "__main__":
    main()
