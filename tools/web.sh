#!/usr/bin/env bash
# Builds the program as a web page (WebAssembly) from the same sources as the desktop program.
#
#   tools/web.sh            installs what is missing (tools/setup.sh web), makes the build root and
#                           Qt's qtbase for WebAssembly once per machine in a cache folder outside
#                           the clone, then builds the page: build-web/site/ and
#                           build-web/exterior-angles-web-<version>.zip
#   tools/web.sh --qt       only the first steps (the build root and the Qt for WebAssembly)
#   tools/web.sh --bench    the page, and beside it the benchmarks' bare Qt window in a page of its
#                           own (build-web/bare-site/)
#   tools/web.sh --serve [PORT]
#                           builds, then serves build-web/site/ on http://127.0.0.1:PORT/ (8080),
#                           compressed, until interrupted; it calls tools/setup.sh web only when
#                           a tool it needs itself is missing (the browsers are the tests')
#
#   EXTERIOR_ANGLES_WEB_BUILD_DIR   build directory (default: build-web/ in the repository)
#   EXTERIOR_ANGLES_QT_WASM_CACHE   the cache folder (default: ${XDG_CACHE_HOME:-~/.cache}/exterior-angles)
#   EXTERIOR_ANGLES_JOBS            parallel build jobs (default: the processors, at most 8)
#
# The page is built with Debian 13's Qt (6.8, whose wasm platform gives the browser's screen readers
# and input methods the widgets) and Debian 13's emscripten. That emscripten's clang and binaryen
# need a newer C library than Debian 12's, so the page is built in a Debian 13 root of its own:
# made once per machine by Debian's debootstrap (its Debian 13 package, unpacked, not installed),
# entered in a private mount namespace (root is needed: through sudo for anyone else). In it
# Qt for WebAssembly is built from Debian's own source package of the Qt installed there (qt6-base,
# its version checked equal to qt6-base-dev's): static, without threads. The folder it goes to is
# named after both versions, so a new Qt or emscripten gets a new build, and a finished one is
# taken as it is. The root takes some 2 minutes and 3.7 GB, Qt some 30 CPU-minutes. The desktop
# program stays on the machine's own Qt.
set -euo pipefail

# shellcheck source=tools/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

web_build=${EXTERIOR_ANGLES_WEB_BUILD_DIR:-$repo/build-web}
home=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}
cache_root=${EXTERIOR_ANGLES_QT_WASM_CACHE:-${XDG_CACHE_HOME:-$home/.cache}/exterior-angles}
jobs=${EXTERIOR_ANGLES_JOBS:-$(nproc 2>/dev/null || echo 2)}
((jobs > 8)) && jobs=8

say() { echo "web.sh: $*"; }
fail() {
  echo "web.sh: $*" >&2
  exit 1
}

package_version() { dpkg-query -W -f='${Version}' "$1"; }

# The file of installed package $1 whose path ends in $2 (the first, in dpkg's list), so that no
# architecture's folder or font folder is written out here.
package_file() {
  local found
  found=$(dpkg-query -L "$1" 2>/dev/null |
          awk -v end="$2" 'substr($0, length($0) - length(end) + 1) == end { print; exit }' || true)
  [[ -n $found && -e $found ]] || fail "package $1 has no file ending in $2 (is it installed?)"
  printf '%s\n' "$found"
}

# Qt's host tools' CMake folder (/usr/lib/<multiarch>/cmake), where qt6-base-dev keeps Qt6Config.
qt_host_cmake_dir() {
  local config
  config=$(package_file qt6-base-dev /cmake/Qt6/Qt6Config.cmake)
  dirname "$(dirname "$config")"
}

# Whether the cache entry $1 (a folder) still has to be made. A finished one leaves its stamp
# (.complete) last; anything without one was cut off and is made again. One run at a time makes
# it: a second waits on the lock (held on file descriptor $2 until the script ends) and then takes
# the first one's result.
must_make() {
  local entry=$1 fd=$2
  [[ -f $entry/.complete ]] && return 1
  mkdir -p "$(dirname "$entry")"
  eval "exec $fd>\"\$entry.lock\""
  flock "$fd"
  [[ ! -f $entry/.complete ]]
}

