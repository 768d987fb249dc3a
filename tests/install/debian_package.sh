#!/usr/bin/env bash
# Builds the Debian package with cpack and checks its control fields and its contents.
#
#     debian_package.sh BUILD_DIR
set -euo pipefail

build=$1
source "$(dirname "$0")/checks.sh"
out=$work

(cd "$out" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1) || {
  cat "$out/cpack.log" >&2
  exit 1
}
packages=("$out"/tarnwick_*.deb)
if [[ ${#packages[@]} -ne 1 || ! -f ${packages[0]} ]]; then
  fail "cpack made no single tarnwick_*.deb:"
  ls "$out" >&2
  exit 1
fi
deb=${packages[0]}

field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == tarnwick ]] || fail "Package is '$(field Package)'"
[[ $(field Architecture) == "$(dpkg --print-architecture)" ]] || fail "Architecture is '$(field Architecture)'"
[[ -n $(field Version) && -n $(field Maintainer) && -n $(field Description) ]] || fail "Version, Maintainer or Description is empty"
depends=$(field Depends)
names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
for package in libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins fonts-dejavu-core libc6 libstdc++6; do
  grep -qxF "$package" <<<"$names" || fail "Depends lacks $package: $depends"
done
if grep -q -- '-dev' <<<"$depends"; then
  fail "Depends names a development package: $depends"
fi

contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for path in ./usr/bin/tarnwick ./usr/share/applications/tarnwick.desktop ./usr/share/man/man1/tarnwick.1 \
    ./usr/share/tarnwick/tarnwick.html ./usr/share/icons/hicolor/48x48/apps/tarnwick.png; do
  grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done

report_failures
echo "package $(basename "$deb"): Depends: $depends"
