#!/usr/bin/env bash
# Whatever builds the program builds everything its install puts in place, so that
# `cmake --install` works after a build of the program alone: each file the install copies out
# of the build folder is made at configure time, or is made by a step that building the program
# target runs.
#
#     program_target_makes_install.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
source "$(dirname "$0")/checks.sh"

ninja -C "$build" -t commands tarnwick >"$work/commands"
mapfile -t installed < <(grep -h 'file(INSTALL' $(find "$build" -name cmake_install.cmake) \
  | grep -o "\"$build/[^\"]*\"" | tr -d '"' | sort -u)
((${#installed[@]})) || fail "the install copies nothing out of the build folder"
for file in "${installed[@]}"; do
  relative=${file#"$build"/}
  [[ $relative == app/tarnwick ]] && continue
  # A file no build step makes was made when the build was configured.
  ninja -C "$build" -t query "$relative" >/dev/null 2>&1 || continue
  grep -qF -e "$file" -e " $relative" "$work/commands" || fail "building tarnwick does not make $relative, which the install needs"
done

report_failures
echo "building the program makes all ${#installed[@]} files its install copies"
