#!/usr/bin/env bash
# "印刷" through the system's real print service: the program, in its own Xvfb, prints to the
# default CUPS queue, and one landscape page showing the whole window comes out of it.
#
#   print_cups.sh PROGRAM
#
# The queue is a PDF printer (Debian's printer-driver-cups-pdf), so the page can be read back. The
# test changes the machine's print set-up while it runs (it starts cupsd, adds a queue and makes it
# the default), so it runs only where that is wanted: as root with CI=true. Everything it set up is
# taken down again at the end: the queue, the previous default, the scheduler it started, the page.
#
# Exits 0 when the page came out as expected, 1 when not, 77 when skipped.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
test_name=print_cups
fail_logs=(program cupsd)
fail_log_lines=20
stop_wait_tenths=50

program=${1:?usage: print_cups.sh PROGRAM}
require_executable "$program"

if [[ ${CI:-} != true || $(id -u) -ne 0 ]]; then
  echo "print_cups: SKIPPED, it changes this machine's print set-up; it runs only as root with CI=true"
  exit 77
fi

cupsd_binary=$(command -v cupsd || true)
[[ -z $cupsd_binary && -x /usr/sbin/cupsd ]] && cupsd_binary=/usr/sbin/cupsd
readonly ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
readonly backend=/usr/lib/cups/backend/cups-pdf
cupsd_binary=${cupsd_binary:-cupsd}
require_tools "packages cups, xvfb, xdotool, poppler-utils, imagemagick" \
  "$cupsd_binary" lpadmin lpstat Xvfb xdotool pdfinfo pdftoppm convert timeout
for file in "$ppd" "$backend"; do
  if [[ ! -e $file ]]; then
    echo "print_cups: SKIPPED, $file is missing (package printer-driver-cups-pdf)"
    exit 77
  fi
done

readonly queue=exterior-angles-test-$$
readonly name='Yamada Taro'
readonly page_timeout=60

cupsd_pid=
queue_added=
previous_default=
created_configs=()
created_out=
pages=()

# Takes down the print set-up made here, after the program and Xvfb are stopped.
cleanup_after_stop() {
  if [[ -n $queue_added ]]; then
    lpadmin -x "$queue" 2>/dev/null || true
    [[ -n $previous_default ]] && lpadmin -d "$previous_default" 2>/dev/null || true
  fi
  if [[ -n $cupsd_pid ]]; then
    stop_process "$cupsd_pid"
    # The scheduler writes these on its first run; leave /etc/cups as it was found.
    local config
    for config in "${created_configs[@]}"; do
      rm -f "/etc/cups/$config" "/etc/cups/$config.O"
    done
  fi
  local page
  for page in "${pages[@]}"; do
    rm -f "$page"
  done
  [[ -n $created_out ]] && rmdir "$created_out" 2>/dev/null || true
}

begin_test

# The program and the tools talk to the scheduler on its default socket.
unset CUPS_SERVER PRINTER LPDEST

# --- The print service: a scheduler (started here unless one already runs) and a PDF queue as the
# default printer.
if lpstat -r 2>/dev/null | grep -q 'is running'; then
  previous_default=$(lpstat -d 2>/dev/null | sed -n 's/^system default destination: //p')
else
  for config in printers.conf classes.conf subscriptions.conf; do
    [[ -e /etc/cups/$config ]] || created_configs+=("$config")
  done
  "$cupsd_binary" -f >"$tmp/cupsd.log" 2>&1 </dev/null &
  cupsd_pid=$!
  for ((i = 0; i < 100; i++)); do
    lpstat -r 2>/dev/null | grep -q 'is running' && break
    kill -0 "$cupsd_pid" 2>/dev/null || fail "cupsd ended at once"
    sleep 0.1
  done
  lpstat -r 2>/dev/null | grep -q 'is running' || fail "cupsd did not answer within 10 s"
fi

lpadmin -p "$queue" -v cups-pdf:/ -E -P "$ppd" 2>"$tmp/lpadmin.log" || fail "lpadmin could not add the queue: $(cat "$tmp/lpadmin.log")"
queue_added=yes
lpadmin -d "$queue" || fail "lpadmin could not make $queue the default printer"
[[ $(lpstat -d) == *": $queue" ]] || fail "the default printer is not $queue: $(lpstat -d)"

