#!/usr/bin/env bash
# The window's "Fix all for this destination..." and its undo side by side with bench/renamefloor.c,
# the least the same work takes, on one tree: FILES files (100,000 unless given) in folders of
# 1,000, each name holding a ':' that Windows refuses, so that the plan renames every one.
#
#     bench/planspeed.sh WORK [FILES] [ROUNDS]
#
# Each round runs tarnwick_planspeed_bench (the real main dialog, headless: GO! for Windows, the
# plan shown, Apply, Close, Ctrl+Z's plan shown, its Apply) and renamefloor's plan (each folder
# listed once and each file's identity), apply and undo; they alternate in going first, and an
# undo leaves the tree as it was. Times are the medians of ROUNDS rounds (3 unless given); ratios
# are to renamefloor. "follow" is the main list taking the renames after Close. BUILD is the
# build folder (build/default).
set -euo pipefail

work=${1:?usage: bench/planspeed.sh WORK [FILES] [ROUNDS]}
files=${2:-100000}
rounds=${3:-3}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/renametree.sh"
prepare_rename_bench "$work"
bench=$build/bench/tarnwick_planspeed_bench

field() { sed -n "s/.*\<$1=\([0-9.]*\).*/\1/p" "$work/bench.out"; }

t_plan=() t_apply=() t_follow=() t_uplan=() t_undo=() t_ufollow=() f_plan=() f_apply=() f_undo=()
run_tarnwick() {
  env XDG_STATE_HOME="$work/state" "$bench" "$tree" "$files" >"$work/bench.out" 2>"$work/last.err" \
    || { echo "tarnwick_planspeed_bench: $(cat "$work/last.err")" >&2; exit 1; }
  t_plan+=("$(field plan_s)") t_apply+=("$(field apply_s)") t_follow+=("$(field follow_s)")
  t_uplan+=("$(field undo_plan_s)") t_undo+=("$(field undo_s)") t_ufollow+=("$(field undo_follow_s)")
}
run_floor() {
  f_plan+=("$(seconds "$floor" plan "${folders[@]}")")
  grep -q "^$files planned" "$work/last.err" || { echo "renamefloor plan: $(cat "$work/last.err")" >&2; exit 1; }
  f_apply+=("$(seconds "$floor" apply "$work/floor.journal" "${folders[@]}")")
  grep -q "^$files renamed" "$work/last.err" || { echo "renamefloor apply: $(cat "$work/last.err")" >&2; exit 1; }
  f_undo+=("$(seconds "$floor" undo "$work/floor.journal")")
  grep -q "^$files renamed back" "$work/last.err" || { echo "renamefloor undo: $(cat "$work/last.err")" >&2; exit 1; }
}
for ((round = 0; round < rounds; ++round)); do
  if ((round % 2 == 0)); then run_tarnwick; run_floor; else run_floor; run_tarnwick; fi
done

tp=$(median "${t_plan[@]}") ta=$(median "${t_apply[@]}") tf=$(median "${t_follow[@]}")
tup=$(median "${t_uplan[@]}") tu=$(median "${t_undo[@]}") tuf=$(median "${t_ufollow[@]}")
fp=$(median "${f_plan[@]}") fa=$(median "${f_apply[@]}") fu=$(median "${f_undo[@]}")
printf 'tree: %d files in %d folders\n' "$files" "${#folders[@]}"
printf '%-18s %9s %9s %9s %9s %9s %9s\n' "" plan apply follow "undo plan" undo follow
printf '%-18s %8.3fs %8.3fs %9s %8.3fs %8.3fs %9s\n' renamefloor "$fp" "$fa" - "$fp" "$fu" -
printf '%-18s %8.3fs %8.3fs %8.3fs %8.3fs %8.3fs %8.3fs\n' window "$tp" "$ta" "$tf" "$tup" "$tu" "$tuf"
printf '%-18s %8.2fx %8.2fx %9s %8.2fx %8.2fx %9s\n' "window / floor" "$(echo "$tp / $fp" | bc -l)" "$(echo "$ta / $fa" | bc -l)" - \
  "$(echo "$tup / $fp" | bc -l)" "$(echo "$tu / $fu" | bc -l)" -
