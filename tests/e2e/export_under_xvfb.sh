#!/usr/bin/env bash
# Exporting the list and copying paths on a real X screen with a window manager: Ctrl+S on the
# list opens the save dialog, replacing a file is asked first, and the file read back by Python's
# csv module holds every listed name's exact bytes; Ctrl+C offers the desktop the paths as text
# and as a text/uri-list, a name that is not valid UTF-8 included.
#
#     on_xvfb.sh export_under_xvfb.sh PATH/TO/tarnwick KEEP
set -euo pipefail

source "$(dirname "$0")/screen.sh"
screen_begin "$1" "$2"

mkdir -p "$work/files"
printf 'first' >"$work/files/the first long file name here.txt"
printf 'latin' >"$work/files/$(printf 'caf\xe9 latin-1 long name.txt')"
printf 'old' >"$work/files/list.csv"
start_wm
start_program "$work/files"

# Search, then every row selected on the list.
xdotool key Tab Tab
xdotool type 20
xdotool key Return Tab Tab Home shift+End

# The paths of both rows on the desktop's clipboard, as a uri-list and as text.
xdotool key ctrl+c
latin_uri="file://$work/files/caf%E9%20latin-1%20long%20name.txt"
timeout 10 bash -c "until xclip -o -selection clipboard -t text/uri-list 2>/dev/null | grep -qF '$latin_uri'; do :; done" \
  || fail "the uri-list is '$(xclip -o -selection clipboard -t text/uri-list 2>&1)'"
xclip -o -selection clipboard -t text/uri-list >"$work/uris"
printf '%s\r\n' "file://$work/files/the%20first%20long%20file%20name%20here.txt" "$latin_uri" | sort >"$work/want-uris"
sort "$work/uris" | cmp -s - "$work/want-uris" || fail "the uri-list is '$(cat -A "$work/uris")'"
for target in UTF8_STRING text/plain; do
  xclip -o -selection clipboard -t "$target" >"$work/text" || fail "no $target on the clipboard"
  grep -qF "$(printf 'caf\xe9 latin-1')" "$work/text" \
    || fail "the $target text holds '$(cat -A "$work/text")', not the name's bytes"
done

xdotool key ctrl+s
wait_window '^Export List$' >/dev/null
shot save-dialog >/dev/null
xdotool type list
xdotool key Return
wait_window '^Confirm Save As$' >/dev/null
shot confirm-replace >/dev/null
[[ $(cat "$work/files/list.csv") == old ]] || fail "list.csv changed before the replacing was confirmed"
xdotool key Return
timeout 10 bash -c "until head -c 4 '$work/files/list.csv' | grep -q '^name'; do :; done" \
  || fail "list.csv was not written: $(head -c 100 "$work/files/list.csv")"

# Python reads back the two long names, with their exact bytes, and their full paths.
python3 - "$work/files" <<'PY' || fail "the file read back does not hold the listed names"
import csv, os, sys
folder = os.fsencode(sys.argv[1])
with open(os.path.join(folder, b"list.csv"), newline="", encoding="utf-8", errors="surrogateescape") as f:
    records = list(csv.reader(f))
assert records[0] == ["name", "length", "folder", "path", "new_name"], records[0]
got = sorted((r[0].encode("utf-8", "surrogateescape"), int(r[1]), r[3].encode("utf-8", "surrogateescape"))
             for r in records[1:])
names = sorted(n for n in os.listdir(folder) if len(n) > 20)
want = [(n, len(n), folder + b"/" + n) for n in names]
assert got == want, (got, want)
PY

# FIXME: after the confirmation box and then the save dialog close one right after the other,
# the main window now and then does not get the keyboard back; it is activated here as a click
# on it would.
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
xdotool key Escape
wait_program_end
echo "exported and copied on the screen: 1 passed, 0 failed"
