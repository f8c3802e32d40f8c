#!/bin/sh
# Gives one user's Speech Dispatcher (and so Orca) a Japanese voice, Open JTalk, and takes it away
# again. Run it as that user, not as root:
#
#   japanese-voice.sh install    the voice for Japanese; every other language keeps its voice
#   japanese-voice.sh remove     back to how it was
#
# It writes only in the user's own Speech Dispatcher folder (~/.config/speech-dispatcher): the
# module's configuration, modules/openjtalk-generic.conf, and a block of lines between two marks
# at the end of speechd.conf. A user's own settings stay as they are: an existing speechd.conf is
# added to, never rewritten, and a module file of the same name that is not this one stops the
# install. Where there was no speechd.conf, it starts as a copy of the system's. remove takes out
# the block and the module file, and a speechd.conf that the install made and nobody changed.
# Speech Dispatcher reads the new settings when it starts next (at the next login, or after
# `killall speech-dispatcher`, which a screen reader starts again).
set -eu

here=$(dirname "$0")
module_source=$here/openjtalk-generic.conf
config=${XDG_CONFIG_HOME:-$HOME/.config}/speech-dispatcher
module=$config/modules/openjtalk-generic.conf
speechd=$config/speechd.conf
system_speechd=/etc/speech-dispatcher/speechd.conf
system_modules=/etc/speech-dispatcher/modules
module_binaries=/usr/lib/speech-dispatcher-modules
begin='# --- Japanese voice (Open JTalk), added by japanese-voice.sh install ---'
end='# --- end of the Japanese voice ---'
made='# Made by japanese-voice.sh install from the system'"'"'s speechd.conf.'

say() { printf '%s\n' "japanese-voice.sh: $*" >&2; }

# The block: the modules Speech Dispatcher finds by itself while speechd.conf names none (it stops
# looking as soon as one is named), Open JTalk, and Open JTalk as the voice for Japanese.
block() {
  printf '%s\n' "$begin"
  if ! grep -q '^[[:space:]]*AddModule' "$speechd"; then
    for binary in "$module_binaries"/sd_*; do
      name=${binary##*/sd_}
      case $name in generic | dummy | '*') continue ;; esac
      [ -f "$system_modules/$name.conf" ] && printf 'AddModule "%s" "sd_%s" "%s"\n' "$name" "$name" "$system_modules/$name.conf"
    done
    if ! grep -q '^[[:space:]]*DefaultModule' "$speechd" && [ -x "$module_binaries/sd_espeak-ng" ]; then
      printf 'DefaultModule espeak-ng\n'
    fi
  fi
  printf 'AddModule "openjtalk-generic" "sd_generic" "%s"\n' "$module"
  printf 'LanguageDefaultModule "ja" "openjtalk-generic"\n'
  printf '%s\n' "$end"
}

# speechd.conf without the block.
without_block() { awk -v b="$begin" -v e="$end" '$0 == b { skip = 1 } !skip { print } $0 == e { skip = 0 }' "$speechd"; }

install() {
  missing=
  command -v open_jtalk >/dev/null 2>&1 || missing="$missing open-jtalk"
  [ -f /var/lib/mecab/dic/open-jtalk/naist-jdic/sys.dic ] || missing="$missing open-jtalk-mecab-naist-jdic"
  [ -f /usr/share/hts-voice/nitech-jp-atr503-m001/nitech_jp_atr503_m001.htsvoice ] ||
    missing="$missing hts-voice-nitech-jp-atr503-m001"
  if [ -n "$missing" ]; then
    say "install these packages first (the voice is in Debian's contrib section):$missing"
    exit 1
  fi
  if [ -e "$module" ] && ! cmp -s "$module_source" "$module"; then
    say "$module is there already and is not this one's; it is left as it is, nothing was changed"
    exit 1
  fi
  mkdir -p "$config/modules"
  if [ ! -e "$speechd" ]; then
    { printf '%s\n' "$made"; cat "$system_speechd"; } >"$speechd"
  fi
  cp "$module_source" "$module"
  if grep -qxF "$begin" "$speechd"; then
    say "already installed"
    return
  fi
  block >"$speechd.new"
  cat "$speechd.new" >>"$speechd"
  rm -f "$speechd.new"
  say "installed; Speech Dispatcher speaks Japanese with Open JTalk from its next start"
}

remove() {
  if [ -e "$speechd" ] && grep -qxF "$begin" "$speechd"; then
    without_block >"$speechd.new"
    if [ "$(head -n 1 "$speechd.new")" = "$made" ] &&
      tail -n +2 "$speechd.new" | cmp -s - "$system_speechd"; then
      rm -f "$speechd" "$speechd.new"
    else
      mv "$speechd.new" "$speechd"
    fi
  fi
  if [ -e "$module" ] && cmp -s "$module_source" "$module"; then
    rm -f "$module"
    rmdir "$config/modules" "$config" 2>/dev/null || true
  fi
  say "removed"
}

case ${1:-} in
  install) install ;;
  remove) remove ;;
  *)
    say "usage: $0 install|remove"
    exit 2
    ;;
esac
