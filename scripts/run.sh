#!/usr/bin/env bash
# Installs what is missing, builds Tarnwick and opens it on this desktop.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake --preset default
cmake --build --preset default --target tarnwick

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && ${QT_QPA_PLATFORM:-} != offscreen ]]; then
  echo "Tarnwick needs a desktop to show its window, and none was found (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
  echo "Run it from a desktop session, or on a virtual screen: xvfb-run -a ./scripts/run.sh" >&2
  exit 1
fi
exec build/default/app/tarnwick "$@"
