#!/usr/bin/env bash
# Makes the pictures of the README again from the real program: starts it in an X server of its own
# (Xvfb), drives it with xdotool as a teacher would in the lesson the README describes, and writes
# the window as captured to docs/*.png. Run it after any change that shows in the window.
#
#   tools/screenshots.sh          builds the program (in build/) when needed, then takes the pictures
#
#   EXTERIOR_ANGLES_BUILD_DIR     build directory (default: build/ in the repository)
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${EXTERIOR_ANGLES_BUILD_DIR:-$repo/build}
docs=$repo/docs

"$repo/tools/setup.sh" test
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target exterior-angles

source "$repo/tests/system/lib.sh"
test_name=screenshots
program=$build/app/exterior-angles
export LANG=C.UTF-8

# Window coordinates: drawing-area points are shifted by (8, 48), where the drawing area lies.
area() { echo "$(($1 + 8)) $(($2 + 48))"; }
readonly angle_box="908 548"     # Check2(0) "angle" at 880, 536, 57 x 25
readonly total_box="984 548"     # Check2(1) "ANGLE" at 952, 536, 65 x 25
readonly exterior_button="900 80"  # Command7 "外角" at 864, 64, 73 x 33

click_at() {
  xdotool mousemove --window "$window" $1 click 1
  sleep 0.3
}

# drag FROM_X FROM_Y TO_X TO_Y: a left-button drag in drawing-area coordinates, in ten moves.
drag() {
  local from_x=$1 from_y=$2 to_x=$3 to_y=$4 step
  xdotool mousemove --window "$window" $(area "$from_x" "$from_y")
  sleep 0.1
  xdotool mousedown 1
  for ((step = 1; step <= 10; step++)); do
    xdotool mousemove --window "$window" \
      $(area $((from_x + (to_x - from_x) * step / 10)) $((from_y + (to_y - from_y) * step / 10)))
    sleep 0.03
  done
  xdotool mouseup 1
  sleep 0.3
}

# shot NAME: the window, once two captures in a row are alike, as docs/NAME.
shot() {
  local file=$tmp/$1 previous=$tmp/previous.png attempt
  rm -f "$previous"
  for ((attempt = 0; attempt < 25; attempt++)); do
    sleep 0.2
    import -window "$window" "$file" 2>/dev/null || continue
    if [[ -f $previous ]] && compare -metric AE "$file" "$previous" null: 2>/dev/null; then
      cp "$file" "$docs/$1"
      echo "screenshots: docs/$1"
      return 0
    fi
    cp "$file" "$previous"
  done
  fail "the window did not settle for $1"
}

begin_test
start_xvfb
start_program 20 || fail "the program's window did not appear within 20 s"
xdotool mousemove 1270 1010  # the pointer off the window: no hover highlight in the pictures
mkdir -p "$docs"

# The initial screen with both readouts on.
click_at "$angle_box"
click_at "$total_box"
xdotool mousemove 1270 1010
shot screenshot.png
click_at "$angle_box"
click_at "$total_box"

# Step 1: drag vertex E of the pentagon (650, 250) up and to the right.
drag 650 250 720 200
xdotool mousemove 1270 1010
shot lesson-1-drag.png

# Step 2: the readouts on, then vertex C (275, 500) dragged: every value changes, the total stays 360.
click_at "$angle_box"
click_at "$total_box"
drag 275 500 230 540
xdotool mousemove 1270 1010
shot lesson-2-readouts.png

# Step 3: exterior-angle mode, every angle figure carried from its vertex to one point.
click_at "$exterior_button"
readonly gather_x=430 gather_y=330
for vertex in "400 100" "200 350" "230 540" "550 500" "720 200"; do
  read -r x y <<<"$vertex"
  drag "$x" "$y" "$gather_x" "$gather_y"
done
xdotool mousemove 1270 1010
shot lesson-3-exterior.png

# Step 4: exterior-angle mode off (the figure of step 2 again), the interior angles shown (Ctrl+I),
# vertex E (720, 200) pushed in to a dent: its interior angle reads above 180, its exterior one below
# 0, the sums stay.
click_at "$exterior_button"
xdotool key --window "$window" ctrl+i
sleep 0.3
drag 720 200 420 300
xdotool mousemove 1270 1010
shot lesson-4-interior.png

# Step 5: the interior angles off, the polygon cut into triangles (Ctrl+D): the dent at E hides a
# vertex from A, so the diagonals start from the next vertex that sees every other.
xdotool key --window "$window" ctrl+i ctrl+d
sleep 0.3
click_at "600 683"  # a press on the green below the drawing area ends the keyboard's focus ring
xdotool mousemove 1270 1010
shot lesson-5-triangles.png

# Step 6: the triangles off, the pentagon made regular where it stands (Ctrl+E), the interior
# angles shown again: every exterior readout 72, every interior one 108.
xdotool key --window "$window" ctrl+d ctrl+e ctrl+i
sleep 0.3
click_at "600 683"
xdotool mousemove 1270 1010
shot lesson-6-regular.png

# Step 7: the interior angles off, the walk round the regular pentagon (Ctrl+K) taken five steps on
# (Ctrl+Shift+G): the pencil on side ＣＤ, the turns at Ｂ and Ｃ gathered in the corner.
xdotool key --window "$window" ctrl+i ctrl+k ctrl+shift+g ctrl+shift+g ctrl+shift+g ctrl+shift+g ctrl+shift+g
sleep 0.3
click_at "600 683"
xdotool mousemove 1270 1010
shot lesson-7-walk.png

# Step 8: the shrink instead (Ctrl+J), four steps on: the wedges together round the point.
xdotool key --window "$window" ctrl+j ctrl+shift+g ctrl+shift+g ctrl+shift+g ctrl+shift+g
sleep 0.3
click_at "600 683"
xdotool mousemove 1270 1010
shot lesson-8-shrink.png
xdotool key --window "$window" ctrl+j

# The initial screen with both readouts on once more, on an English desktop: the window in English.
stop_process "$app_pid"
LANG=en_US.UTF-8 "$program" >"$tmp/program-en.log" 2>&1 </dev/null &
app_pid=$!
wait_for_window 'Polygons and Angles' 20 "the program ended before its English window appeared" ||
  fail "the program's English window did not appear within 20 s"
window=$found_window
xdotool mousemove 1270 1010
click_at "$angle_box"
click_at "$total_box"
xdotool mousemove 1270 1010
shot screenshot-en.png
