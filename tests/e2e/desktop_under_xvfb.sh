#!/usr/bin/env bash
# The real program on a virtual X screen with a window manager, as a desktop starts it: on a
# folder given on its command line, F1 handing the help page to the desktop's opener (here a
# stand-in that writes down what it was given), and the window's size kept for the next run.
#
#     on_xvfb.sh desktop_under_xvfb.sh PATH/TO/tarnwick
set -euo pipefail
# Only for search_window: this run keeps its own folder and window manager.
source "$(dirname "$0")/screen.sh"

program=$(realpath "$1")
work=$(mktemp -d)
trap 'kill "${wm:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/settings
mkdir -p "$work/bin" "$work/Music"
cat >"$work/bin/xdg-open" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$@" >> '$work/opened'
SCRIPT
chmod +x "$work/bin/xdg-open"
export PATH=$work/bin:$PATH

openbox >/dev/null 2>&1 &
wm=$!
# The window manager is up once its check window is there; a window mapped before that may be
# missed as it takes over the screen.
timeout 30 bash -c 'until xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; do :; done'

start() {
  (cd / && timeout 60 "$program" "$work/Music" >"$work/program.log" 2>&1) &
  pid=$!
  window=$(search_window "^Tarnwick - $work/Music\$") || true
  if [[ -z $window ]]; then
    echo "no window titled 'Tarnwick - $work/Music' appeared; the program said:" >&2
    cat "$work/program.log" >&2
    exit 1
  fi
  xdotool windowfocus --sync "$window"
}

finish() {
  xdotool key Escape
  if ! wait "$pid"; then
    echo "the program did not end cleanly" >&2
    cat "$work/program.log" >&2
    exit 1
  fi
}

start
# F1 waits for the opener to answer, so by the time ESC has ended the program it has run.
xdotool key F1
# A person makes the window larger; the window system is told how small it may become.
xdotool windowsize --sync "$window" 900 620
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
finish

opened=$(cat "$work/opened" 2>/dev/null || true)
case $opened in
  */share/tarnwick/tarnwick.html | */app/tarnwick.html) ;;
  *) echo "the opener was given '$opened', not the help page" >&2; exit 1 ;;
esac
[[ -f $opened ]] || { echo "the help page $opened does not exist" >&2; exit 1; }
if [[ $hints =~ minimum\ size:\ ([0-9]+)\ by\ ([0-9]+) ]]; then
  if ((BASH_REMATCH[1] < 500 || BASH_REMATCH[2] < 300)); then
    echo "the window may be made as small as ${BASH_REMATCH[1]}x${BASH_REMATCH[2]}" >&2
    exit 1
  fi
else
  echo "the window gives the window system no minimum size: $hints" >&2
  exit 1
fi

start
eval "$(xdotool getwindowgeometry --shell "$window")"
[[ $WIDTH -eq 900 && $HEIGHT -eq 620 ]] || { echo "after a restart the window is ${WIDTH}x$HEIGHT, not 900x620" >&2; exit 1; }
finish
echo "started on a folder, help handed on, size kept across a restart: 1 passed, 0 failed"
