#!/usr/bin/env bash
# Tarnwick's search side by side with other walkers on one tree, in one run.
#
#     bench/speed.sh TREE LIMIT [ROUNDS]
#     bench/speed.sh --network MS TREE LIMIT [ROUNDS]
#
# Each round runs, one after another: `rawwalk -p` (a minimal readdir walk in C that writes each
# match, the floor), fd, GNU find, tarnwick_walk -p, fd on 2 threads, `tarnwick --check` (the
# byte check on the command line, its CSV written) and `tarnwick --check --for windows` (every
# problem Windows has with the tree, compared with the byte check's time), GO! in the real dialog headless (checking
# name lengths in bytes, and checking for Windows, compared with it), GO! on
# the Qt driver (Qt's offscreen platform), and GO! as a person sees it: the real program on a
# virtual X screen (Xvfb, with openbox), its window 1200x950, from the RETURN key (sent through
# XTEST) to the last change of the "Found files" caption, read back from the screen's pixels
# each time the X server says the window was drawn (bench/screenwatch.c); the caption is then
# read with tesseract, and the count it gives is that run's rows. That row is left out, with
# the reason, where Xvfb, openbox, xdotool, tesseract, ImageMagick or the X headers (libx11-dev,
# libxtst-dev, libxdamage-dev) are missing, or with NO_X11 set. Times are the medians of ROUNDS
# rounds (3 by default); ratios are to `rawwalk -p`. Then the row counts of every walker, a page scroll with all the rows
# against the same scroll with 1,000, the memory per row beyond the rows' texts (also with a text
# repeated from the row above counted once, as the list stores it), and the column
# widths checked against measuring every cell (on the screen, once).
#
# With --network, TREE is read through slowfs, a FUSE mount whose every folder listing takes MS
# milliseconds, as on a network share. Each round runs `rawwalk -p`, fd on its default threads,
# fd on 16 threads, `parwalk -j N` for each N of PARWALK_THREADS ("8 16 32 64 128" unless set;
# bench/parwalk.c: N threads list every folder in no order and do nothing else: the least a walk
# on N threads takes on that server), GO! headless and GO! on the Qt driver, all over the mount;
# ratios are to `fd -j 16`, with GO!'s targets beside them, and GO!'s also to the best parwalk
# (the thread count whose median is least). The client keeps what the mount told it (names and attributes) for 60 s, so every run
# gets a mount of its own and no walker finds the lookups of another one cached:
# `echo 2 > /proc/sys/vm/drop_caches` forgets most of them too, but not those still in use, and
# for the whole machine. Mounting is not timed.
#
# Tarnwick's walkers also give the most threads and open descriptors they held during the walk
# (the most over the rounds, sampled every 5 ms, the standard three descriptors included);
# "-" where a walker does not say.
#
# RAWWALK names the rawwalk binary, or RAWWALK_SOURCE its rawwalk.c to build; likewise SLOWFS
# or SLOWFS_SOURCE for slowfs (SLOWFS_ATTR_MS, a delay for each lookup, is passed on to it;
# SLOWFS_THREADS is the most requests it serves at once, 10 unless set, as a server's limit);
# BUILD the build folder (build/default). Everything runs with LC_ALL=C, so that names are
# counted in bytes.
set -euo pipefail
export LC_ALL=C QT_QPA_PLATFORM=offscreen
usage() { sed -n '2,41p' "$0"; exit 2; }
ms=
if [ "${1:-}" = --network ]; then
  [ $# -ge 2 ] || usage
  ms=$2
  shift 2
fi
[ $# -ge 2 ] || usage
tree=$1 limit=$2 rounds=${3:-3}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${BUILD:-$here/../build/default}

# A tool given as a binary, or built from its source once to where the binary is looked for.
tool() {
  local name=$1 binary=$2 source=$3; shift 3
  if [ ! -x "$binary" ]; then
    [ -n "$source" ] || { echo "set ${name^^} or ${name^^}_SOURCE" >&2; exit 2; }
    cc -O2 -o "$binary" "$source" "$@"
  fi
}
rawwalk=${RAWWALK:-${TMPDIR:-/tmp}/tarnwick-rawwalk}
tool rawwalk "$rawwalk" "${RAWWALK_SOURCE:-}"
fd=$(command -v fdfind || command -v fd) || { echo "fd is not installed (apt-get install fd-find)" >&2; exit 2; }
glob=$(printf '%*s' "$((limit + 1))" '' | tr ' ' '?')'*'
work=$(mktemp -d)
root=$tree slowfs_pid='' mnt='' walker='' x11_pids=()

# Each walker runs as a process group of its own (walk, below), so that a run stopped half way
# ends all of it rather than leaving it to read a mount that is gone.
set -m
# The mount point is not inside $work: removing $work must never reach the tree through a mount
# that failed to go away.
cleanup() {
  if [ -n "$walker" ]; then
    kill -- -"$walker" 2> /dev/null || true
    wait "$walker" 2> /dev/null || true
  fi
  [ -z "$slowfs_pid" ] || unmount
  [ -z "$mnt" ] || rmdir "$mnt" 2> /dev/null || true
  local pid
  for pid in "${x11_pids[@]}"; do
    kill "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

if [ -n "$ms" ]; then
  command -v fusermount3 > /dev/null || { echo "fusermount3 is missing (apt-get install fuse3)" >&2; exit 2; }
  slowfs=${SLOWFS:-${TMPDIR:-/tmp}/tarnwick-slowfs}
  read -ra fuse <<< "$(pkg-config fuse3 --cflags --libs 2> /dev/null || true)"
  tool slowfs "$slowfs" "${SLOWFS_SOURCE:-}" "${fuse[@]}" -lpthread
  mnt=$(mktemp -d)
  tree=$mnt
  served=()
  [ -z "${SLOWFS_THREADS:-}" ] || served=(-o "max_threads=$SLOWFS_THREADS")
fi

# slowfs serves the tree in the background until it is unmounted; the mount is used once it
# answers, and a slowfs that ends first has failed.
mount_tree() {
  SLOWFS_DIR_MS=$ms "$slowfs" "$root" "$mnt" -f "${served[@]}" 2> "$work/slowfs.log" &
  slowfs_pid=$!
  local polls=0
  until mountpoint -q "$mnt"; do
    if ! kill -0 "$slowfs_pid" 2> /dev/null || [ $((polls += 1)) -gt 2000 ]; then
      cat "$work/slowfs.log" >&2
      echo "slowfs did not mount $root on $mnt" >&2
      exit 1
    fi
    sleep 0.005
  done
}
# slowfs ends by itself once unmounted. A mount still in use is detached instead, and its slowfs
# ended, so that nothing is left behind.
unmount() {
  if fusermount3 -u "$mnt" 2> /dev/null; then
    wait "$slowfs_pid" || true
  else
    fusermount3 -u -z "$mnt" 2> /dev/null || true
    kill "$slowfs_pid" 2> /dev/null || true
    wait "$slowfs_pid" 2> /dev/null || true
  fi
  slowfs_pid=
}

# Each walker appends its row count to $work/NAME.count and its wall time to $work/NAME.times;
# Tarnwick's also their peak threads and descriptors to $work/NAME.peaks.
run() {
  local name=$1; shift
  local t0=$EPOCHREALTIME
  "$@" >> "$work/$name.count"
  local t1=$EPOCHREALTIME
  echo "$t0 $t1" | awk '{ printf "%.1f\n", ($2 - $1) * 1000 }' >> "$work/$name.times"
}
rawwalk_p() { "$rawwalk" -p "$tree" "$limit" 2> /dev/null | wc -l; }
fd_walk() { "$fd" "$@" -H -I -t f "^(?-u:.){$((limit + 1)),}\$" "$tree" | wc -l; }
parwalk() { "$work/parwalk" "$tree" "$limit" "$1"; }
find_walk() { find "$tree" -type f -name "$glob" -printf '%f\t%h\n' | wc -l; }
tarnwick_walk() { "$build/bench/tarnwick_walk" -p "$tree" "$limit" 2>> "$work/walk.peaks" | wc -l; }
# The command-line check writes a CSV record a problem after its header: for the byte check,
# one a long name; for Windows, every problem of every file and folder, which no other walker
# counts, so its count is kept apart.
# It exits with 1 when it found something.
check() { "$build/app/tarnwick" --check "$tree" "$@" || [ $? -eq 1 ]; }
check_bytes() { check --limit "$limit" | tail -n +2 | wc -l; }
check_windows() { check --for windows | tail -n +2 | wc -l > "$work/windows.problems"; echo; }
# The dialog's own clock runs from the click to the rows shown: that is the time taken.
go() {
  local name=$1; shift
  local line
  line=$("$build/bench/tarnwick_go_bench" "$@" "$tree" "$limit" 2> /dev/null)
  echo "$line" > "$work/$name.line"
  sed -n 's/.*rows=\([0-9]*\).*/\1/p' <<< "$line" >> "$work/$name.count"
  sed -n 's/.*go_ms=\([0-9.]*\).*/\1/p' <<< "$line" >> "$work/$name.times"
  sed -n 's/.*\(threads_max=[0-9]* fds_max=[0-9]*\).*/\1/p' <<< "$line" >> "$work/$name.peaks"
}
walk() {
  "$@" &
  walker=$!
  wait "$walker"
  walker=''
}

# The virtual screen, its window manager and the program, started once before the rounds, as a
# person keeps the window open and presses GO! again. Prints why it cannot be, if it cannot.
x11_missing() {
  local tool
  for tool in Xvfb openbox xdotool xprop tesseract convert cc pkg-config; do
    command -v "$tool" > /dev/null || { echo "$tool is missing"; return; }
  done
  pkg-config --exists x11 xtst xdamage || echo "the X headers are missing (libx11-dev libxtst-dev libxdamage-dev)"
}
# Waits until COMMAND succeeds, polling, for at most SECONDS; false after that.
poll() {
  local seconds=$1; shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.01
  done
}
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id'; }
# Reads the window once: "X Y WIDTH HEIGHT" of the word "Found" in it, once the caption says
# what a search found ("Found files: N ..."; before one it reads "Found files").
caption_word() {
  import -window "$window" "$work/window.png" 2> /dev/null || return 1
  convert "$work/window.png" -resize 300% "$work/large.png"
  tesseract "$work/large.png" - --psm 11 tsv 2> /dev/null \
    | awk -F'\t' '$12 == "Found" && !found { found = int($7 / 3) " " int($8 / 3) " " int($9 / 3) + 1 " " int($10 / 3) + 1 }
                  $12 == "files:" { done = 1 }
                  END { if (found != "" && done) print found }' \
    | grep .
}
start_x11() {
  cc -O2 -o "$work/screenwatch" "$here/screenwatch.c" $(pkg-config --cflags --libs x11 xtst xdamage)
  Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp -noreset 5> "$work/display" 2> "$work/xvfb.log" &
  x11_pids+=($!)
  poll 30 test -s "$work/display" || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=:$(cat "$work/display")
  openbox > "$work/openbox.log" 2>&1 &
  x11_pids+=($!)
  poll 30 wm_ready || { cat "$work/openbox.log" >&2; echo "openbox did not take over the screen" >&2; exit 1; }
  (cd "$tree" && XDG_CONFIG_HOME=$work/settings XDG_STATE_HOME=$work/state QT_QPA_PLATFORM=xcb \
     exec "$build/app/tarnwick") > "$work/tarnwick.log" 2>&1 &
  x11_pids+=($!)
  # A window that goes away while xdotool looks through the windows ends its search with an X
  # error, so the search is made again.
  window=$(poll 30 eval 'timeout 30 xdotool search --sync --onlyvisible --name "^Tarnwick - " 2> /dev/null | head -n 1 | grep .')
  [ -n "$window" ] || { cat "$work/tarnwick.log" >&2; echo "Tarnwick's window did not appear" >&2; exit 1; }
  xdotool windowsize --sync "$window" 1200 950
  xdotool windowactivate --sync "$window"
  # The folder field has the focus: Tab twice to the limit. A first search shows where the
  # caption is; RETURN then presses GO! again each round.
  xdotool key Tab Tab
  xdotool type "$limit"
  xdotool key Return
  local word
  word=$(poll 120 caption_word) || { echo "the \"Found files\" caption did not appear" >&2; exit 1; }
  read -r cx cy cw ch <<< "$word"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  caption=("$((cx - 4))" "$((cy - 4))" "$((WIDTH - cx - 16))" "$((ch + 8))")
}
# One GO!: the time to the caption's last change, and the count the caption then gives.
x11_go() {
  local line changes at text
  line=$(SCREENWATCH_FRAME=$work/caption.ppm "$work/screenwatch" "$window" "${caption[@]}" 1000)
  changes=$(sed -n 's/.*changes=\([0-9]*\).*/\1/p' <<< "$line")
  at=$(sed -n 's/.*last_change_ms=\([0-9.]*\).*/\1/p' <<< "$line")
  convert "$work/caption.ppm" -resize 300% "$work/caption.png"
  text=$(tesseract "$work/caption.png" - --psm 7 2> /dev/null)
  if [ "${changes:-0}" -eq 0 ] || ! grep -q '^Found files: [0-9,]* ' <<< "$text"; then
    echo "GO! on Xvfb: the caption read \"$text\" after $changes changes" >&2
    exit 1
  fi
  sed -n 's/^Found files: \([0-9,]*\) .*/\1/p' <<< "$text" | tr -d , >> "$work/x11.count"
  echo "$at" >> "$work/x11.times"
}

# Label, file name and command of each walker, in the order of a round.
if [ -z "$ms" ]; then
  walkers=("rawwalk -p:rawwalk:run rawwalk rawwalk_p" "fd:fd:run fd fd_walk" "GNU find:find:run find find_walk"
           "tarnwick_walk -p:walk:run walk tarnwick_walk" "fd -j 2:fd2:run fd2 fd_walk -j 2"
           "tarnwick --check:check:run check check_bytes" "--check --for windows:windows:run windows check_windows"
           "GO! headless:headless:go headless" "GO! headless, Windows:gowindows:go gowindows --for 1"
           "GO! on the screen:screen:go screen --screen")
  base=rawwalk
  x11_skipped=${NO_X11:+NO_X11 is set}
  x11_skipped=${x11_skipped:-$(x11_missing)}
  if [ -z "$x11_skipped" ]; then
    start_x11
    walkers+=("GO! on Xvfb:x11:x11_go")
  fi
else
  cc -O2 -pthread -o "$work/parwalk" "$here/parwalk.c"
  walkers=("rawwalk -p:rawwalk:run rawwalk rawwalk_p" "fd:fd:run fd fd_walk" "fd -j 16:fd16:run fd16 fd_walk -j 16"
           "GO! headless:headless:go headless" "GO! on the screen:screen:go screen --screen")
  read -ra parwalk_threads <<< "${PARWALK_THREADS:-8 16 32 64 128}"
  for threads in "${parwalk_threads[@]}"; do
    walkers+=("parwalk -j $threads:parwalk$threads:run parwalk$threads parwalk $threads")
  done
  base=fd16
fi
for _ in $(seq "$rounds"); do
  for entry in "${walkers[@]}"; do
    [ -z "$ms" ] || mount_tree
    read -ra command <<< "${entry#*:*:}"
    walk "${command[@]}"
    [ -z "$ms" ] || unmount
  done
done
[ -n "$ms" ] || walk go checked --screen --check-widths

median() { sort -n "$work/$1.times" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
value() { sed -n "s/.*$2=\([^ ]*\).*/\1/p" "$work/$1.line"; }
most() { [ -s "$work/$1.peaks" ] && sed -n "s/.*$2=\([0-9]*\).*/\1/p" "$work/$1.peaks" | sort -n | tail -1 || echo -; }
# GO!'s targets over the mount, as the most it may take of `fd -j 16`'s time.
target() {
  case "$ms:$1" in
    :*) ;;
    *:headless) echo 0.70 ;;
    *:screen) echo 0.80 ;;
  esac
}
floor=$(median "$base")
if [ -z "$ms" ]; then
  printf 'tree %s, limit %s, %s rounds, medians (ms) and ratio to rawwalk -p\n' "$root" "$limit" "$rounds"
else
  printf 'tree %s through slowfs at %s ms a listing, %s at once, limit %s, %s rounds, a fresh mount for every run, medians (ms) and ratio to fd -j 16\n' \
    "$root" "$ms" "${SLOWFS_THREADS:-10}" "$limit" "$rounds"
fi
row() { printf '  %-22s %10s %8s %10s %8s %6s  %s\n' "$@" | sed 's/ *$//'; }
row what ms ratio rows threads fds "$([ -z "$ms" ] || echo target)"
for entry in "${walkers[@]}"; do
  label=${entry%%:*} name=${entry#*:} name=${name%%:*}
  ms_median=$(median "$name")
  ratio=$(awk "BEGIN { printf \"%.2f\", $ms_median / $floor }")
  goal=$(target "$name")
  verdict=
  [ -z "$goal" ] || verdict="<= ${goal}x: $(awk "BEGIN { print ($ratio <= $goal) ? \"met\" : \"missed\" }")"
  row "$label" "$ms_median" "${ratio}x" "$(sort -u "$work/$name.count" | paste -sd/)" \
    "$(most "$name" threads_max)" "$(most "$name" fds_max)" "$verdict"
done
if [ -n "$ms" ]; then
  best= best_ms=
  for threads in "${parwalk_threads[@]}"; do
    threads_ms=$(median "parwalk$threads")
    if [ -z "$best" ] || awk "BEGIN { exit !($threads_ms < $best_ms) }"; then
      best=$threads best_ms=$threads_ms
    fi
  done
  for name in headless screen; do
    printf '  %-22s %sx the best parwalk (-j %s, %s ms)\n' "GO! $name" \
      "$(awk "BEGIN { printf \"%.2f\", $(median "$name") / $best_ms }")" "$best" "$best_ms"
  done
fi
# Checking for Windows lists other rows: its problems, not the long names.
counts=$(ls "$work"/*.count | grep -v '/gowindows\.count$' | xargs cat | grep -v '^$' | sort -u | wc -l)
[ "$counts" -eq 1 ] && echo "  rows: every walker agrees, in every round" || echo "  rows: MISMATCH"
[ -z "$ms" ] || exit 0
printf '  tarnwick --check: %sx fd -j 2; --for windows (%s problems): %sx the byte check\n' \
  "$(awk "BEGIN { printf \"%.2f\", $(median check) / $(median fd2) }")" "$(cat "$work/windows.problems")" \
  "$(awk "BEGIN { printf \"%.2f\", $(median windows) / $(median check) }")"
printf '  GO! headless checking for Windows (%s rows): %sx GO! headless checking name lengths in bytes (at most 1.20)\n' \
  "$(tail -1 "$work/gowindows.count")" "$(awk "BEGIN { printf \"%.2f\", $(median gowindows) / $(median headless) }")"
[ -z "$x11_skipped" ] || echo "  GO! on Xvfb: left out, $x11_skipped"
for mode in headless screen; do
  scroll=$(value "$mode" scroll_ms) scroll1k=$(value "$mode" scroll1k_ms)
  printf '  %-9s page scroll %s ms with every row, %s ms with 1,000: %s; %s bytes a row beyond the text (%s beyond it with a text repeated from the row above counted once)\n' "$mode" \
    "$scroll" "$scroll1k" "$(awk "BEGIN { if ($scroll1k > 0) printf \"%.2fx\", $scroll / $scroll1k; else print \"-\" }")" \
    "$(value "$mode" bytes_per_row)" "$(value "$mode" bytes_per_row_distinct)"
done
echo "  column widths on the screen: $(value checked widths) to measuring every cell"
