# "印刷" through a real print service: the program, in its own Xvfb, prints to the default queue of
# a scheduler this test starts for itself (tests/system/private_cupsd.sh: its own configuration,
# spool, log and cache folders under a scratch folder, and its own Unix socket, which CUPS_SERVER
# points at), and one landscape page showing the whole window comes out of it.
#
#   print_cups.sh PROGRAM
#
# The queue has the PDF printer's description (Debian's printer-driver-cups-pdf) so the page goes
# through the system's real filters, and a backend of the test's own that writes each job into a
# file, so the page can be read back. The machine's own print set-up is neither used nor changed.
# The scheduler's filters run as the unprivileged "lp" user only when started by root, so the test
# runs as root with CI=true.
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
  echo "print_cups: SKIPPED, it runs only as root with CI=true"
  exit 77
fi

cupsd_binary=$(command -v cupsd || true)
[[ -z $cupsd_binary && -x /usr/sbin/cupsd ]] && cupsd_binary=/usr/sbin/cupsd
readonly ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
cupsd_binary=${cupsd_binary:-cupsd}
require_tools "packages cups, xvfb, xdotool, poppler-utils, imagemagick" \
  "$cupsd_binary" lpadmin lpstat Xvfb xdotool pdfinfo pdftoppm convert ps2pdf timeout
if [[ ! -e $ppd ]]; then
  echo "print_cups: SKIPPED, $ppd is missing (package printer-driver-cups-pdf)"
  exit 77
fi

readonly queue=exterior-angles-test
readonly name='Yamada Taro'
readonly page_timeout=60

# The scheduler goes with its scratch folder.
cleanup_after_stop() {
  [[ -n $cupsd_pid ]] && stop_process "$cupsd_pid"
  return 0
}

begin_test

# --- The print service: a scheduler of this test's own and a queue on it as the default printer.
spool=$tmp/cups
mkdir "$spool"
# The filters run as "lp": they must be able to pass through the scratch folder.
chmod 755 "$tmp"
start_private_cupsd "$spool"

lpadmin -p "$queue" -v testfile:/ -E -P "$ppd" 2>"$tmp/lpadmin.log" || fail "lpadmin could not add the queue: $(cat "$tmp/lpadmin.log")"
lpadmin -d "$queue" || fail "lpadmin could not make $queue the default printer"
[[ $(LC_ALL=C lpstat -d) == *": $queue" ]] || fail "the default printer is not $queue: $(LC_ALL=C lpstat -d)"
search=("$spool/out")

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
  mapfile -t found < <(find "${search[@]}" -type f -name 'job-*.prn' 2>/dev/null)
  if ((${#found[@]} > 0)); then
    sleep 2  # another page would have arrived with it
    mapfile -t found < <(find "${search[@]}" -type f -name 'job-*.prn' 2>/dev/null)
    break
  fi
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended while printing"
  sleep 1
done
((${#found[@]} > 0)) || fail "no page came out of $queue within $page_timeout s (jobs: $(lpstat -W all -o 2>&1 | tail -n 3); log: $(tail -n 5 "$spool/log/error_log" 2>&1))"
((${#found[@]} == 1)) || fail "${#found[@]} files came out of $queue, expected one: ${found[*]}"
page=${found[0]}
# The PDF printer's description sends the page to its device as PostScript; read back as PDF.
if [[ $(head -c 4 "$page") == '%!PS' ]]; then
  ps2pdf "$page" "$tmp/page.pdf" || fail "ps2pdf cannot read the job $page"
  page=$tmp/page.pdf
fi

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
