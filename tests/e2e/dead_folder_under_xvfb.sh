#!/usr/bin/env bash
# A search that reaches a folder whose server has stopped answering, on a real screen: the
# caption names the folder, ESC ends the search at once with the rows found so far, and the
# close box then ends the program although a thread still waits on that folder.
#
#     on_xvfb.sh dead_folder_under_xvfb.sh PATH/TO/tarnwick SCREENSHOTS PATH/TO/tarnwick_stallfs
set -euo pipefail
here=$(dirname "$0")
source "$here/screen.sh"
screen_begin "$1" "$2"
stallfs=$3

mkdir -p "$work/source/hang" "$work/source/b"
touch "$work/source/a long file name" "$work/source/b/another long file name" "$work/source/hang/never shown"
start_stallfs "$stallfs" "$work/source" STALLFS_HANG=hang

start_wm
start_program "$work/nas"
xdotool key Tab Tab
xdotool type "3"
xdotool key Return
timeout 20 bash -c "until grep -q '^open hang' '$work/notices'; do :; done" || fail "the search never reached the dead folder"
find_word "Stop" >/dev/null
shot "waiting for the dead folder" >/dev/null

# The window is measured as it changes on the screen: from the ESC key to the first picture that
# differs.
elapsed=$(press_until_changed Escape) || exit 1
echo "ESC to the stopped search on the screen: ${elapsed} ms"
find_word "answer" >/dev/null
shot "stopped" >/dev/null
kill -0 "$pid" || fail "the program ended on ESC"

# The window manager's close (its close box, here Alt+F4), with the walk's thread still held
# by the folder. The program has ended once its main thread has: the kernel keeps a thread
# that waits on a FUSE answer until the server answers or goes, and then the exit completes.
program_pid=$(xdotool getwindowpid "$window")
start=$(date +%s%N)
xdotool key alt+F4
timeout 10 bash -c "until [[ ! -e /proc/$program_pid/stat || \$(cut -d' ' -f3 /proc/$program_pid/stat) == Z ]]; do :; done" \
  || fail "the program did not end after its window was closed"
echo "close to the program's end: $(( ($(date +%s%N) - start) / 1000000 )) ms"
xdotool search --onlyvisible --name '^Tarnwick' >/dev/null && fail "a window is left after the close"
held=$(grep -l '^State:.*D' /proc/$program_pid/task/*/status 2>/dev/null | wc -l)
echo "threads the kernel still held on the folder: $held"
kill -9 "$server"
wait_program_end
echo "dead folder on the screen: 1 passed, 0 failed"
