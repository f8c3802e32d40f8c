#!/usr/bin/env bash
# Installs what is missing, builds the program (RelWithDebInfo, in build/, the build test.sh uses
# too) and starts it. A second run with nothing changed only checks the packages and asks Ninja,
# then starts the program.
#
#   EXTERIOR_ANGLES_BUILD_DIR   build directory (default: build/ in the repository)
set -euo pipefail

# shellcheck source=tools/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

"$repo/tools/setup.sh" run
configure "$build" "$build_type"
cmake --build "$build" --target exterior-angles

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "run.sh: no DISPLAY or WAYLAND_DISPLAY is set; the window needs a graphical session" >&2
fi
exec "$build/app/exterior-angles"
