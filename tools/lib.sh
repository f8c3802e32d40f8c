# Shared by the scripts in tools/; sourced, never run on its own.
#
#   repo                     the repository's top directory
#   build                    the build directory of run.sh and test.sh: build/ in the repository,
#                            or EXTERIOR_ANGLES_BUILD_DIR; both configure it as RelWithDebInfo, so
#                            that running the program after the tests (or before) rebuilds nothing
#   configure DIR TYPE [NAME=VALUE...]
#                            configures DIR with build type TYPE and the cache settings given,
#                            unless its cache holds them all already; later edits of the CMake files
#                            are picked up by the build itself
# shellcheck shell=bash

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${EXTERIOR_ANGLES_BUILD_DIR:-$repo/build}
build_type=RelWithDebInfo

# Whether the cache file $1 holds every NAME=VALUE that follows, whatever type each was given.
cache_holds() {
  local cache=$1 setting
  shift
  [[ -f $cache ]] || return 1
  for setting in "$@"; do
    awk -v name="${setting%%=*}" -v value="${setting#*=}" '
      index($0, name ":") == 1 { line = substr($0, length(name) + 2); sub(/^[A-Z]+=/, "", line); if (line == value) found = 1 }
      END { exit found ? 0 : 1 }' "$cache" || return 1
  done
}

configure() {
  local dir=$1 type=$2
  shift 2
  local settings=("CMAKE_BUILD_TYPE=$type" "$@")
  if cache_holds "$dir/CMakeCache.txt" "${settings[@]}"; then
    return 0
  fi
  local generator=()
  [[ -f $dir/CMakeCache.txt ]] || generator=(-G Ninja)
  cmake -S "$repo" -B "$dir" "${generator[@]}" "${settings[@]/#/-D}"
}
