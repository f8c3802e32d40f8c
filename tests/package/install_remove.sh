#!/usr/bin/env bash
# The Debian package as a school's IT helper meets it: built by tools/package.sh, checked by lintian,
# appstreamcli and desktop-file-validate, installed with apt-get, started from its menu entry's Exec
# lines in a real X server, removed again with every one of its files gone.
#
#   install_remove.sh
#
# Installs into the machine itself, so it runs only in CI (CI=true) as root; elsewhere it exits 77
# (skipped). A copy of the program installed before (from an earlier run) is removed first, and the
# package is removed again at the end, also when a check fails. Exits 0 when every check holds, 1
# when one fails.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../system/lib.sh"
test_name=install_remove
fail_logs=(program apt)
fail_log_lines=40

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
readonly package=exterior-angles
readonly entry=/usr/share/applications/$package.desktop
readonly window_timeout=20

if [[ ${CI:-} != true || $(id -u) -ne 0 ]]; then
  echo "$test_name: SKIPPED, installs into the machine and so runs only in CI (CI=true) as root"
  exit 77
fi
require_tools "tools/setup.sh test installs it" apt-get dpkg-deb lintian appstreamcli \
  desktop-file-validate identify Xvfb xdotool flock timeout

apt_options=(-y -q -o DPkg::Lock::Timeout=600 -o Dpkg::Options::=--force-confdef
             -o Dpkg::Options::=--force-confold)
apt() {
  env DEBIAN_FRONTEND=noninteractive apt-get "${apt_options[@]}" "$@" </dev/null >>"$tmp/apt.log" 2>&1
}
installed_version() {
  { dpkg-query -W -f='${db:Status-Abbrev} ${Version}' "$package" 2>/dev/null || true; } |
    awk '$1 == "ii" { print $2 }'
}

installed_by_us=
cleanup_after_stop() {
  [[ -n $installed_by_us ]] && apt remove "$package"
  return 0
}
begin_test

# The package is installed into the machine: one run of this test at a time.
exec 9>/run/lock/exterior-angles-package-test.lock
flock -w 900 9 || fail "another run of the package test held its lock for 15 minutes"

# ---- The package file itself.
"$repo/tools/package.sh" >"$tmp/package.log" 2>&1 || { fail_logs+=(package); fail "tools/package.sh failed"; }
deb=$(tail -n 1 "$tmp/package.log")
[[ -f $deb ]] || fail "tools/package.sh named no package file: $deb"
version=$(dpkg-deb -f "$deb" Version)

# No lintian error and no warning (informational tags are shown, not failed on).
if ! lintian --fail-on error,warning --display-info "$deb" >"$tmp/lintian.log" 2>&1; then
  fail "lintian: $(grep -v 'running with root privileges' "$tmp/lintian.log")"
fi
grep -E '^[IP]: ' "$tmp/lintian.log" | sed "s/^/$test_name: lintian, kept: /" || true

contents=$tmp/contents
dpkg-deb -x "$deb" "$contents"
metainfo=("$contents"/usr/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "${metainfo[@]}" >"$tmp/appstream.log" 2>&1 ||
  fail "appstreamcli validate: $(cat "$tmp/appstream.log")"
grep -qF "<release version=\"$version\"" "${metainfo[@]}" ||
  fail "the metainfo lists no release $version, the package's version"
grep -qF "<launchable type=\"desktop-id\">$package.desktop</launchable>" "${metainfo[@]}" ||
  fail "the metainfo does not launch $package.desktop"
desktop-file-validate "$contents$entry" >"$tmp/desktop.log" 2>&1 ||
  fail "desktop-file-validate: $(cat "$tmp/desktop.log")"

# Every hicolor PNG has the size of the folder it is in.
icons=0
for png in "$contents"/usr/share/icons/hicolor/*x*/apps/$package.png; do
  folder=$(basename "$(dirname "$(dirname "$png")")")
  size=$(identify -format '%wx%h' "$png")
  [[ $size == "$folder" ]] || fail "icon ${png#"$contents"} is $size"
  icons=$((icons + 1))
done
[[ $icons -eq 8 ]] || fail "$icons PNG icons in the package, expected 8 (16 to 256)"

# ---- Installing. A copy from an earlier run would make apt-get keep it as "already the newest".
before=$(installed_version)
if [[ -n $before ]]; then
  echo "$test_name: $package $before was installed already; removing it first"
  apt remove "$package" || fail "apt-get remove of the earlier $package failed"
fi
installed_by_us=yes
apt install "$deb" || fail "apt-get install $deb failed"
[[ $(installed_version) == "$version" ]] || fail "after apt-get install, $package $version is not installed"
mapfile -t files < <(dpkg -L "$package")
[[ ${#files[@]} -gt 10 ]] || fail "dpkg -L lists only ${#files[@]} paths"

# ---- Starting it as the menu does: each Exec line of the installed entry, the main one (no
# arguments) and the "fit to screen" action (--fit), must open the window of the installed program.
mapfile -t execs < <(sed -n 's/^Exec=//p' "$entry")
[[ ${#execs[@]} -eq 2 ]] || fail "$entry has ${#execs[@]} Exec lines, expected 2 (the entry and its action)"
start_xvfb
launched=0
for exec_line in "${execs[@]}"; do
  # The main entry ends in the field code %f (a lesson file opened from the file manager), which a
  # launcher drops when it starts the program from the menu with no file; nothing else is quoted.
  started_line=${exec_line% %f}
  [[ $started_line != *[\"\'\\%]* ]] || fail "unexpected quoting in Exec=$exec_line"
  read -r -a command <<<"$started_line"
  [[ ${command[0]} == /* && -x ${command[0]} ]] || fail "Exec=$exec_line names no installed program"
  printf '%s\n' "${files[@]}" | grep -qxF "${command[0]}" || fail "Exec=$exec_line: not a file of $package"
  (cd / && exec env PATH=/usr/bin:/bin "${command[@]}") >"$tmp/program.log" 2>&1 </dev/null &
  app_pid=$!
  wait_for_window '多角形と角' "$window_timeout" "Exec=$exec_line ended before its window appeared" ||
    fail "Exec=$exec_line: no window within $window_timeout s"
  [[ $(readlink "/proc/$app_pid/exe") == "${command[0]}" ]] || fail "Exec=$exec_line ran another program"
  stop_process "$app_pid"
  app_pid=
  launched=$((launched + 1))
done

# ---- Removing: none of its files is left. A folder may stay only while another package owns it
# or something else is in it.
apt remove "$package" || fail "apt-get remove $package failed"
installed_by_us=
[[ -z $(installed_version) ]] || fail "$package is still installed after apt-get remove"
left=()
for path in "${files[@]}"; do
  if [[ -d $path && ! -L $path ]]; then
    if [[ -z $(ls -A "$path") ]] && ! dpkg-query -S "$path" >/dev/null 2>&1; then
      left+=("$path (empty folder)")
    fi
  elif [[ -e $path || -L $path ]]; then
    left+=("$path")
  fi
done
[[ ${#left[@]} -eq 0 ]] || fail "left after apt-get remove: ${left[*]}"

echo "$test_name: $(basename "$deb"): lintian, appstreamcli and desktop-file-validate pass;" \
  "installed ${#files[@]} paths, $launched menu commands opened the window, removed with none left"
