#!/usr/bin/python3
"""Drives the real window with keys, as a blind pupil would, and checks what Orca says.

    screen_reader.py ORCA_LOG WINDOW VOICE_DIR

ORCA_LOG is Orca's debug log as it is written; WINDOW the X window id of the program; VOICE_DIR
where each sentence Open JTalk was given and the wav it made are kept (N.txt, N.wav). Every check
waits for the SPEECH OUTPUT line it expects among the lines Orca speaks after the keys were sent.
"""
import array
import os
import re
import subprocess
import sys
import time
import unicodedata
import wave

import orca_speech
from orca_speech import expect, keys, settle, spoken, step

log_path, window, voice_dir = sys.argv[1], sys.argv[2], sys.argv[3]
orca_speech.listen(log_path, "screen_reader")
failures = orca_speech.failures


def voiced(sentence, timeout=15.0):
    """Waits until Open JTalk was given `sentence` (as Speech Dispatcher passes it on: full-width
    letters and digits become ASCII ones) and checks the wav it made: as long as a voice takes to
    say it, and not silent."""
    wanted = unicodedata.normalize("NFKC", sentence)
    deadline = time.monotonic() + timeout
    given = []
    while time.monotonic() < deadline:
        given = []
        for name in sorted(os.listdir(voice_dir)):
            if not name.endswith(".txt"):
                continue
            with open(os.path.join(voice_dir, name), encoding="utf-8", errors="replace") as text:
                said = text.read().strip()
            given.append(said)
            if wanted not in unicodedata.normalize("NFKC", said):
                continue
            with wave.open(os.path.join(voice_dir, name[:-4] + ".wav")) as wav:
                seconds = wav.getnframes() / wav.getframerate()
                samples = array.array("h", wav.readframes(wav.getnframes()))
            # Spoken Japanese runs at about 8 morae a second, one to three a character here, with
            # the voice's short silences before and after: 0.15 to 0.8 s a character.
            characters = len(re.sub(r"[\s、。，．]", "", wanted))
            loudest = max((abs(sample) for sample in samples), default=0)
            print(f"screen_reader: Open JTalk said '{said}': {seconds:.2f} s, {characters} characters, peak {loudest}")
            if not 0.15 * characters <= seconds <= 0.8 * characters:
                failures.append(f"Open JTalk's wav for '{said}' lasts {seconds:.2f} s, not what {characters} characters take")
            if loudest < 1000:
                failures.append(f"Open JTalk's wav for '{said}' is silent (peak {loudest})")
            return
        time.sleep(0.2)
    failures.append(f"Open JTalk was never given '{sentence}'; it was given {given}")
    print(f"screen_reader: FAILED: {failures[-1]}", file=sys.stderr)


def through_file_dialog(what, path, done):
    """Answers the file dialog that is open with `path`; then Orca is back in the window and says,
    once, the sentence `done` of what the dialog did (the window waits for the dialog's flood of
    events to pass)."""
    keys("ctrl+a")
    subprocess.run(["xdotool", "type", "--delay", "30", path], check=True)
    # Each typed letter is echoed at once, but its three events wait in Orca's queue; with a slow
    # program (the sanitizers') that backlog outlasts the echo by seconds, and Orca drops a
    # notification that comes while more than 50 events wait. The pupil presses Return once Orca
    # is done with the name, so that what is heard after it is the dialog's own closing.
    settle()
    orca_speech.idle()
    start = len(spoken())
    step(f"the window after the {what}", ["Return"], r"^多角形と角", timeout=15)
    expect(f"the {what}, said", done, start, timeout=10)
    settle(1.5)
    said = [line for line in spoken()[start:] if re.search(done, line)]
    if len(said) != 1:
        failures.append(f"the {what}: said {len(said)} times, not once: {spoken()[start:]}")


# Orca is up and has found the window.
expect("Orca started", r"多角形と角", 0, timeout=40)
subprocess.run(["xdotool", "windowactivate", "--sync", window], check=False)
settle()

