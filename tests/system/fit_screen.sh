#!/usr/bin/env bash
# --fit on real X screens: the window opens at the largest scale (a multiple of 0.05) at which it
# fits the screen, centred, with the picture scaled; without --fit it keeps its designed size.
# Each case starts its own Xvfb with the screen size of the case. No window manager runs, so the
# frame is the window itself.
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
require_tools "tools/setup.sh test installs it" Xvfb xdotool xwininfo import convert timeout

cases=(
  # screen      arguments  scale
  "3840x2160    --fit      3.10"
  "1920x1080    --fit      1.55"
  "3840x2160    -          1.00"
)

begin_test
for case in "${cases[@]}"; do
  read -r screen arguments scale <<<"$case"
  [[ $arguments == - ]] && arguments=
  label="$screen ${arguments:-(no option)}"
  xvfb_screen=${screen}x24
  start_xvfb
  # shellcheck disable=SC2086
  start_program 20 $arguments || fail "$label: no window within 20 s"

  # The size settles once the program has started again at the new scale (same process id).
  expected_width=$(awk -v s="$scale" 'BEGIN { printf "%d", 1024 * s + 0.5 }')
  expected_height=$(awk -v s="$scale" 'BEGIN { printf "%d", 687 * s + 0.5 }')
  for ((attempt = 0; attempt < 50; attempt++)); do
    window=$(timeout 1 xdotool search --onlyvisible --name '多角形と角' 2>/dev/null | head -n 1) || true
    if [[ -n $window ]]; then
      info=$(xwininfo -id "$window" 2>/dev/null) || info=
      width=$(awk '/^ *Width:/ { print $2 }' <<<"$info")
      height=$(awk '/^ *Height:/ { print $2 }' <<<"$info")
      x=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")
      y=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")
      if [[ -n $width ]] && ((width - expected_width <= 1 && expected_width - width <= 1 &&
                              height - expected_height <= 1 && expected_height - height <= 1)); then
        break
      fi
    fi
    kill -0 "$app_pid" 2>/dev/null || fail "$label: the program ended"
    sleep 0.2
  done
  [[ -n $window ]] || fail "$label: the window went away"
  ((width - expected_width <= 1 && expected_width - width <= 1)) ||
    fail "$label: window is $width x $height, expected $expected_width x $expected_height (scale $scale)"
  ((height - expected_height <= 1 && expected_height - height <= 1)) ||
    fail "$label: window is $width x $height, expected $expected_width x $expected_height (scale $scale)"

  # Inside the screen and centred on it (to a pixel: the program places it in its own,
  # scaled, coordinates).
  screen_width=${screen%x*}
  screen_height=${screen#*x}
  ((x >= 0 && y >= 0 && x + width <= screen_width && y + height <= screen_height)) ||
    fail "$label: the window at $x,$y, $width x $height, leaves the $screen screen"
  centre_x=$(((screen_width - width) / 2))
  centre_y=$(((screen_height - height) / 2))
  if [[ -n $arguments ]]; then
    ((x - centre_x <= 1 && centre_x - x <= 1 && y - centre_y <= 1 && centre_y - y <= 1)) ||
      fail "$label: the window is at $x,$y, centred would be $centre_x,$centre_y"
  fi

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

  echo "fit_screen: $label: $width x $height at $x,$y (scale $scale)"
  stop_xvfb_and_program
done
