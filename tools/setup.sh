#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running or testing the program needs.
#
#   tools/setup.sh run      compiler, CMake, Ninja, Qt 6, libcups and the Japanese fonts and
#                           translations
#   tools/setup.sh package  the run set, plus dpkg-dev and file, which CPack's DEB generator uses
#   tools/setup.sh test     the package set, plus Google Benchmark, Xvfb, xdotool, xwininfo and xprop,
#                           ImageMagick, poppler-utils, valgrind, the XTest library (the drag benchmark
#                           on a real X server), the package checkers (appstream, desktop-file-utils,
#                           lintian), gio, DejaVu's fonts (the font set without a Japanese face),
#                           openbox (a window manager that frames the window), D-Bus, the
#                           accessibility bus (at-spi2-core) and its Python client, the screen reader
#                           (orca, speech-dispatcher with espeak-ng and libao, whose null output
#                           keeps it silent; script from bsdutils reads its log), Open JTalk with
#                           its dictionary and voice (the Japanese voice the screen reader test
#                           hears through), and the users'
#                           locale ja_JP.UTF-8 (locales), which it generates; with CI=true also
#                           CUPS, its PDF printer and ghostscript
#   tools/setup.sh web      the run set, plus what tools/web.sh and the browser tests use here:
#                           wget (for debootstrap), Debian's chromium, firefox-esr and
#                           webkit2gtk-driver (the three engines), fontTools (pyftsubset),
#                           brotli, zip, and node's npm
#                           when there is no npm yet (emscripten and the Qt the page is built with
#                           come from Debian 13, in the build root tools/web.sh makes)
#
# Only what is missing is installed, so a second run costs one dpkg-query. apt-get runs as root
# (through sudo for anyone else), never asks anything and reads no standard input.
set -euo pipefail

# qt6-base-dev brings everything find_package(Qt6 COMPONENTS Core Gui Widgets PrintSupport Test)
# needs: the OpenGL and Vulkan headers, qmake/moc/uic and the platform plugins (xcb, offscreen).
# qt6-tools-dev has find_package(Qt6 COMPONENTS LinguistTools) and qt6-l10n-tools its lrelease and
# lupdate, which build the English catalogue. zlib1g-dev: the lesson file's pictures are inflated
# once to find a cut image stream.
run_packages=(
  g++
  cmake
  ninja-build
  qt6-base-dev
  libcups2-dev
  zlib1g-dev
  qt6-translations-l10n
  qt6-tools-dev
  qt6-l10n-tools
  fonts-ipafont-gothic
  fonts-ipafont-mincho
)
# dpkg-shlibdeps and dpkg-buildflags (dpkg-dev) and file, for tools/package.sh.
package_packages=(
  dpkg-dev
  file
)
test_packages=(
  libbenchmark-dev
  xvfb
  xdotool
  xclip
  x11-utils
  imagemagick
  poppler-utils
  valgrind
  libxtst-dev
  appstream
  desktop-file-utils
  lintian
  libglib2.0-bin
  fonts-dejavu-core
  openbox
  dbus
  at-spi2-core
  python3-pyatspi
  locales
  orca
  speech-dispatcher
  speech-dispatcher-espeak-ng
  espeak-ng
  libao4
  bsdutils
  open-jtalk
  open-jtalk-mecab-naist-jdic
  hts-voice-nitech-jp-atr503-m001
)
# The Open JTalk voice is in Debian's contrib section, which a machine's sources may leave out.
contrib_packages=(hts-voice-nitech-jp-atr503-m001)
# A real print service for the printing tests (a private scheduler the tests start; ps2pdf reads
# its PostScript pages back): only CI installs it.
ci_test_packages=(
  cups
  printer-driver-cups-pdf
  ghostscript
)

# What the page's build and tests take on this machine (its compiler and Qt are in a Debian 13 root
# of their own): the browsers the tests drive (Debian's chromium, firefox-esr and WebKitGTK's
# WebDriver, whose MiniBrowser comes with libwebkit2gtk-4.1-0: the three engines the pupils'
# machines have), fontTools, the compressors and zip. Node's npm comes with some builds of nodejs;
# Debian's own is a package of its own.
web_packages=(
  chromium
  firefox-esr
  webkit2gtk-driver
  python3-fonttools
  brotli
  zip
  xz-utils
)
command -v npm >/dev/null 2>&1 || web_packages+=(npm)

usage() {
  echo "usage: $0 run|package|test|web" >&2
  exit 2
}