# cups-pdf writes into its Out folder, ${HOME}/PDF of the printing user by default; anonymous jobs
# go under /var/spool/cups-pdf. Both are searched for a file newer than this marker.
home=$(getent passwd "$(id -un)" | cut -d: -f6)
out=$(sed -n 's/^[[:space:]]*Out[[:space:]]\+//p' /etc/cups/cups-pdf.conf | tail -n 1)
out=${out:-'${HOME}/PDF'}
out=${out//'${HOME}'/$home}
search=("$out" /var/spool/cups-pdf)
[[ -d $out ]] || created_out=$out
touch "$tmp/marker"

# --- The program in its own X server.
start_xvfb
start_program 20 || fail "the program's window did not appear within 20 s"
sleep 0.5

# --- "印刷" (Command6 at 944, 592, 65 × 33 in the window), the name, OK.
xdotool mousemove --window "$window" 976 608 click 1
wait_for_window '^印刷$' 10 "the program ended when 印刷 was pressed" ||
  fail "no box titled 印刷 appeared within 10 s"
box=$found_window
xdotool windowfocus --sync "$box"
sleep 0.3
xdotool type --delay 30 "$name"
xdotool key Return

# --- The page in the queue's output.
found=()
for ((second = 0; second < page_timeout; second++)); do
  mapfile -t found < <(find "${search[@]}" -type f -name '*.pdf' -newer "$tmp/marker" 2>/dev/null)
  if ((${#found[@]} > 0)); then
    sleep 2  # another page would have arrived with it
    mapfile -t found < <(find "${search[@]}" -type f -name '*.pdf' -newer "$tmp/marker" 2>/dev/null)
    break
  fi
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended while printing"
  sleep 1
done
pages=("${found[@]}")
((${#found[@]} > 0)) || fail "no page came out of $queue within $page_timeout s (searched ${search[*]}; jobs: $(lpstat -W all -o 2>&1 | tail -n 3))"
((${#found[@]} == 1)) || fail "${#found[@]} files came out of $queue, expected one: ${found[*]}"
page=${found[0]}

info=$(pdfinfo "$page") || fail "pdfinfo cannot read $page"
page_count=$(awk '/^Pages:/ { print $2 }' <<<"$info")
[[ $page_count == 1 ]] || fail "the output has $page_count pages, expected 1"

# Landscape is how the window lies on the sheet. cups-pdf writes the sheet as the printer would
# feed it: a landscape page on A4 comes out as a 595 x 842 pt page with the window turned a quarter
# turn, so the page's own size says nothing. The window's light green gives its place on the page:
# its long side must lie along the sheet's long side and nearly fill it, its aspect kept (1024:687).
pdftoppm -r 40 -singlefile -png "$page" "$tmp/page" || fail "pdftoppm cannot rasterize the page"
window_box=$(convert "$tmp/page.png" -fuzz 8% -fill black -opaque '#C0FFC0' -fill white +opaque black \
  -negate -trim -format '%w %h %W %H' info:) || fail "convert cannot read the page"
read -r box_w box_h sheet_w sheet_h <<<"$window_box"
awk -v bw="$box_w" -v bh="$box_h" -v sw="$sheet_w" -v sh="$sheet_h" 'BEGIN {
  long_box = bw > bh ? bw : bh; short_box = bw > bh ? bh : bw; long_sheet = sw > sh ? sw : sh
  along = (bw > bh) == (sw > sh)
  aspect = long_box / short_box
  exit !(along && long_box > 0.75 * long_sheet && aspect > 1024 / 687 * 0.95 && aspect < 1024 / 687 * 1.05)
}' || fail "the window lies ${box_w} x ${box_h} px on a ${sheet_w} x ${sheet_h} px sheet: not one landscape page of the whole window"

kill -0 "$app_pid" 2>/dev/null || fail "the program ended after printing"
echo "print_cups: one page from queue $queue, the window ${box_w} x ${box_h} px along the long side of the ${sheet_w} x ${sheet_h} px sheet"
