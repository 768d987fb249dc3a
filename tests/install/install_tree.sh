#!/usr/bin/env bash
# Installs the built program into a temporary prefix and checks what a desktop finds there: the
# files in their places, a menu entry that desktop-file-validate accepts, icons of the size
# their folder names, and a help page that explains the keys.
#
#     install_tree.sh BUILD_DIR
set -euo pipefail

build=$1
source "$(dirname "$0")/checks.sh"
prefix=$work

cmake --install "$build" --prefix "$prefix" >/dev/null

sizes=(16 22 24 32 48 64 128 256)
expected=(bin/tarnwick share/applications/tarnwick.desktop share/man/man1/tarnwick.1 share/tarnwick/tarnwick.html)
for size in "${sizes[@]}"; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/tarnwick.png")
done
actual=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
if [[ $actual != "$wanted" ]]; then
  fail "the install tree differs from the expected one:"
  diff <(echo "$wanted") <(echo "$actual") >&2 || true
fi
[[ -x $prefix/bin/tarnwick ]] || fail "bin/tarnwick is not executable"

entry=$prefix/share/applications/tarnwick.desktop
if ! desktop-file-validate "$entry"; then
  fail "desktop-file-validate refuses the menu entry"
fi
for line in 'Exec=tarnwick %f' 'Icon=tarnwick' 'Categories=Utility;FileTools;' 'MimeType=inode/directory;'; do
  grep -qxF "$line" "$entry" || fail "the menu entry lacks '$line'"
done

for size in "${sizes[@]}"; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/tarnwick.png
  measured=$(python3 -c 'import struct, sys
data = open(sys.argv[1], "rb").read(24)
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
print("%dx%d" % struct.unpack(">II", data[16:24]))' "$icon") || measured="unreadable"
  [[ $measured == "${size}x${size}" ]] || fail "the ${size}x${size} icon is $measured"
done

page=$prefix/share/tarnwick/tarnwick.html
for words in 'bytes' 'RETURN or F2' 'RETURN while editing' 'ESC while editing' 'quits Tarnwick'; do
  grep -qiF "$words" "$page" || fail "the help page does not mention '$words'"
done

if ! MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/tarnwick.1" 2>"$prefix/man.warnings" >/dev/null \
    || [[ -s $prefix/man.warnings ]]; then
  fail "the manual page does not format cleanly:"
  cat "$prefix/man.warnings" >&2
fi

report_failures
echo "install tree: ${#expected[@]} files in place, menu entry valid, icons sized, help page and manual page readable"