# Sets apt_options to an apt configuration of its own in folder $1 (its source lists in $1/parts):
# the machine's apt state is neither read for sources nor changed.
private_apt() {
  local work=$1
  mkdir -p "$work/parts" "$work/lists/partial" "$work/cache/archives/partial"
  apt_options=(-q -o "Dir::Etc::SourceParts=$work/parts" -o "Dir::Etc::SourceList=/dev/null"
               -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache"
               -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root")
}

# ---- emscripten as Qt's build expects it ----

# Qt's wasm toolchain reads $EMSDK/.emscripten and runs $EMSDK/upstream/emscripten/emcc. Debian's
# emscripten lives in /usr/share/emscripten with its drivers in /usr/bin: a folder of links in that
# shape serves.
make_emsdk() {
  local emsdk=$1
  [[ -f $emsdk/.emscripten ]] && return 0
  local staging=$emsdk.tmp.$$
  rm -rf "$staging"
  mkdir -p "$staging/upstream/emscripten"
  local entry
  for entry in /usr/share/emscripten/*; do
    ln -s "$entry" "$staging/upstream/emscripten/"
  done
  for entry in emcc em++ emar emranlib em-config; do
    ln -sf "/usr/bin/$entry" "$staging/upstream/emscripten/$entry"
  done
  # Debian's own configuration (its tools, and its prebuilt system libraries in a frozen cache),
  # with the root in the form Qt reads: a path below $EMSDK, in quotes, after "EMSCRIPTEN_ROOT".
  {
    echo "emsdk_path = '$emsdk'"
    echo "EMSCRIPTEN_ROOT = emsdk_path + '/upstream/emscripten'"
    grep -v '^EMSCRIPTEN_ROOT' /usr/share/emscripten/.emscripten
  } >"$staging/.emscripten"
  rm -rf "$emsdk"
  mv "$staging" "$emsdk"
}

# The environment emscripten needs here: node finds Debian's JavaScript modules (acorn), and Node's
# own fetch stays off (emscripten's loader takes it for a browser and fails to parse its URLs).
emscripten_environment() {
  export EMSDK=$1
  export EM_CONFIG=$EMSDK/.emscripten
  export NODE_PATH=/usr/share/nodejs
  export NODE_OPTIONS=--no-experimental-fetch
}

# ---- Qt's source from Debian ----

# Writes into $1 a source list with a deb-src entry beside every deb entry of the machine's own
# Debian source list, in both of apt's formats.
deb_src_twin() {
  local parts=$1 file
  mkdir -p "$parts"
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f $file ]] || continue
    sed -E 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb deb-src/' "$file" >"$parts/$(basename "$file")"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $file ]] || continue
    sed -nE 's/^[[:space:]]*deb[[:space:]]/&/p; s/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "$file" \
      >"$parts/$(basename "$file")"
  done
}

# Fetches qt6-base's source package of the version installed here into $1; prints the orig tarball.
fetch_qt_source() {
  local dir=$1 version
  version=$(package_version qt6-base-dev)
  local work=$dir/apt apt_options
  private_apt "$work"
  deb_src_twin "$work/parts"
  apt-get "${apt_options[@]}" update </dev/null >"$work/update.log" 2>&1 ||
    fail "apt-get update with deb-src entries failed: $(tail -3 "$work/update.log")"
  (cd "$dir" && apt-get "${apt_options[@]}" source --download-only "qt6-base=$version" </dev/null \
    >"$work/source.log" 2>&1) ||
    fail "apt-get source qt6-base=$version failed: $(tail -3 "$work/source.log")"
  local dsc
  dsc=$(ls "$dir"/qt6-base_*.dsc)
  local got
  got=$(sed -n 's/^Version: //p' "$dsc")
  [[ $got == "$version" ]] || fail "Qt's source package is $got, the installed qt6-base-dev is $version"
  ls "$dir"/qt6-base_*.orig.tar.*
}

# ---- Qt for WebAssembly ----

qt_version=
emscripten_version=
qt_prefix=

set_versions() {
  qt_version=$(package_version qt6-base-dev)
  emscripten_version=$(package_version emscripten)
  local key="qt-${qt_version}_emscripten-${emscripten_version}"
  key=${key//[^A-Za-z0-9._+-]/_}
  qt_prefix=$cache_root/qt-wasm/$key
}

build_qt() {
  set_versions
  local emsdk=$cache_root/emsdk-$emscripten_version
  make_emsdk "$emsdk"
  emscripten_environment "$emsdk"
  must_make "$qt_prefix" 9 || return 0
  local work=$qt_prefix.build
  rm -rf "$work" "$qt_prefix"
  mkdir -p "$work"
  say "building Qt $qt_version for WebAssembly with emscripten $emscripten_version into $qt_prefix" \
      "(log: $work/build.log)"
  local tarball host_cmake_dir
  host_cmake_dir=$(qt_host_cmake_dir)
  tarball=$(fetch_qt_source "$work")
  mkdir -p "$work/src"
  tar -xf "$tarball" -C "$work/src" --strip-components=1
  mkdir -p "$work/build"
  local started=$SECONDS
  # Debian's "+dfsg" source has no bundled SQLite: the feature goes off in both of its forms (the
  # CMake cache would turn it on again otherwise).
  (
    cd "$work/build"
    "$work/src/configure" -platform wasm-emscripten -qt-host-path /usr -prefix "$qt_prefix" \
      -static -no-feature-thread -no-feature-sql-sqlite -nomake examples -nomake tests -release \
      -opensource -confirm-license -- -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir" \
      -DFEATURE_sql_sqlite=OFF
    cmake --build . --parallel "$jobs"
    cmake --install .
  ) </dev/null >"$work/build.log" 2>&1 || fail "building Qt for WebAssembly failed: see $work/build.log"
  echo "qt6-base $qt_version, emscripten $emscripten_version" >"$qt_prefix/.complete"
  say "Qt for WebAssembly built in $((SECONDS - started)) s"
  rm -rf "$work"
}

# ---- the program for WebAssembly ----

program_build=$web_build/program

build_program() {
  local gothic mincho
  gothic=$(package_file fonts-ipafont-gothic /ipagp.ttf)
  mincho=$(package_file fonts-ipafont-mincho /ipamp.ttf)
  local settings=(-DCMAKE_BUILD_TYPE=Release -DEXTERIOR_ANGLES_BUILD_TESTS=OFF
                  -DEXTERIOR_ANGLES_BUILD_BENCHMARKS=OFF -DEXTERIOR_ANGLES_GOTHIC_FACE="$gothic"
                  -DEXTERIOR_ANGLES_MINCHO_FACE="$mincho")
  # A build folder configured with another Qt (a new version in the cache) starts afresh.
  if [[ -f $program_build/CMakeCache.txt ]] && ! grep -qF "$qt_prefix" "$program_build/CMakeCache.txt"; then
    rm -rf "$program_build"
  fi
  if [[ ! -f $program_build/build.ninja ]]; then
    "$qt_prefix/bin/qt-cmake" -S "$repo" -B "$program_build" -G Ninja "${settings[@]}" >/dev/null
  fi
  cmake --build "$program_build" --parallel "$jobs" --target exterior-angles
}

# ---- the site ----

site=$web_build/site
version=$(sed -nE 's/^project\(ExteriorAngles VERSION ([0-9.]+).*/\1/p' "$repo/CMakeLists.txt")

# Fills @NAME@ in template $1 with the values NAME=VALUE that follow; writes the result to stdout.
fill() {
  local template=$1 text setting
  shift
  text=$(<"$template")
  for setting in "$@"; do
    text=${text//@${setting%%=*}@/${setting#*=}}
  done
  printf '%s\n' "$text"
}

# Each file of folder $1 also precompressed, for servers that send those (and for --serve). A file
# the same as in the folder $2 (the last site) keeps its compressed forms from there: brotli's best
# takes a while.
precompress() {
  local staging=$1 last=$2 file relative
  while IFS= read -r file; do
    relative=${file#"$staging"/}
    if cmp -s "$file" "$last/$relative" && [[ -f $last/$relative.gz && -f $last/$relative.br ]]; then
      cp "$last/$relative.gz" "$last/$relative.br" "$(dirname "$file")/"
    else
      gzip -9 -n -k -f "$file"
      brotli -q 11 -k -f "$file"
    fi
  done < <(find "$staging" -type f ! -name '*.gz' ! -name '*.br')
}

# The benchmarks' floor (web/bench/BareWidget.cpp) in a page of its own, build-web/bare-site/: the
# same page, loader and compression as the program's.
make_bare_site() {
  cmake --build "$program_build" --parallel "$jobs" --target bare-widget
  local bare=$web_build/bare-site staging=$web_build/bare-site.tmp
  rm -rf "$staging"
  mkdir -p "$staging"
  cp "$program_build/web/bare-widget.js" "$program_build/web/bare-widget.wasm" "$program_build/web/qtloader.js" \
     "$repo/web/page.js" "$repo/web/page.css" "$repo/web/bench/canvas.html" "$staging/"
  fill "$repo/web/index.html.in" PROGRAM=bare-widget >"$staging/index.html"
  precompress "$staging" "$bare"
  rm -rf "$bare"
  mv "$staging" "$bare"
}

make_site() {
  local staging=$web_build/site.tmp
  rm -rf "$staging"
  mkdir -p "$staging/icons" "$staging/fonts" "$staging/licenses"
  local app=$program_build/app
  cp "$app/exterior-angles.js" "$app/exterior-angles.wasm" "$app/qtloader.js" "$staging/"
  cp "$repo/web/page.js" "$repo/web/page.css" "$staging/"
  fill "$repo/web/index.html.in" PROGRAM=exterior-angles >"$staging/index.html"
  fill "$repo/web/manifest.webmanifest.in" VERSION="$version" >"$staging/manifest.webmanifest"
  local size
  for size in 32 128 256; do
    cp "$repo/data/icons/hicolor/${size}x${size}/apps/exterior-angles.png" "$staging/icons/icon-$size.png"
  done
  cp "$repo/data/exterior-angles.svg" "$staging/icons/icon.svg"
  # The whole gothic face, fetched when the name box opens; the licences of what the page carries.
  local face package name licence
  face=$(package_file fonts-ipafont-gothic /ipagp.ttf)
  cp "$face" "$staging/fonts/ipagp.ttf"
  cp "$repo/LICENSE" "$staging/licenses/exterior-angles.txt"
  for package in fonts-ipafont-gothic fonts-ipafont-mincho qt6-base-dev; do
    name=${package#fonts-}
    licence=$(package_file "$package" "/doc/$package/copyright")
    cp "$licence" "$staging/licenses/${name%-dev}.txt"
  done
  # The service worker stores every file of the page under a name that changes with any of them.
  local files key list
  mapfile -t files < <(cd "$staging" && find . -type f ! -name sw.js | sed 's|^\./||' | sort)
  key=$(cd "$staging" && sha256sum "${files[@]}" | sha256sum | cut -c1-16)
  list=$(printf '"./",' && printf '"%s",' "${files[@]}")
  fill "$repo/web/sw.js.in" CACHE_KEY="$version-$key" FILES="${list%,}" >"$staging/sw.js"
  precompress "$staging" "$site"
  rm -rf "$site"
  mv "$staging" "$site"
  local zip=$web_build/exterior-angles-web-$version.zip
  rm -f "$zip"
  (cd "$site" && zip -q -r -X "$zip" .)
  say "site in $site, $(du -sb "$site/exterior-angles.wasm.br" | cut -f1) bytes of .wasm (brotli); zip: $zip"
}

serve() {
  say "serving $site on http://127.0.0.1:$port/ (Ctrl+C ends)"
  exec /usr/bin/python3 "$repo/web/serve.py" "$site" "$port"
}

# ---- the Debian 13 build root ----

debian_mirror=${EXTERIOR_ANGLES_DEBIAN_MIRROR:-http://deb.debian.org/debian}
debian_security=${EXTERIOR_ANGLES_DEBIAN_SECURITY:-http://deb.debian.org/debian-security}
build_root=$cache_root/debian-13
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
# What the page's build takes in the root: Qt's host tools and translations, emscripten, the
# project's own tools and the faces it cuts, and what the site is packed with.
root_packages=(emscripten qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
               cmake ninja-build python3 python3-fonttools fonts-ipafont-gothic fonts-ipafont-mincho brotli
               zip xz-utils)

as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo --non-interactive)

# Runs "$@" in the build root as root (a second argument of "user": as the caller), in a mount
# namespace of its own, with the repository, the cache and the build folder at the same paths as
# outside. Nothing is mounted on the machine itself, and nothing stays mounted after.
in_root() {
  local who=$1
  shift
  local userspec=0:0
  [[ $who == user ]] && userspec="$(id -u):$(id -g)"
  mkdir -p "$web_build"
  cp -L /etc/resolv.conf "$build_root/etc/resolv.conf" 2>/dev/null || true
  # The inner script expands its own variables.
  # shellcheck disable=SC2016
  "${as_root[@]}" unshare -m --propagation private -- /bin/bash -c '
    set -e
    root=$1 userspec=$2
    shift 2
    mount -t proc proc "$root/proc"
    mount -t sysfs sysfs "$root/sys"
    mount --rbind /dev "$root/dev"
    while IFS= read -r folder; do
      [[ -n $folder ]] || continue
      mkdir -p "$root$folder"
      mount --bind "$folder" "$root$folder"
    done <<<"$BIND_FOLDERS"
    exec chroot --userspec="$userspec" "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
      HOME="${CALLER_HOME:-/root}" LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
  ' in-root "$build_root" "$userspec" \
    EXTERIOR_ANGLES_WEB_BUILD_DIR="$web_build" EXTERIOR_ANGLES_QT_WASM_CACHE="$cache_root" \
    EXTERIOR_ANGLES_JOBS="$jobs" "$@" \
    </dev/null
}
export BIND_FOLDERS CALLER_HOME=$home
BIND_FOLDERS=$(printf '%s\n' "$repo" "$cache_root" "$web_build" | sort -u)

# Fetches Debian 13's debootstrap with an apt configuration of its own and unpacks it into $1.
fetch_debootstrap() {
  local dir=$1 work=$1/apt apt_options
  private_apt "$work"
  mkdir -p "$dir/unpacked"
  echo "deb [signed-by=$keyring] $debian_mirror trixie main" >"$work/parts/trixie.list"
  apt-get "${apt_options[@]}" update </dev/null >"$work/update.log" 2>&1 ||
    fail "apt-get update for Debian 13 failed: $(tail -3 "$work/update.log")"
  (cd "$dir" && apt-get "${apt_options[@]}" download debootstrap </dev/null >"$work/download.log" 2>&1) ||
    fail "fetching Debian 13's debootstrap failed: $(tail -3 "$work/download.log")"
  dpkg -x "$dir"/debootstrap_*.deb "$dir/unpacked"
}

# Makes the build root once: a minimal Debian 13 with the packages above. Like Qt's build below,
# its stamp comes last and one run at a time makes it.
make_build_root() {
  must_make "$build_root" 8 || return 0
  local work=$build_root.work
  "${as_root[@]}" rm -rf "$work" "$build_root"
  mkdir -p "$work"
  local started=$SECONDS
  say "making the Debian 13 build root in $build_root (log: $work/root.log)"
  fetch_debootstrap "$work/debootstrap"
  "${as_root[@]}" env DEBOOTSTRAP_DIR="$work/debootstrap/unpacked/usr/share/debootstrap" \
    "$work/debootstrap/unpacked/usr/sbin/debootstrap" --variant=minbase --keyring="$keyring" \
    trixie "$build_root" "$debian_mirror" </dev/null >"$work/root.log" 2>&1 ||
    fail "debootstrap failed: see $work/root.log"
  "${as_root[@]}" tee "$build_root/etc/apt/sources.list" >/dev/null <<EOF_SOURCES
deb $debian_mirror trixie main
deb $debian_mirror trixie-updates main
deb $debian_security trixie-security main
EOF_SOURCES
  in_root root /bin/sh -c "apt-get -q update && apt-get -q -y install --no-install-recommends ${root_packages[*]} &&
    apt-get clean" >>"$work/root.log" 2>&1 || fail "installing the build root's packages failed: see $work/root.log"
  "${as_root[@]}" sh -c "echo 'Debian 13 (debootstrap, minbase): ${root_packages[*]}' >'$build_root/.complete'"
  say "build root made in $((SECONDS - started)) s"
  rm -rf "$work"
}

# ---- main ----

mode=build
port=8080
inside=false
if [[ ${1:-} == --inside ]]; then
  inside=true
  shift
fi
case "${1:-}" in
  "") ;;
  --qt) mode=qt ;;
  --bench) mode=bench ;;
  --serve)
    mode=serve
    port=${2:-8080}
    ;;
  *)
    echo "usage: $0 [--qt | --bench | --serve [PORT]]" >&2
    exit 2
    ;;
esac

# Serving a page needs none of the browsers and tools that the set-up's web set brings for the
# tests: only what enters the build root (and makes it, the first time) and the server.
serve_ready() {
  local tool tools=(python3 unshare chroot flock mount)
  if [[ ! -f $build_root/.complete ]]; then
    tools+=(apt-get dpkg wget)
    [[ -f $keyring ]] || return 1
  fi
  [[ $(id -u) -eq 0 ]] || tools+=(sudo)
  for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null 2>&1 || return 1
  done
}

if [[ $inside == false ]]; then
  if [[ $mode != serve ]] || ! serve_ready; then
    "$repo/tools/setup.sh" web
  fi
  make_build_root
  inner=()
  case $mode in
    qt) inner=(--qt) ;;
    bench) inner=(--bench) ;;
  esac
  in_root user "$repo/tools/web.sh" --inside "${inner[@]}"
  [[ $mode == serve ]] && serve
  exit 0
fi

build_qt
[[ $mode == qt ]] && exit 0
build_program
make_site
[[ $mode == bench ]] && make_bare_site
exit 0