# The drawing area, then a vertex chosen by its digit and moved by the arrows: each move says the
# vertex, its exterior angle and the others that changed with it.
step("the drawing area", ["shift+Tab"], r"^多角形の図")
settle()
step("vertex A chosen", ["1"], r"頂点Ａ、外角 82度$|頂点Ａ、外角 82度\.")
settle()
voiced("頂点Ａ、外角 82度")
start = len(spoken())
keys("Right", "Right", "Right", "Right", "Right", "shift+Down", "shift+Down")
expect("vertex A moved", r"頂点Ａ、外角 \d+度。ほかに変わった外角：∠Ｂ \d+度、∠Ｅ \d+度", start)
settle()
moves = [line for line in spoken()[start:] if "頂点Ａ、外角" in line]
if len(moves) != 7:
    failures.append(f"7 moves, {len(moves)} sentences about them: {moves}")
step("the total on demand", ["t"], r"外角の合計 360度")
settle()
# Undo and redo say what they took back or did again (the seven moves are one step) and what is left.
step("the moves undone", ["ctrl+z"], r"元に戻した：頂点Ａの移動。∠Ａの外角 82度")
settle()
step("the moves redone", ["ctrl+y"], r"やり直した：頂点Ａの移動。∠Ａの外角 \d+度")
settle()

# An arrow key held down (the X server repeats it): its first press (and the first repeat, which
# comes after the repeat's delay) and, once let go, the last move are said; no sentence for each
# repeat, and no empty one.
start = len(spoken())
subprocess.run(["xdotool", "keydown", "Left"], check=True)
time.sleep(2.0)
subprocess.run(["xdotool", "keyup", "Left"], check=True)
expect("the held key's last move", r"頂点Ａ、外角 \d+度.*。左から \d+、上から \d+", start)
settle(1.5)
held = spoken()[start:]
moves = [line for line in held if "頂点Ａ、外角" in line]
if not 1 <= len(moves) <= 3 or any(re.fullmatch(r"通知\W*", line) for line in held):
    failures.append(f"a held key: {len(moves)} sentences about its moves, and {held}")
print(f"screen_reader: a held key: Orca said {held}")

# The lesson's views: the interior angles said when shown and with each move of the vertex, the
# triangles from the chosen vertex, each said again when it goes.
step("interior angles shown", ["ctrl+i"], r"内角を表示。内角の和は 180 × \(5 − 2\) = 540度。∠Ａ \d+度、∠Ｂ \d+度")
settle()
step("a move with its interior angle", ["Left"], r"頂点Ａ、外角 \d+度.*。内角 \d+度")
settle()
step("interior angles hidden", ["ctrl+i"], r"内角の表示をやめた")
settle()
step("triangles shown", ["ctrl+d"], r"三角形に分ける。頂点Ａから対角線 2 本で、三角形 3 個。内角の和は 180 × \(5 − 2\) = 540度")
settle()
step("triangles hidden", ["ctrl+d"], r"三角形に分けるのをやめた")
settle()
# The walk round: said when it starts, at the end of a step (a side, then a turn by the readout),
# and when it is switched off.
step("walk started", ["ctrl+k"], r"歩いて一回り。鉛筆が辺ＡＢの上で、Ｂの方を向いている")
settle()
step("a side walked", ["ctrl+shift+g"], r"辺ＡＢを進んだ")
settle()
step("a turn", ["ctrl+shift+g"], r"頂点Ｂで \d+度 曲がった。ここまで \d+度")
settle()
step("walk stopped", ["ctrl+k"], r"動きの説明をやめた")
settle()

# The readout boxes: ticking them says the readouts now shown.
step("the angle box by its name", ["shift+Tab"] * 5, r"外角を表示 \(angle\)")
settle()
step("angle ticked", ["space"], r"∠Ａの外角 \d+度、∠Ｂの外角 \d+度、∠Ｃの外角 \d+度、∠Ｄの外角 \d+度、∠Ｅの外角 \d+度")
settle()
step("the total box by its name", ["Tab"], r"外角の合計を表示 \(ANGLE\)")
settle()
step("ANGLE ticked", ["space"], r"外角の合計 360度")
settle()

# The polygon list by its name and entry; the new entry as it changes.
step("the polygon list", ["shift+Tab", "shift+Tab"], r"多角形の種類、五角形")
settle()
step("the list changed", ["Up", "Up"], r"三角形、頂点 3 個")
settle()

