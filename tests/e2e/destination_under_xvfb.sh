#!/usr/bin/env bash
# Checking a tree for OneDrive on a real X screen, from the keyboard: Alt+F and the arrows
# choose OneDrive, Alt+D takes the destination folder, GO! lists every problem with its
# Problem column; F2 on the folder that OneDrive refuses renames it on the disk, and the row
# below it shows the folder's new path. Then the choice is there again in the next run.
#
#     on_xvfb.sh destination_under_xvfb.sh PATH/TO/tarnwick KEEP
set -euo pipefail

source "$(dirname "$0")/screen.sh"
screen_begin "$1" "$2"

files=$work/files
mkdir -p "$files/plans: 2026"
printf 'kept' >"$files/plans: 2026/quarterly?.txt"
printf 'a' >"$files/Notes.txt"
printf 'b' >"$files/notes.txt"
start_wm
start_program "$files"

# The choice has no tab stop, so that TAB goes round as it always has: its label's mnemonic
# reaches it. Down twice: from the byte check past Windows to OneDrive.
xdotool key alt+f Down Down
xdotool key alt+d ctrl+a
xdotool type "Team Docs/"
xdotool key alt+g
find_word Problem >/dev/null
find_word refuses >/dev/null
shot checked >/dev/null

# The folder's row comes first: a click on its name, then F2, a new name and RETURN.
found=$(find_word 'plans:')
read -r x y _ <<<"$found"
xdotool mousemove --sync "$x" "$y" click 1
xdotool key F2 ctrl+a
xdotool type "plans 2026"
xdotool key Return
timeout 20 bash -c "until [[ -f '$files/plans 2026/quarterly?.txt' ]]; do :; done" \
  || fail "the folder was not renamed: $(ls "$files")"
[[ ! -e "$files/plans: 2026" && $(cat "$files/plans 2026/quarterly?.txt") == kept ]] || fail "the folder is not as renamed: $(ls -R "$files")"
xdotool key Escape # the editor that moved on to the next row
find_word fixed >/dev/null
shot renamed >/dev/null

# The rows below the folder show its new path: the twins stay, the folder reads as fixed, and no
# row names the old folder's path.
rows=$(python3 - "$(shot rows)" <<'PY'
import subprocess, sys
print(subprocess.run(["tesseract", sys.argv[1], "-", "--psm", "6"], capture_output=True, text=True).stdout)
PY
)
grep -q "plans: 2026/" <<<"$rows" && fail "a row still shows the old folder: $rows"

# The row menu's "Fix all for this destination..." plans the rest: Apply mends it on the disk.
xdotool key shift+F10 f
plan=$(wait_window '^Rename Plan$')
xdotool windowactivate --sync "$plan" 2>/dev/null || xdotool windowfocus --sync "$plan"
find_word Cancel >/dev/null
shot fix-all >/dev/null
xdotool key alt+a
timeout 20 bash -c "until [[ -f '$files/plans 2026/quarterly_.txt' ]]; do :; done" || fail "the plan did not mend the file: $(ls -R "$files")"
[[ $(ls "$files" | sort | tr '\n' '|') == "Notes.txt|notes (2).txt|plans 2026|" ]] || fail "the twins are not as planned: $(ls "$files")"
find_word Renamed >/dev/null
xdotool key Escape
wait_window_gone '^Rename Plan$'
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
find_word "(0" >/dev/null
shot fixed >/dev/null

xdotool key Escape
wait_program_end

# The next run starts with OneDrive and the destination folder given.
launch_program "$files"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
find_word SharePoint >/dev/null
find_word Docs/ >/dev/null
shot next_run >/dev/null
xdotool key Escape
wait_program_end
echo "a destination checked and a folder renamed through the real program: 1 passed, 0 failed"
