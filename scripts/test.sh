#!/usr/bin/env bash
# Installs what is missing, builds Tarnwick twice (normal, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test in both builds; each fuzzer runs briefly first.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

# The fuzzers first, so that the test runs' summaries close the output.
echo "== fuzzers"
./scripts/fuzz.sh 20

for preset in default asan; do
  echo "== $preset build"
  cmake --preset "$preset" -DTARNWICK_WERROR=ON
  cmake --build --preset "$preset"
  echo "== $preset tests"
  ctest --preset "$preset"
done