[[ $# -eq 1 ]] || usage
case "$1" in
  run) wanted=("${run_packages[@]}") ;;
  package) wanted=("${run_packages[@]}" "${package_packages[@]}") ;;
  web) wanted=("${run_packages[@]}" "${web_packages[@]}") ;;
  test)
    wanted=("${run_packages[@]}" "${package_packages[@]}" "${test_packages[@]}")
    if [[ "${CI:-}" == "true" ]]; then
      wanted+=("${ci_test_packages[@]}")
    fi
    ;;
  *) usage ;;
esac

# Prints the packages of "$@" that are not fully installed.
missing_packages() {
  local installed
  installed=$(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "$@" 2>/dev/null |
              awk '$2 == "ii" { sub(/:.*/, "", $1); print $1 }' || true)
  local package
  for package in "$@"; do
    grep -qxF -- "$package" <<<"$installed" || echo "$package"
  done
}

# The users' desktops are Japanese: the tests run the window under ja_JP.UTF-8 too, and the English
# interface under en_US.UTF-8, which the C library knows only once they are generated. localedef
# adds them beside the machine's other locales.
generate_japanese_locale() {
  [[ $1 == test ]] || return 0
  local name
  for name in ja_JP en_US; do
    if locale -a 2>/dev/null | grep -qix "${name}.utf-\\?8"; then
      continue
    fi
    echo "setup.sh: generating the locale ${name}.UTF-8"
    "${as_root[@]}" localedef -i "$name" -c -f UTF-8 -A /usr/share/locale/locale.alias "${name}.UTF-8"
  done
}

mapfile -t missing < <(missing_packages "${wanted[@]}")
if [[ ${#missing[@]} -eq 0 ]]; then
  as_root=()
  [[ $(id -u) -eq 0 ]] || as_root=(sudo --non-interactive)
  generate_japanese_locale "$1"
  exit 0
fi

if ! command -v apt-get >/dev/null 2>&1; then
  echo "setup.sh: these packages are missing and there is no apt-get to install them: ${missing[*]}" >&2
  exit 1
fi
as_root=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "setup.sh: missing packages (${missing[*]}); run this as root or install sudo" >&2
    exit 1
  fi
  as_root=(sudo --non-interactive)
  # Without a cached credential sudo would need a password, and there may be no terminal to ask on.
  if ! sudo --non-interactive true 2>/dev/null; then
    if [[ -t 0 ]]; then
      as_root=(sudo)
    else
      echo "setup.sh: missing packages (${missing[*]}); sudo needs a password and there is no terminal" >&2
      exit 1
    fi
  fi
fi

echo "setup.sh: installing ${missing[*]}"
apt_options=(-y -q -o DPkg::Lock::Timeout=600 -o Dpkg::Options::=--force-confdef
             -o Dpkg::Options::=--force-confold)
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${apt_options[@]}" update </dev/null >/dev/null

# A contrib package the machine's sources do not have is fetched from Debian's contrib section of
# the same release through a package list of its own, in a scratch folder (the machine's sources
# and lists stay as they are), and installed from its file.
install_from_contrib() {
  local package=$1 scratch codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  scratch=$(mktemp -d)
  chmod 755 "$scratch"
  mkdir -p "$scratch/lists/partial" "$scratch/cache/archives/partial"
  echo "deb http://deb.debian.org/debian $codename contrib" >"$scratch/sources.list"
  local contrib=(-o "Dir::Etc::SourceList=$scratch/sources.list" -o Dir::Etc::SourceParts=/dev/null
                 -o "Dir::State::Lists=$scratch/lists" -o "Dir::Cache=$scratch/cache")
  (cd "$scratch" && "${as_root[@]}" apt-get -q "${contrib[@]}" update >/dev/null &&
    "${as_root[@]}" apt-get -q "${contrib[@]}" download "$package" >/dev/null)
  printf '%s\n' "$scratch"/"${package}"_*.deb
}
for ((i = 0; i < ${#missing[@]}; i++)); do
  for package in "${contrib_packages[@]}"; do
    if [[ ${missing[i]} == "$package" ]] &&
       ! apt-cache policy "$package" 2>/dev/null | grep -q 'Candidate: [0-9]'; then
      missing[i]=$(install_from_contrib "$package")
    fi
  done
done
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get "${apt_options[@]}" install --no-install-recommends "${missing[@]}" </dev/null

mapfile -t still_missing < <(missing_packages "${wanted[@]}")
if [[ ${#still_missing[@]} -ne 0 ]]; then
  echo "setup.sh: still missing after apt-get install: ${still_missing[*]}" >&2
  exit 1
fi
generate_japanese_locale "$1"
