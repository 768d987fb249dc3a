#!/usr/bin/env bash
# Runs a command on a virtual X screen of its own, 1280x1024 in 24-bit colour.
#
#     on_xvfb.sh COMMAND [ARGS...]
#
# The server picks a free display itself and names it once it is ready (-displayfd), so that
# runs one right after another, or side by side, never meet on one screen; it takes local
# clients without an authority file, so no cookie can be missing or stale. It never resets: a
# server resets when its last client leaves, and a client that connects meanwhile (a window
# manager starting while the run asks the screen whether one is there) is refused.
set -uo pipefail
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$dir"' EXIT
until [[ -s $dir/display ]]; do
  if ! kill -0 "$xvfb" 2>/dev/null; then
    echo "the virtual screen did not start: $(cat "$dir/xvfb.log")" >&2
    exit 1
  fi
done
read -r number <"$dir/display"
unset XAUTHORITY
DISPLAY=:$number "$@"
