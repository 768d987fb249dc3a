#!/usr/bin/env bash
# The combo box on a real X screen, through what a screen reader reads of it: the combo box
# dialog on a desktop accessibility bus of its own, chosen in with real keys and clicks while
# combo_accessibility_check.py reads the bus, then confirmed with OK.
#
#     on_xvfb.sh combo_under_xvfb.sh PATH/TO/qt_combo_dialog KEEP
set -euo pipefail
source "$(dirname "$0")/screen.sh"
screen_begin "$1" "$2"

start_accessibility_bus

start_wm
/usr/bin/python3 "$(dirname "$0")/combo_accessibility_check.py" "$work/listening" &
checker=$!
until [[ -s $work/listening ]]; do
  kill -0 "$checker" 2>/dev/null || fail "the screen reader's side did not start listening"
done
timeout 120 "$program" >"$work/chosen" 2>"$work/program.log" &
pid=$!
window=$(wait_window '^Combo box$')
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
wait "$checker" || fail "a screen reader does not read the combo box as the person chooses"
shot chosen >/dev/null
xdotool key Return
wait "$pid" || fail "OK did not end the dialog"
[[ $(cat "$work/chosen") == "macOS (APFS)" ]] || fail "OK read '$(cat "$work/chosen")' from the combo box"
