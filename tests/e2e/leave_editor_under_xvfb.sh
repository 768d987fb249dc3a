#!/usr/bin/env bash
# Every way of leaving the label editor on a real X screen with a window manager, with the editor
# opened by F2 and by the move to the next row after a rename with RETURN: where the window
# closes, the program ends with status 0 and has written its settings; where it does not, the
# program is still running and answers, and then closes cleanly.
#
#     on_xvfb.sh leave_editor_under_xvfb.sh PATH/TO/tarnwick KEEP
set -euo pipefail
source "$(dirname "$0")/screen.sh"
screen_begin "$1" "$2"

# Help finds no browser on any machine, so F1 shows the help text in a box.
mkdir -p "$work/bin"
printf '#!/bin/sh\nexit 1\n' >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH=$work/bin:$PATH

alive() { [[ -e /proc/$program_pid/stat && $(cut -d' ' -f3 "/proc/$program_pid/stat") != Z ]]; }
# A raw dump of the window, quick enough to take many times a step.
picture() { xwd -silent -id "$window" 2>/dev/null | md5sum | cut -d' ' -f1; }

# Waits until two pictures of the window in a row are the same, and are none of the pictures
# given; prints the picture's sum.
settled() {
  local last now deadline=$((SECONDS + 20))
  last=$(picture)
  while now=$(picture) && [[ $now != "$last" || " $* " == *" $now "* ]]; do
    alive || fail "$name: the program died"
    ((SECONDS < deadline)) || fail "$name: the window did not settle on a new picture"
    last=$now
  done
  echo "$now"
}

# The two pictures the window shows while the editor is open, as its caret blinks: waits until
# the window goes from one to another and back, which also says that an edit has the keyboard.
editor_pictures() {
  local before now after deadline=$((SECONDS + 20))
  before=$(picture)
  after=$before
  while ((SECONDS < deadline)); do
    now=$(picture)
    [[ $now == "$after" ]] && continue
    if [[ $now == "$before" && $before != "$after" ]]; then
      echo "$before $after"
      return 0
    fi
    before=$after
    after=$now
  done
  fail "$name: no editor's caret blinks in the window"
}

# The client area on the screen, as "X Y WIDTH HEIGHT".
client_box() {
  xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
                                /^ *Width/ { w = $2 } /^ *Height/ { h = $2 } END { print x, y, w, h }'
}

# The window manager's close box, at the right end of the title bar above the client area.
click_close_box() {
  local left right top bottom x y width height
  IFS=', ' read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | cut -d= -f2)
  read -r x y width height < <(client_box)
  xdotool mousemove $((x + width + right - top / 2)) $((y - top / 2)) click 1
}

# A click in the folder field, right of its label "Where to look".
click_elsewhere() {
  local x y left
  read -r x y left < <(find_word look)
  xdotool mousemove $((x + 80)) "$y" click 1
}

# Leaves the editor, as the case says, and waits for what the screen shows after it.
leave() {
  case $1 in
  alt+F4) xdotool key alt+F4 ;;
  close-box) click_close_box ;;
  alt+g) xdotool key alt+g ;;
  alt+b)
    xdotool key alt+b
    wait_window '^Browse for Folder$' >/dev/null
    xdotool key Escape
    wait_window_gone '^Browse for Folder$'
    ;;
  Tab) xdotool key Tab ;;
  F1)
    xdotool key F1
    wait_window '^Tarnwick$' >/dev/null
    xdotool key Return
    wait_window_gone '^Tarnwick$'
    ;;
  click) click_elsewhere ;;
  *) fail "no way of leaving the editor called $1" ;;
  esac
}

# Opens the editor on the first row (F2), or renames the first row with RETURN so that the
# editor moves on to the next one (return); waits until the window shows it.
open_editor() {
  local before
  before=$(settled)
  xdotool key Home F2
  settled "$before" >/dev/null
  if [[ $1 == return ]]; then
    xdotool key ctrl+a
    xdotool type "renamed.txt"
    xdotool key Return
    timeout 20 bash -c "until [[ -e '$files/renamed.txt' ]]; do :; done" \
      || fail "$name: the first row was not renamed: $(ls "$files")"
  fi
}

# Each case: how the editor opened, how it is left, and whether the window closes.
cases=(
  "f2 alt+F4 closes" "f2 close-box closes" "f2 alt+g stays" "f2 alt+b stays" "f2 Tab stays" "f2 F1 stays"
  "f2 click stays"
  "return alt+F4 closes" "return close-box closes" "return alt+g stays" "return alt+b stays" "return Tab stays"
  "return F1 stays" "return click stays"
)

start_wm
program_time_limit=60
passed=0
for each in "${cases[@]}"; do
  read -r opened how outcome <<<"$each"
  name="editor opened by $opened, left by $how"
  files=$work/files-$passed
  mkdir -p "$files"
  printf 'one' >"$files/a long file name to shorten first.txt"
  printf 'two' >"$files/another long file name to shorten.txt"
  export XDG_CONFIG_HOME=$work/settings-$passed
  start_program "$files"
  program_pid=$(xdotool getwindowpid "$window")
  # A search for names over 20 bytes, then on to the list past GO!.
  xdotool key Tab Tab
  xdotool type 20
  xdotool key Return Tab Tab
  open_editor "$opened"
  editor=$(editor_pictures)
  shot "$opened-$how-editor" >/dev/null

  leave "$how"
  if [[ $outcome == stays ]]; then
    settled $editor >/dev/null
    alive || fail "$name: the program died"
    xdotool search --onlyvisible --name "^Tarnwick - $files\$" >/dev/null || fail "$name: the window went"
    shot "$opened-$how-left" >/dev/null
    # It still answers: the window manager's close ends it.
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
    xdotool key alt+F4
  fi
  status=0
  wait "$pid" || status=$?
  pid=
  ((status == 0)) || fail "$name: the program ended with status $status"
  [[ -n $(find "$XDG_CONFIG_HOME" -name '*.ini' -size +0) ]] || fail "$name: no settings were written"
  passed=$((passed + 1))
done
echo "leaving the editor: $passed passed, 0 failed"
