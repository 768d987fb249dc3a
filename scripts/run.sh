#!/usr/bin/env bash
# Installs what is missing, builds Tarnwick and opens it.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake --preset default
cmake --build --preset default

program=build/default/app/tarnwick
if [[ ! -x $program ]]; then
  echo "Tarnwick's window is not built yet: so far the tree holds its text, path and file services." >&2
  echo "Run ./scripts/test.sh to build and test them." >&2
  exit 1
fi
exec "$program"
