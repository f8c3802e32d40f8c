# shellcheck shell=bash
# The browser tests' npm packages (package.json, package-lock.json beside this file), sourced by
# the scripts that drive a browser with them.

# browser_modules: installs the packages as the lock file has them into
# build-web/browser-tests/node_modules, once per change of it, and sets $modules to that folder.
# Scripts that run side by side wait for one another's install.
browser_modules() {
  local folder=${EXTERIOR_ANGLES_WEB_BUILD_DIR:-$repo/build-web}/browser-tests here
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  mkdir -p "$folder"
  (
    flock 8
    if ! cmp -s "$here/package-lock.json" "$folder/package-lock.json" || [[ ! -d $folder/node_modules ]]; then
      cp "$here/package.json" "$here/package-lock.json" "$folder/"
      # A failed install takes the lock file away again, so that the next run tries again.
      if ! (cd "$folder" && npm ci --no-audit --no-fund --loglevel=error </dev/null); then
        rm -f "$folder/package-lock.json"
        exit 1
      fi
    fi
  ) 8>"$folder/.install.lock" || fail "the browser tests' npm packages could not be installed"
  # shellcheck disable=SC2034 # for the script that sources this
  modules=$folder/node_modules
}
