#!/usr/bin/env bash
# --fit on real X screens: the window opens at the largest scale (a multiple of 0.05) at which its
# frame fits the screen, centred, with the picture scaled; without --fit it keeps its designed size.
# Each case starts its own Xvfb with the screen size of the case, and, where the case says so, a
# window manager (openbox) whose title bar and borders must fit too; without one the frame is the
# window itself.
#
#   fit_screen.sh PROGRAM
#
# Exits 0 when every case holds, 1 when one fails (the window as captured is left in the working
# directory as fit_screen-failure.png), 77 when Xvfb or the X tools are not installed.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
test_name=fit_screen
failure_shot_name=fit_screen-failure.png

program=${1:?usage: fit_screen.sh PROGRAM}
require_executable "$program"
require_tools "tools/setup.sh test installs it" Xvfb xdotool xwininfo xprop import convert timeout openbox

cases=(
  # screen      arguments  window manager  scale
  "3840x2160    --fit      none            3.10"
  "1920x1080    --fit      none            1.55"
  "1920x1080    --fit      openbox         1.50"
  "3840x2160    -          none            1.00"
)

begin_test
for case in "${cases[@]}"; do
  read -r screen arguments manager scale <<<"$case"
  [[ $arguments == - ]] && arguments=
  label="$screen ${arguments:-(no option)}, window manager: $manager"
  xvfb_screen=${screen}x24
  start_xvfb
  [[ $manager == openbox ]] && start_window_manager
  # shellcheck disable=SC2086
  start_program 20 $arguments || fail "$label: no window within 20 s"

  # The size settles once the program has started again at the new scale (same process id), and
  # the place once the window manager has framed the window.
  expected_width=$(awk -v s="$scale" 'BEGIN { printf "%d", 1024 * s + 0.5 }')
  expected_height=$(awk -v s="$scale" 'BEGIN { printf "%d", 687 * s + 0.5 }')
  screen_width=${screen%x*}
  screen_height=${screen#*x}
  near() { (($1 - $2 <= 1 && $2 - $1 <= 1)); }
  settled=
  for ((attempt = 0; attempt < 50; attempt++)); do
    kill -0 "$app_pid" 2>/dev/null || fail "$label: the program ended"
    sleep 0.2
    window=$(timeout 1 xdotool search --onlyvisible --name '多角形と角' 2>/dev/null | head -n 1) || true
    [[ -n $window ]] || continue
    info=$(xwininfo -id "$window" 2>/dev/null) || continue
    width=$(awk '/^ *Width:/ { print $2 }' <<<"$info")
    height=$(awk '/^ *Height:/ { print $2 }' <<<"$info")
    x=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")
    y=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")
    # The frame: the window grown by the decorations the window manager reports (left, right,
    # top, bottom), none without one.
    read -r left right top bottom <<<"0 0 0 0"
    if [[ $manager != none ]]; then
      extents=$(xprop -id "$window" _NET_FRAME_EXTENTS)
      [[ $extents == *=* ]] || continue
      read -r left right top bottom <<<"$(sed -E 's/^[^=]*= *//; s/,//g' <<<"$extents")"
    fi
    frame_x=$((x - left)) frame_y=$((y - top))
    frame_width=$((width + left + right)) frame_height=$((height + top + bottom))
    centre_x=$(((screen_width - frame_width) / 2))
    centre_y=$(((screen_height - frame_height) / 2))
    if near "$width" "$expected_width" && near "$height" "$expected_height" &&
       { [[ -z $arguments ]] || { near "$frame_x" "$centre_x" && near "$frame_y" "$centre_y"; }; }; then
      settled=yes
      break
    fi
  done
  [[ -n $window && -n ${width:-} ]] || fail "$label: the window went away"
  near "$width" "$expected_width" && near "$height" "$expected_height" ||
    fail "$label: window is $width x $height, expected $expected_width x $expected_height (scale $scale)"

  # The frame inside the screen and centred on it (to a pixel: the program places it in its own,
  # scaled, coordinates).
  ((frame_x >= 0 && frame_y >= 0 && frame_x + frame_width <= screen_width &&
    frame_y + frame_height <= screen_height)) ||
    fail "$label: the frame at $frame_x,$frame_y, $frame_width x $frame_height, leaves the $screen screen"
  [[ -n $settled ]] ||
    fail "$label: the frame is at $frame_x,$frame_y, centred would be $centre_x,$centre_y"

  # The picture is scaled with the window: points of the designed window, times the scale.
  checks=(
    "870 300 C0FFC0 window background right of the figure"
    "398 150 FFFF00 yellow wedge at vertex A"
    "808 648 FFFFFF drawing area away from the figure"
  )
  shot=$tmp/window.png
  mismatches=
  for ((attempt = 0; attempt < 25; attempt++)); do
    if import -window "$window" "$shot" 2>"$tmp/import.log"; then
      failed_shot=$shot
      mismatches=
      for check in "${checks[@]}"; do
        read -r px py colour what <<<"$check"
        sx=$(awk -v v="$px" -v s="$scale" 'BEGIN { printf "%d", v * s }')
        sy=$(awk -v v="$py" -v s="$scale" 'BEGIN { printf "%d", v * s }')
        got=$(convert "$shot" -format "%[hex:p{$sx,$sy}]" info:)
        got=${got:0:6}
        [[ ${got^^} == "$colour" ]] || mismatches+=" $what at ($sx, $sy) is #${got^^}, expected #$colour;"
      done
      [[ -z $mismatches ]] && break
    fi
    sleep 0.2
  done
  [[ -z $mismatches ]] || fail "$label:$mismatches"

  # Drawn at the screen's resolution: the thin lines of the drawing area (at 8,48 in the designed
  # window, 846 x 630) step by one screen pixel, not in blocks of the scale.
  if [[ $scale != 1.00 ]]; then
    area_geometry=$(awk -v s="$scale" 'BEGIN { printf "%dx%d+%d+%d", 846 * s, 630 * s, 8 * s + 1, 48 * s + 1 }')
    convert "$shot" -crop "$area_geometry" +repage "$tmp/area.ppm"
    band=$(awk -v s="$scale" 'BEGIN { k = int(s + 0.5); print (k < 1 ? 1 : k) + 1 }')
    read -r _ single _ block <<<"$(python3 "$(dirname "${BASH_SOURCE[0]}")/thin_steps.py" "$tmp/area.ppm" "$band")"
    ((single >= 20 && block * 10 <= single)) ||
      { failed_shot=$shot; fail "$label: thin lines step by one pixel $single times and in blocks $block times"; }
    echo "fit_screen: $label: thin lines step by one screen pixel $single times, in blocks $block times"
  fi

  echo "fit_screen: $label: $width x $height at $x,$y, frame $frame_width x $frame_height at" \
    "$frame_x,$frame_y (scale $scale)"
  stop_window_manager
  stop_xvfb_and_program
done
