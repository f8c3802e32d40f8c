#!/usr/bin/env bash
# Builds the Debian package: a Release build of the program alone (no tests, no benchmarks) in
# build-package/, with Debian's hardening flags, packed by CPack's DEB generator. Prints the path
# of the .deb on its last line.
#
#   tools/package.sh [--clean]   --clean: remove build-package/ first and build from scratch
#
#   EXTERIOR_ANGLES_PACKAGE_DIR   build directory (default: build-package/ in the repository)
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${EXTERIOR_ANGLES_PACKAGE_DIR:-$repo/build-package}
jobs=$(nproc 2>/dev/null || echo 2)
jobs=$((jobs > 8 ? 8 : jobs))

case "${1:-}" in
  "") ;;
  --clean) rm -rf "$build" ;;
  *) echo "usage: $0 [--clean]" >&2; exit 2 ;;
esac
[[ $# -le 1 ]] || { echo "usage: $0 [--clean]" >&2; exit 2; }

"$repo/tools/setup.sh" package

if [[ ! -f $build/CMakeCache.txt ]]; then
  # The flags Debian builds its own packages with, every hardening feature on: fortified
  # functions, stack protector, position-independent executable, full RELRO with immediate binding.
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DEXTERIOR_ANGLES_BUILD_TESTS=OFF -DEXTERIOR_ANGLES_BUILD_BENCHMARKS=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
fi
cmake --build "$build" --parallel "$jobs"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >"$build/cpack.log") || { cat "$build/cpack.log" >&2; exit 1; }
debs=("$build"/*.deb)
[[ -f ${debs[0]} ]] || { echo "package.sh: cpack made no .deb" >&2; cat "$build/cpack.log" >&2; exit 1; }
echo "${debs[0]}"
