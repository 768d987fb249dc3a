#!/usr/bin/env bash
# Installs what is missing, builds Tarnwick twice (normal, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test in both builds.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

for preset in default asan; do
  echo "== $preset build"
  cmake --preset "$preset" -DTARNWICK_WERROR=ON
  cmake --build --preset "$preset"
  echo "== $preset tests"
  ctest --preset "$preset"
done
