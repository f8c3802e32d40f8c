#!/usr/bin/env bash
# The real program read by the real screen reader, as a blind pupil follows a lesson: Orca with
# its speech going through speech-dispatcher into libao's null output (so that nothing sounds) and
# its debug log read from a pseudo-terminal (its log file is block-buffered), on a private D-Bus
# session with the accessibility bus, under the users' Japanese locale. Japanese goes to Open JTalk,
# set up by the package's own japanese-voice.sh on top of the test's speechd.conf (espeak-ng for
# the rest), and a stand-in for open_jtalk in front of it on PATH keeps each sentence it was given
# and the wav it made; 印刷 finds no printer. The keys go in through the X server (xdotool);
# screen_reader.py asserts on Orca's SPEECH OUTPUT lines and on what reached Open JTalk.
#
#   screen_reader.sh PROGRAM
#
# Exits 0 when every check holds, 1 when one does not, 77 when a package is missing.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
test_name=screen_reader
fail_logs=(program orca-tail client openjtalk-generic)
fail_log_lines=60

program=${1:?usage: screen_reader.sh PROGRAM}
require_executable "$program"
require_tools "tools/setup.sh test installs it" Xvfb xdotool dbus-daemon openbox orca speech-dispatcher script flock pgrep timeout \
  open_jtalk
launcher=/usr/libexec/at-spi-bus-launcher
if [[ ! -x $launcher ]]; then
  echo "$test_name: SKIPPED, $launcher is not installed (package at-spi2-core)"
  exit 77
fi
if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf-\?8'; then
  echo "$test_name: FAILED: the locale ja_JP.UTF-8 is not generated (tools/setup.sh test generates it)" >&2
  exit 1
fi

take_screen_reader

cleanup_before_stop() { stop_helpers; }
cleanup_after_stop() {
  stop_accessibility_bus
  [[ -n $cupsd_pid ]] && stop_process "$cupsd_pid"
  return 0
}

begin_test
# A print scheduler of the test's own with no printer (where CI installs one; elsewhere a socket no
# scheduler listens on): either way 印刷 offers the page as a PDF file.
mkdir "$tmp/cups"
if command -v lpstat >/dev/null && [[ -x $(command -v cupsd || echo /usr/sbin/cupsd) ]]; then
  start_private_cupsd "$tmp/cups"
else
  export CUPS_SERVER=$tmp/cups/cups.sock
  unset PRINTER LPDEST
fi
start_xvfb
speech_settings
openbox >"$tmp/openbox.log" 2>&1 </dev/null &
helper_pids+=($!)

start_accessibility_bus

# The Japanese voice is added to the user's own settings as a pupil's PC gets it.
voice_packages="open-jtalk open-jtalk-mecab-naist-jdic hts-voice-nitech-jp-atr503-m001"
"$(dirname "${BASH_SOURCE[0]}")/../../data/speech/japanese-voice.sh" install >"$tmp/voice-install.log" 2>&1 ||
  fail "the Japanese voice did not install ($voice_packages): $(cat "$tmp/voice-install.log")"
grep -q '^LanguageDefaultModule "ja" "openjtalk-generic"$' "$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" ||
  fail "japanese-voice.sh install did not make Open JTalk the voice for Japanese"
mkdir -p "$tmp/voice-bin" "$tmp/voice"
cat >"$tmp/voice-bin/open_jtalk" <<STANDIN
#!/bin/sh
# The real open_jtalk, its sentence and its wav kept in $tmp/voice as N.txt and N.wav.
n=\$(date +%s%N)-\$\$
cat >"$tmp/voice/\$n.txt.part"
/usr/bin/open_jtalk "\$@" "$tmp/voice/\$n.txt.part" || exit
for arg; do wav=\$arg; done
cp "\$wav" "$tmp/voice/\$n.wav"
mv "$tmp/voice/\$n.txt.part" "$tmp/voice/\$n.txt"
STANDIN
chmod +x "$tmp/voice-bin/open_jtalk"
PATH=$tmp/voice-bin:$PATH start_speech_dispatcher

export LANG=ja_JP.UTF-8
unset LC_ALL LC_MESSAGES LANGUAGE
start_program 20 || fail "the program's window did not appear within 20 s"
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus --sync "$window" || true

start_orca

timeout 480 /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/screen_reader.py" "$tmp/orca.log" "$window" "$tmp/voice" \
  >"$tmp/client.log" 2>&1 || fail "the screen reader did not say what it should"
cat "$tmp/client.log"
