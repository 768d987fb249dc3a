#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while (seconds, default 20) from
# its committed seed corpus. What a run finds is left in build/fuzz as crash-* files.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
cmake --preset fuzz -DTARNWICK_WERROR=ON
cmake --build --preset fuzz

for target in splitpath fullpath names; do
  echo "== fuzz $target for ${seconds}s"
  work=$(mktemp -d)
  # New inputs go to a scratch folder, so the committed seeds stay as they are.
  if ! (cd build/fuzz && "fuzz/${target}_fuzz" -max_total_time="$seconds" -max_len=4200 -print_final_stats=0 \
          "$work" "../../fuzz/corpus/$target" 2>&1 | tail -n 3); then
    rm -rf "$work"
    echo "fuzz $target: failed; the input that failed is in build/fuzz" >&2
    exit 1
  fi
  rm -rf "$work"
done
