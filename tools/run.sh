#!/usr/bin/env bash
# Installs what is missing, builds the program (Release, in build/) and starts it.
# A second run with nothing changed only checks the packages and asks Ninja, then starts the program.
#
#   EXTERIOR_ANGLES_BUILD_DIR   build directory (default: build/ in the repository)
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${EXTERIOR_ANGLES_BUILD_DIR:-$repo/build}

# Configures $1 with build type $2 unless it is configured so already; later edits of the CMake
# files are picked up by the build itself.
configure() {
  local dir=$1 type=$2
  local cache=$dir/CMakeCache.txt
  if [[ -f $cache ]] && grep -qxF "CMAKE_BUILD_TYPE:STRING=$type" "$cache"; then
    return 0
  fi
  local generator=()
  [[ -f $cache ]] || generator=(-G Ninja)
  cmake -S "$repo" -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE="$type"
}

"$repo/tools/setup.sh" run
configure "$build" Release
cmake --build "$build" --target exterior-angles

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "run.sh: no DISPLAY or WAYLAND_DISPLAY is set; the window needs a graphical session" >&2
fi
exec "$build/app/exterior-angles"
