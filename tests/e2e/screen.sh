# What the end-to-end runs on a virtual X screen share: a window manager, the program started on
# a folder, waiting on what the screen shows, and screenshots that a failed run keeps.
#
#     source screen.sh; screen_begin PATH/TO/tarnwick FOLDER-FOR-SCREENSHOTS
# Sets program, work (a temporary folder, gone at exit), window (once started) and pid. Use the
# helpers that print in plain assignments (x=$(find_word ...)), so that their failure ends the run.

screen_begin() {
  program=$(realpath "$1")
  keep=$2
  work=$(mktemp -d)
  trap screen_end EXIT
  export XDG_CONFIG_HOME=$work/settings
  # The journal of renames, which undo reads, stays in the run's own folder.
  export XDG_STATE_HOME=$work/state
  mkdir -p "$work/shots"
  rm -rf "$keep"
}

screen_end() {
  kill "${wm:-}" "${pid:-}" 2>/dev/null || true
  rm -rf "$work"
}

# The window manager is up once its check window is there; a window mapped before that may be
# missed as it takes over the screen.
# A window manager that ends before it has taken over is started once more; its messages go
# into the failure's reason.
start_wm() {
  local attempt
  for attempt in 1 2; do
    openbox >>"$work/openbox.log" 2>&1 &
    wm=$!
    timeout 30 bash -c "until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
                          kill -0 $wm 2>/dev/null || exit 1; done" && return 0
  done
  fail "the window manager did not take over the screen (xprop: $(xprop -root _NET_SUPPORTING_WM_CHECK 2>&1 | head -n 1)); openbox said: $(cat "$work/openbox.log")"
}

# A session bus of the run's own with the accessibility bus on it, both gone with the run, and
# Qt's programs told to speak on it.
start_accessibility_bus() {
  local bus
  bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 --nopidfile)
  export DBUS_SESSION_BUS_ADDRESS=${bus%%$'\n'*}
  bus_pid=${bus##*$'\n'}
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/at-spi.log" 2>&1 &
  launcher=$!
  trap end_accessibility_bus EXIT
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
}

end_accessibility_bus() {
  kill "$launcher" "$bus_pid" 2>/dev/null || true
  screen_end
}