# A mode button's new state.
step("the grid button", ["shift+Tab"], r"^方眼")
settle()
step("the grid on", ["Return"], r"方眼 オン")
settle()
step("the grid off", ["Return"], r"方眼 オフ")
settle()
step("exterior-angle mode on", ["shift+Tab", "Return"], r"外角 オン")
settle()
# Back on a mode button, its state is said with its name.
step("the grid button, off", ["Tab"], r"^方眼 オフ")
settle()
step("the exterior-angle button, on", ["shift+Tab"], r"^外角 オン")
settle()
step("back to the drawing area", ["Tab"] * 8, r"^多角形の図")
settle()

# Exterior-angle mode by keyboard, the three figures carried to one point and put down.
orca_speech.gather_figures(3)

# The picture saved, then a lesson saved and opened again through the file dialogs, with the
# readouts hidden in between: Orca is back in the window after each dialog and says, once, what the
# dialog did (the window waits for the dialog's flood of events to pass); its flat review then reads
# the readouts shown.
here = os.path.dirname(os.path.abspath(voice_dir))
picture, lesson = os.path.join(here, "picture.png"), os.path.join(here, "lesson.gaikaku")
for what, key, path, done in (
    ("picture saved", "ctrl+s", picture, r"^通知 図を画像として保存した"),
    ("lesson saved", "ctrl+shift+s", lesson, r"^通知 授業の図を保存した"),
    ("lesson opened", "ctrl+o", lesson, r"^通知 lesson を開いた。三角形、頂点 3 個"),
):
    if what == "lesson opened":
        step("the angle box again", ["shift+Tab"] * 5, r"外角を表示 \(angle\)")
        keys("space", "Tab", "space")
        settle()
    keys(key)
    settle(1.5)
    through_file_dialog(what, path, done)
for path in (picture, lesson):
    if not os.path.exists(path):
        failures.append(f"{path} was not saved")
start = len(spoken())
keys("KP_Subtract", "Insert+KP_Home")  # flat review from the window's top line, line by line
for _ in range(25):
    keys("KP_Page_Up")
    if any("外角の合計 360度" in line for line in spoken()[start:]):
        break
reviewed = spoken()[start:]
for readout in (r"∠Ａの外角 \d+度", r"外角の合計 360度"):
    if not any(re.search(readout, line) for line in reviewed):
        failures.append(f"flat review after opening did not read /{readout}/: {reviewed}")
print(f"screen_reader: flat review after opening: Orca said {reviewed}")
keys("KP_Subtract")
settle()

# The lesson tools' menu by the keyboard: each item is said with its shortcut, and the window is
# not said over the first one as the menu opens.
start = len(spoken())
step("the menu by Shift+F10", ["shift+F10"], r"^元に戻す Ctrl\+Z\W*$")
settle(1.5)
if not re.fullmatch(r"元に戻す Ctrl\+Z\W*", spoken()[-1]):
    failures.append(f"the menu's first item was not the last thing said: {spoken()[start:]}")
step("the next item", ["Down"], r"^図をコピー Ctrl\+Shift\+C\W*$")
settle()
keys("Escape")
settle()

# 印刷 with no printer (the test's print scheduler has no queue): the page is offered as a PDF
# file, saved through the file dialog, and that is said once the window is back.
step("the print button", ["Tab"] * 2, r"^印刷")
settle()
step("the name box", ["Return"], r"^印刷 ダイアログ", timeout=15)
settle()
subprocess.run(["xdotool", "type", "--delay", "30", "Taro"], check=True)
settle()
step("the PDF offered", ["Return"], r"^PDF ファイルに保存 プッシュボタン", timeout=30)
settle()
pdf = os.path.join(here, "page.pdf")
keys("Return")
settle(1.5)
through_file_dialog("page saved as a PDF file", pdf, r"^通知 PDF ファイルに保存した")
try:
    with open(pdf, "rb") as page:
        if page.read(5) != b"%PDF-":
            failures.append(f"{pdf} is no PDF file")
except FileNotFoundError:
    failures.append(f"{pdf} was not saved")

# 終了 says so, and the program ends within the time the sentence was given.
step("the quit button", ["Tab"], r"^終了")
settle()
step("quit", ["Return"], r"終了します")
deadline = time.monotonic() + 3
while time.monotonic() < deadline and subprocess.run(["xdotool", "getwindowname", window], capture_output=True).returncode == 0:
    time.sleep(0.1)
if subprocess.run(["xdotool", "getwindowname", window], capture_output=True).returncode == 0:
    failures.append("the window was still there 3 s after 終了")

orca_speech.finish("Orca said every change")
