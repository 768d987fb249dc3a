#!/usr/bin/env bash
# Tarnwick's search side by side with other walkers on one tree, in one run.
#
#     bench/speed.sh TREE LIMIT [ROUNDS]
#
# Each round runs, one after another: `rawwalk -p` (a minimal readdir walk in C that writes each
# match, the floor), fd, GNU find, tarnwick_walk -p, GO! in the real dialog headless, and GO! on
# the Qt driver (Qt's offscreen platform). Times are the medians of ROUNDS rounds (3 by default);
# ratios are to `rawwalk -p`. Then the row counts of every walker, a page scroll with all the rows
# against the same scroll with 1,000, the memory per row beyond the rows' texts (also with a text
# repeated from the row above counted once, as the list stores it), and the column
# widths checked against measuring every cell (on the screen, once).
#
# RAWWALK names the rawwalk binary, or RAWWALK_SOURCE its rawwalk.c to build; BUILD the build
# folder (build/default). Everything runs with LC_ALL=C, so that names are counted in bytes.
set -euo pipefail
export LC_ALL=C QT_QPA_PLATFORM=offscreen
[ $# -ge 2 ] || { sed -n '2,15p' "$0"; exit 2; }
tree=$1 limit=$2 rounds=${3:-3}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${BUILD:-$here/../build/default}
rawwalk=${RAWWALK:-${TMPDIR:-/tmp}/tarnwick-rawwalk}
if [ ! -x "$rawwalk" ]; then
  [ -n "${RAWWALK_SOURCE:-}" ] || { echo "set RAWWALK or RAWWALK_SOURCE" >&2; exit 2; }
  cc -O2 -o "$rawwalk" "$RAWWALK_SOURCE"
fi
fd=$(command -v fdfind || command -v fd) || { echo "fd is not installed (apt-get install fd-find)" >&2; exit 2; }
glob=$(printf '%*s' "$((limit + 1))" '' | tr ' ' '?')'*'
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each walker writes its row count to $work/NAME.count; its wall time goes to $work/NAME.times.
run() {
  local name=$1; shift
  local t0=$EPOCHREALTIME
  "$@" > "$work/$name.count"
  local t1=$EPOCHREALTIME
  echo "$t0 $t1" | awk '{ printf "%.1f\n", ($2 - $1) * 1000 }' >> "$work/$name.times"
}
rawwalk_p() { "$rawwalk" -p "$tree" "$limit" 2> /dev/null | wc -l; }
fd_walk() { "$fd" -H -I -t f "^(?-u:.){$((limit + 1)),}\$" "$tree" | wc -l; }
find_walk() { find "$tree" -type f -name "$glob" -printf '%f\t%h\n' | wc -l; }
tarnwick_walk() { "$build/bench/tarnwick_walk" -p "$tree" "$limit" 2> /dev/null | wc -l; }
# The dialog's own clock runs from the click to the rows shown: that is the time taken.
go() {
  local name=$1; shift
  local line
  line=$("$build/bench/tarnwick_go_bench" "$@" "$tree" "$limit" 2> /dev/null)
  echo "$line" > "$work/$name.line"
  sed -n 's/.*rows=\([0-9]*\).*/\1/p' <<< "$line" > "$work/$name.count"
  sed -n 's/.*go_ms=\([0-9.]*\).*/\1/p' <<< "$line" >> "$work/$name.times"
}

for _ in $(seq "$rounds"); do
  run rawwalk rawwalk_p
  run fd fd_walk
  run find find_walk
  run walk tarnwick_walk
  go headless
  go screen --screen
done
go checked --screen --check-widths

median() { sort -n "$work/$1.times" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
value() { sed -n "s/.*$2=\([^ ]*\).*/\1/p" "$work/$1.line"; }
floor=$(median rawwalk)
printf 'tree %s, limit %s, %s rounds, medians (ms) and ratio to rawwalk -p\n' "$tree" "$limit" "$rounds"
printf '  %-22s %10s %8s %10s\n' what ms ratio rows
for entry in "rawwalk -p:rawwalk" "fd:fd" "GNU find:find" "tarnwick_walk -p:walk" "GO! headless:headless" "GO! on the screen:screen"; do
  label=${entry%%:*} name=${entry##*:}
  ms=$(median "$name")
  printf '  %-22s %10s %8s %10s\n' "$label" "$ms" "$(awk "BEGIN { printf \"%.2fx\", $ms / $floor }")" "$(cat "$work/$name.count")"
done
counts=$(cat "$work"/{rawwalk,fd,find,walk,headless,screen}.count | sort -u | wc -l)
[ "$counts" -eq 1 ] && echo "  rows: every walker agrees" || echo "  rows: MISMATCH"
for mode in headless screen; do
  scroll=$(value "$mode" scroll_ms) scroll1k=$(value "$mode" scroll1k_ms)
  printf '  %-9s page scroll %s ms with every row, %s ms with 1,000: %s; %s bytes a row beyond the text (%s beyond it with a text repeated from the row above counted once)\n' "$mode" \
    "$scroll" "$scroll1k" "$(awk "BEGIN { if ($scroll1k > 0) printf \"%.2fx\", $scroll / $scroll1k; else print \"-\" }")" \
    "$(value "$mode" bytes_per_row)" "$(value "$mode" bytes_per_row_distinct)"
done
echo "  column widths on the screen: $(value checked widths) to measuring every cell"
