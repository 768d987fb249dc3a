#!/usr/bin/env bash
# `tarnwick --apply` and `tarnwick --undo` side by side with bench/renamefloor.c, the least the
# same work takes, on one tree: FILES files (100,000 unless given) in folders of 1,000, each name
# holding a ':' that Windows refuses, so that the plan renames every one.
#
#     bench/applyspeed.sh WORK [FILES] [ROUNDS]
#
# WORK is made for the tree, the plan and the journals (on the disk to be measured); the plan is
# written once by `tarnwick --check TREE --for windows --plan` (its time is shown too). Each round
# applies and undoes with Tarnwick, and with renamefloor, which alternate in going first; an undo
# leaves the tree as it was, the same files with the same inodes, so the plan holds for every
# round. Times are the medians of ROUNDS rounds (3 unless given); ratios are to renamefloor.
# BUILD is the build folder (build/default).
set -euo pipefail

work=${1:?usage: bench/applyspeed.sh WORK [FILES] [ROUNDS]}
files=${2:-100000}
rounds=${3:-3}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/renametree.sh"
prepare_rename_bench "$work"
tarnwick=$build/app/tarnwick

# The count as Tarnwick's summaries write it: 100,000.
shown=$(echo "$files" | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta')

start=$EPOCHREALTIME
env -i XDG_STATE_HOME="$work/state" "$tarnwick" --check "$tree" --for windows --plan >"$work/plan.csv" || [[ $? == 1 ]]
plan=$(echo "$EPOCHREALTIME - $start" | bc -l)
rows=$(($(wc -l <"$work/plan.csv") - 1))

tarnwick_apply=() tarnwick_undo=() floor_apply=() floor_undo=()
run_tarnwick() {
  tarnwick_apply+=("$(seconds env -i XDG_STATE_HOME="$work/state" "$tarnwick" --apply "$work/plan.csv")")
  grep -q "^$shown of $shown renamed" "$work/last.err" || { echo "tarnwick --apply: $(cat "$work/last.err")" >&2; exit 1; }
  tarnwick_undo+=("$(seconds env -i XDG_STATE_HOME="$work/state" "$tarnwick" --undo)")
  grep -q "^$shown of $shown renamed back" "$work/last.err" || { echo "tarnwick --undo: $(cat "$work/last.err")" >&2; exit 1; }
}
run_floor() {
  floor_apply+=("$(seconds "$floor" apply "$work/floor.journal" "${folders[@]}")")
  grep -q "^$files renamed" "$work/last.err" || { echo "renamefloor apply: $(cat "$work/last.err")" >&2; exit 1; }
  floor_undo+=("$(seconds "$floor" undo "$work/floor.journal")")
  grep -q "^$files renamed back" "$work/last.err" || { echo "renamefloor undo: $(cat "$work/last.err")" >&2; exit 1; }
}
for ((round = 0; round < rounds; ++round)); do
  if ((round % 2 == 0)); then run_tarnwick; run_floor; else run_floor; run_tarnwick; fi
done

ta=$(median "${tarnwick_apply[@]}") tu=$(median "${tarnwick_undo[@]}")
fa=$(median "${floor_apply[@]}") fu=$(median "${floor_undo[@]}")
printf 'tree: %d files in %d folders, %d plan rows; plan written in %.2f s\n' "$files" "${#folders[@]}" "$rows" "$plan"
printf '%-22s %8s %8s\n' "" apply undo
printf '%-22s %7.3fs %7.3fs\n' renamefloor "$fa" "$fu"
printf '%-22s %7.3fs %7.3fs\n' tarnwick "$ta" "$tu"
printf '%-22s %7.2fx %7.2fx\n' "tarnwick / floor" "$(echo "$ta / $fa" | bc -l)" "$(echo "$tu / $fu" | bc -l)"