# Prints the first visible window whose name matches the pattern (grep -E) once there is one,
# waiting at most SECONDS (30 unless given); false after that. A window that goes away while
# xdotool looks through the windows ends its search with an X error, so the search is made again.
search_window() {
  local deadline=$((SECONDS + ${2:-30})) found
  while ((SECONDS < deadline)); do
    found=$(timeout $((deadline - SECONDS + 1)) xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
    if [[ -n $found ]]; then
      echo "$found"
      return 0
    fi
  done
  return 1
}

# Starts the program in FOLDER and waits for its window, titled "Tarnwick - FOLDER". The program
# is ended after program_time_limit seconds (120 unless set).
launch_program() {
  (cd "$1" && timeout "${program_time_limit:-120}" "$program" >"$work/program.log" 2>&1) &
  pid=$!
  window=$(search_window "^Tarnwick - $1\$") || true
  [[ -n $window ]] || fail "no window titled 'Tarnwick - $1' appeared"
}

# The same, and makes sure the window has the keyboard.
start_program() {
  launch_program "$1"
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
}

# Saves the whole screen as the run's next numbered screenshot, named NAME; prints its path.
shot() {
  local path count
  count=$(find "$work/shots" -name '*.png' | wc -l)
  path=$(printf '%s/shots/%03d-%s.png' "$work" $((count + 1)) "$1")
  import -window root "$path"
  echo "$path"
}

# Ends the run as failed: says why, keeps the screenshots (and one of the screen as it is now)
# in the folder for them, and shows what the program said.
fail() {
  echo "$1" >&2
  shot failed >/dev/null || true
  mkdir -p "$keep"
  cp "$work"/shots/*.png "$keep"/ 2>/dev/null || true
  echo "screenshots kept in $keep" >&2
  cat "$work/program.log" >&2 || true
  exit 1
}

# Waits until a visible window's name matches the pattern (grep -E); prints its id.
wait_window() {
  local found
  found=$(search_window "$1" "${2:-20}") || true
  [[ -n $found ]] || fail "no window named '$1' appeared"
  echo "$found"
}

# Waits until no visible window's name matches the pattern.
wait_window_gone() {
  timeout "${2:-20}" bash -c "while xdotool search --onlyvisible --name '$1' >/dev/null; do :; done" \
    || fail "the window named '$1' is still there"
}

# Waits until the main window's title is exactly TITLE.
wait_title() {
  timeout "${2:-20}" bash -c "until [[ \$(xdotool getwindowname $window) == '$1' ]]; do :; done" \
    || fail "the title is '$(xdotool getwindowname "$window")', not '$1'"
}

# The readers take tesseract's whole output: an awk that left at the first match would end the
# pipe while tesseract still writes, and pipefail would make the match a failure.

# Reads the active window once and prints "X Y LEFT" of the first word that is exactly WORD, in
# screen coordinates (its centre and its left edge); false when there is none. The picture is
# enlarged before it is read, as the dialog's text is small. A selected item's light-on-dark text
# is not read reliably: look for the words around it.
read_word() {
  local picture found X Y WIDTH HEIGHT SCREEN scale
  picture=$(shot "read-$1")
  eval "$(xdotool getactivewindow getwindowgeometry --shell)"
  # Two readings, as each misses words the other reads: in colour at 3 times the size, in grey at 4.
  for scale in 3 4; do
    convert "$picture" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage $( ((scale == 4)) && echo -colorspace Gray) \
      -resize "${scale}00%" "$work/large.png"
    found=$(tesseract "$work/large.png" - --psm 11 tsv 2>/dev/null \
      | awk -F'\t' -v word="$1" -v x="$X" -v y="$Y" -v s="$scale" 'NR > 1 && $12 == word && !seen {
          print x + int(($7 + $9 / 2) / s), y + int(($8 + $10 / 2) / s), x + int($7 / s); seen = 1 }')
    if [[ -n $found ]]; then
      echo "$found"
      return 0
    fi
  done
  return 1
}

# Waits until the word WORD is on the screen; prints what read_word does.
find_word() {
  local deadline=$((SECONDS + ${2:-20}))
  while ((SECONDS < deadline)); do
    read_word "$1" && return 0
  done
  fail "the word '$1' did not appear on the screen"
}

# Waits until the word WORD is no longer on the screen.
wait_word_gone() {
  local deadline=$((SECONDS + ${2:-20}))
  while read_word "$1" >/dev/null; do
    ((SECONDS < deadline)) || fail "the word '$1' is still on the screen"
  done
}

# Prints "X Y" of the word WORD once the whole screen shows it, for a window outside the active
# one (a menu). The screen is read in grey at twice its size.
find_on_screen() {
  local deadline=$((SECONDS + 30)) picture found
  while ((SECONDS < deadline)); do
    picture=$(shot "read-$1")
    convert "$picture" -colorspace Gray -resize 200% "$work/large.png"
    found=$(tesseract "$work/large.png" - tsv 2>/dev/null \
      | awk -F'\t' -v w="$1" '$12 == w && !seen { print int(($7 + $9 / 2) / 2), int(($8 + $10 / 2) / 2); seen = 1 }')
    if [[ -n $found ]]; then
      echo "$found"
      return 0
    fi
  done
  fail "the word '$1' did not appear on the screen"
}

# Presses KEY and prints how many milliseconds passed until the main window looked different on
# the screen, each picture taking a few tens of milliseconds; fails after 5 s.
press_until_changed() {
  local before start
  before=$(import -window "$window" png:- | md5sum)
  start=$(date +%s%N)
  xdotool key "$1"
  until [[ $(import -window "$window" png:- | md5sum) != "$before" ]]; do
    (( ($(date +%s%N) - start) / 1000000 < 5000 )) || fail "the window did not change within 5 s of $1"
  done
  echo $(( ($(date +%s%N) - start) / 1000000 ))
}

# Serves SOURCE at $work/nas through the tests' FUSE file system STALLFS (its options as
# NAME=VALUE words after it, e.g. STALLFS_HANG=hang); sets server to its process. Its notices go
# to $work/notices. Where FUSE cannot mount, the run ends as skipped. At the end of the run the
# server goes (woken first, if stopped) and its mount with it.
start_stallfs() {
  local stallfs=$1 source=$2; shift 2
  trap end_stallfs EXIT
  mkdir -p "$work/nas"
  env STALLFS_SOURCE="$source" STALLFS_NOTIFY_FD=3 "$@" "$stallfs" "$work/nas" -f 3>"$work/notices" 2>"$work/stallfs.log" &
  server=$!
  timeout 20 bash -c "until grep -q '^ready' '$work/notices'; do kill -0 $server || exit 1; done" \
    || { echo "FUSE could not mount here: $(cat "$work/stallfs.log"); skipped: 0 passed, 0 failed"; exit 0; }
}

# Stops the FUSE server and returns once every thread of it has stopped: until then one of them
# may still answer a call made after the signal, on a busy machine.
stop_stallfs() {
  kill -STOP "$server"
  local task
  for task in /proc/"$server"/task/*; do
    until [[ $(sed 's/.*) //' "$task/stat" 2>/dev/null | cut -c1) == [Tt] ]]; do :; done
  done
}

end_stallfs() {
  kill -CONT "${server:-}" 2>/dev/null || true
  kill -9 "${server:-}" 2>/dev/null || true
  umount -l "$work/nas" 2>/dev/null || true
  screen_end
}

# Waits for the program to end cleanly.
wait_program_end() {
  wait "$pid" || fail "the program did not end cleanly"
  pid=
}
