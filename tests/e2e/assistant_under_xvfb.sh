#!/usr/bin/env bash
# The row's context menu on a real X screen with a window manager: Shift+F10 opens it, a real
# click on "Shorten to the limit" (found by reading the screen) fills the editor with a free
# name within the limit, and RETURN renames the file to it.
#
#     xvfb-run -a -s "-screen 0 1280x1024x24" assistant_under_xvfb.sh PATH/TO/tarnwick
set -euo pipefail

program=$(realpath "$1")
shots=$PWD
work=$(mktemp -d)
trap 'kill "${wm:-}" "${pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/settings
mkdir -p "$work/files"
printf 'kept' >"$work/files/a rather long file name to shorten.txt"
printf 'there' >"$work/files/a rather.txt"

openbox >/dev/null 2>&1 &
wm=$!
timeout 30 bash -c 'until xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; do :; done'

(cd "$work/files" && timeout 90 "$program" >"$work/program.log" 2>&1) &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name "^Tarnwick - $work/files\$" | head -n 1) || true
if [[ -z $window ]]; then
  echo "no Tarnwick window appeared; the program said:" >&2
  cat "$work/program.log" >&2
  exit 1
fi
xdotool windowfocus --sync "$window"

fail() {
  echo "$1" >&2
  import -window root "$shots/assistant_under_xvfb-failed.png" 2>/dev/null || true
  echo "the screen is in $shots/assistant_under_xvfb-failed.png" >&2
  ls -la "$work/files" >&2
  cat "$work/program.log" >&2
  exit 1
}

# Prints "x y" of the middle of a word read on the screen, once it shows. The screen is read
# at twice its size, in grey, where small menu text reads reliably.
find_word() {
  local word=$1 deadline=$((SECONDS + 30))
  while ((SECONDS < deadline)); do
    import -window root -colorspace Gray -resize 200% "$work/screen.png"
    local at
    at=$(tesseract "$work/screen.png" - tsv 2>/dev/null \
      | awk -F'\t' -v w="$word" '$12 == w { print int(($7 + $9 / 2) / 2), int(($8 + $10 / 2) / 2); exit }')
    if [[ -n $at ]]; then
      echo "$at"
      return 0
    fi
  done
  return 1
}

# Search with a limit of 12, then the list and its first row.
xdotool key Tab Tab
xdotool type 12
xdotool key Return Tab Tab Down
xdotool key shift+F10
at=$(find_word Shorten) || fail "the context menu did not show \"Shorten to the limit\""
read -r x y <<<"$at"
xdotool mousemove "$x" "$y" click 1
xdotool key Return
timeout 10 bash -c "until [[ -e '$work/files/a ra (2).txt' ]]; do :; done" || fail "the file was not renamed to the suggestion"
[[ $(cat "$work/files/a ra (2).txt") == kept && $(cat "$work/files/a rather.txt") == there ]] \
  || fail "the files' contents changed"

xdotool key Escape
if ! wait "$pid"; then
  fail "the program did not end cleanly"
fi
echo "shortened from the context menu on the screen: 1 passed, 0 failed"
