#!/usr/bin/env bash
# Installs what is missing, builds Tarnwick and opens it on this desktop, on the folder it is
# started from (or the folder given), with the arguments passed on.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

(
  cd "$root"
  ./scripts/install-deps.sh
  cmake --preset default
  cmake --build --preset default --target tarnwick
)

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && ${QT_QPA_PLATFORM:-} != offscreen ]]; then
  echo "Tarnwick needs a desktop to show its window, and none was found (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
  echo "Run it from a desktop session, or on a virtual screen: xvfb-run -a ./scripts/run.sh" >&2
  exit 1
fi
exec "$root/build/default/app/tarnwick" "$@"
