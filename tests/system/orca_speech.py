"""What Orca says, read from its debug log as it is written, and keys sent through the X server
(xdotool): the pieces of the tests that listen to the real screen reader. A test calls
listen(ORCA_LOG) first; each check waits for the SPEECH OUTPUT line it expects among the lines Orca
speaks after the keys were sent, and a miss is kept in `failures` (and printed) rather than
stopping the test, so that one run shows every miss."""
import os
import re
import subprocess
import sys
import time

# Flat review's lines are logged with their voice in a list: "SPEECH OUTPUT: '…'[{…}]".
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)'\s*\[?\{")
failures = []
_log_path = None
_name = ""


def listen(log_path, name):
    """Reads Orca's log at `log_path`; `name`, the test's, starts each line printed."""
    global _log_path, _name
    _log_path, _name = log_path, name


def spoken():
    try:
        with open(_log_path, encoding="utf-8", errors="replace") as log:
            return [m.group(1) for m in map(SPEECH.search, log) if m]
    except FileNotFoundError:  # script has not made it yet
        return []


def keys(*names, window=None):
    target = ["--window", window] if window else []
    subprocess.run(["xdotool", "key", *target, "--delay", "120", *names], check=True)


def expect(what, pattern, start, timeout=10.0):
    """Waits for a line matching `pattern` among those spoken after index `start`; returns it."""
    deadline = time.monotonic() + timeout
    regex = re.compile(pattern)
    while time.monotonic() < deadline:
        for line in spoken()[start:]:
            if regex.search(line):
                print(f"{_name}: {what}: heard '{line}'")
                return line
        time.sleep(0.2)
    failures.append(f"{what}: nothing like /{pattern}/ was said; after the keys Orca said: {spoken()[start:]}")
    print(f"{_name}: FAILED: {failures[-1]}", file=sys.stderr)
    return None


def step(what, key_names, pattern, timeout=10.0):
    start = len(spoken())
    keys(*key_names)
    return expect(what, pattern, start, timeout)


def settle(seconds=1.0):
    """Waits until Orca has said nothing new for `seconds`."""
    count, quiet_since = len(spoken()), time.monotonic()
    while time.monotonic() - quiet_since < seconds:
        time.sleep(0.2)
        now = len(spoken())
        if now != count:
            count, quiet_since = now, time.monotonic()


# Orca's event queue as its log tells it: each event it queues, each it takes, each it prunes.
QUEUED = re.compile(r"EVENT MANAGER: (Queueing|Dequeued) |EVENT MANAGER: (\d+) events pruned")


def waiting_events():
    """How many events wait in Orca's queue, by its log."""
    waiting = 0
    with open(_log_path, encoding="utf-8", errors="replace") as log:
        for m in QUEUED.finditer(log.read()):
            if m.group(1) == "Queueing":
                waiting += 1
            elif m.group(1) == "Dequeued":
                waiting -= 1
            else:
                waiting -= int(m.group(2))
    return waiting


def idle(seconds=1.0, timeout=60.0):
    """Waits until Orca has taken every event it had queued and its log has not grown for
    `seconds`. Its speech may be far ahead of its queue while a slow program answers each of its
    questions, and while it waits on one answer it logs nothing. Returns whether it got there within
    `timeout`."""
    deadline = time.monotonic() + timeout
    size, quiet_since = os.path.getsize(_log_path), time.monotonic()
    while time.monotonic() < deadline:
        time.sleep(0.2)
        now = os.path.getsize(_log_path)
        if now != size:
            size, quiet_since = now, time.monotonic()
        elif time.monotonic() - quiet_since >= seconds and waiting_events() <= 0:
            return True
    print(f"{_name}: Orca was still busy after {timeout:.0f} s ({waiting_events()} events queued)", file=sys.stderr)
    return False


def finish(success):
    """Exits 1 with every miss, or 0 with `success` printed."""
    if failures:
        print(f"{_name}: FAILED:\n  " + "\n  ".join(failures), file=sys.stderr)
        sys.exit(1)
    print(f"{_name}: {success}")


POSITION = re.compile(r"x (-?\d+)、y (-?\d+)")


def gather_figures(count=3):
    """Exterior-angle mode by keyboard, from the drawing area: each figure taken by its digit,
    carried by the arrows to the point where the first was put down, put down by Return, up to
    the sentence that they make a whole turn. The positions come from what Orca says."""
    target = None
    for figure in range(count):
        letter = "ＡＢＣＤＥＦＧＨ"[figure]
        step(f"figure {letter} taken", [str(figure + 1)], rf"頂点{letter}の外角の図")
        settle()
        line = step(f"figure {letter} carried", ["Right"], POSITION.pattern)
        settle()
        if line is None:
            return
        x, y = map(int, POSITION.search(line).groups())
        if target is None:
            target = (x + 40, y + 60)
        dx, dy = target[0] - x, target[1] - y
        moves = []
        for amount, positive, negative in ((dx, "Right", "Left"), (dy, "Down", "Up")):
            name = positive if amount > 0 else negative
            moves += [f"shift+{name}"] * (abs(amount) // 25) + [name] * (abs(amount) % 25)
        if moves:
            keys(*moves)
            expect(f"figure {letter} at the point", rf"x {target[0]}、y {target[1]}", len(spoken()) - 1, timeout=20)
            settle()
        if figure < count - 1:
            step(f"figure {letter} put down", ["Return"], rf"∠{letter}の外角を x {target[0]}、y {target[1]} に置いた")
        else:
            step("all figures at one point", ["Return"], r"すべての外角が一点に集まり、すき間なく一回りした。外角の和は 360度")
        settle()
