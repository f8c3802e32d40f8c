#!/usr/bin/env bash
# The real program read by the real screen reader, as a blind pupil follows a lesson: Orca with
# its speech going through speech-dispatcher into libao's null output (so that nothing sounds) and
# its debug log read from a pseudo-terminal (its log file is block-buffered), on a private D-Bus
# session with the accessibility bus, under the users' Japanese locale. Japanese goes to Open JTalk,
# set up by the package's own japanese-voice.sh on top of the test's speechd.conf (espeak-ng for
# the rest), and a stand-in for open_jtalk in front of it on PATH keeps each sentence it was given
# and the wav it made. The keys go in through the X server (xdotool); screen_reader.py asserts on
# Orca's SPEECH OUTPUT lines and on what reached Open JTalk.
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

# Orca runs once per user: it refuses to start beside another one, and would stop it with
# --replace. So this test waits for another run of itself to finish, and is skipped (never
# stopping it) while the user's own screen reader runs.
exec 9>"${TMPDIR:-/tmp}/exterior-angles-screen-reader-$(id -u).lock"
if ! flock -w 240 9; then
  echo "$test_name: SKIPPED, another run of this test held the screen reader for 240 s"
  exit 77
fi
if pgrep -u "$(id -u)" -x orca >/dev/null 2>&1; then
  echo "$test_name: SKIPPED, a screen reader (orca) already runs for this user; it is left alone"
  exit 77
fi

helper_pids=()
cleanup_before_stop() {
  [[ -s $tmp/orca.log ]] && tail -n 200 "$tmp/orca.log" >"$tmp/orca-tail.log"
  local pid
  for ((i = ${#helper_pids[@]} - 1; i >= 0; i--)); do
    pid=${helper_pids[i]}
    [[ -n $pid ]] && stop_tree "$pid"
  done
}
cleanup_after_stop() { stop_accessibility_bus; }

begin_test
start_xvfb
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/config
mkdir -p "$HOME" "$XDG_CONFIG_HOME/speech-dispatcher" "$tmp/orca-prefs"
openbox >"$tmp/openbox.log" 2>&1 </dev/null &
helper_pids+=($!)

start_accessibility_bus

# Speech into libao's null driver: spoken, logged, never heard. The user's own settings come first;
# the Japanese voice is added to them as a pupil's PC gets it.
echo "default_driver=null" >"$HOME/.libao"
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<CONF
AudioOutputMethod "libao"
DefaultModule espeak-ng
AddModule "espeak-ng" "sd_espeak-ng" "/etc/speech-dispatcher/modules/espeak-ng.conf"
DefaultLanguage "ja"
CONF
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
PATH=$tmp/voice-bin:$PATH speech-dispatcher --run-single --timeout 0 --config-dir "$XDG_CONFIG_HOME/speech-dispatcher" \
  --log-dir "$tmp" --pid-file "$tmp/speechd.pid" >"$tmp/speechd.log" 2>&1 </dev/null &
helper_pids+=($!)

export LANG=ja_JP.UTF-8
unset LC_ALL LC_MESSAGES LANGUAGE
start_program 20 || fail "the program's window did not appear within 20 s"
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus --sync "$window" || true

# Orca writes its debug log to the pseudo-terminal that script gives it; script copies it at once.
script -q -f -c "orca -u '$tmp/orca-prefs' --debug-file=/dev/tty" "$tmp/orca.log" \
  >/dev/null 2>&1 </dev/null &
helper_pids+=($!)

timeout 240 /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/screen_reader.py" "$tmp/orca.log" "$window" "$tmp/voice" \
  >"$tmp/client.log" 2>&1 || fail "the screen reader did not say what it should"
cat "$tmp/client.log"
