#!/usr/bin/env bash
# Runs the program with an empty environment, so with no display of any kind: what it answers on
# the console (help, the version, a usage error) needs none, and it must neither wait for one nor
# end as a program that could not open its window. Asked for the window (a folder), it says in one
# line that there is no display to open it on and ends with status 1, not with Qt's abort; the
# same on a display that cannot be opened.
#
#     console_without_display.sh PROGRAM
set -uo pipefail

program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect NAME STATUS STDOUT_HOLDS STDERR_HOLDS ARGUMENTS...: an empty text means the stream must
# be empty. A failure with status 1 says why in one line. Variables in `extra` are added to the
# empty environment.
extra=()
expect() {
  local name=$1 status=$2 out=$3 err=$4
  shift 4
  local actual=0
  (cd "$work" && env -i PATH=/usr/bin:/bin HOME="$work" "${extra[@]}" timeout 20 "$program" "$@") >"$work/out" 2>"$work/err" \
    || actual=$?
  local problems=()
  [[ $actual == "$status" ]] || problems+=("exit status $actual, not $status")
  if [[ $status == 1 && $(wc -l <"$work/err") != 1 ]]; then
    problems+=("stderr is not one line")
  fi
  for stream in out err; do
    local wanted=$out
    [[ $stream == err ]] && wanted=$err
    if [[ -z $wanted ]]; then
      [[ ! -s $work/$stream ]] || problems+=("std$stream is not empty")
    elif ! grep -qF -- "$wanted" "$work/$stream"; then
      problems+=("std$stream lacks '$wanted'")
    fi
  done
  if ((${#problems[@]})); then
    echo "FAIL: $name: $(IFS=';'; echo "${problems[*]}")" >&2
    sed 's/^/  stdout: /' "$work/out" >&2
    sed 's/^/  stderr: /' "$work/err" >&2
    failures=$((failures + 1))
  fi
}

mkdir "$work/Music"
expect "--help" 0 "Usage: tarnwick [FOLDER]" "" --help
expect "--help after a folder" 0 "  --version  show the version and exit" "" Music --help
expect "--version" 0 "tarnwick 1." "" --version
expect "an unknown option" 2 "" "tarnwick: unknown option '-x'" -x
expect "two folders" 2 "" "is a second one" -- Music Music
expect "a folder, with no display" 1 "" \
  "tarnwick: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set)" Music
# A display no X server serves: neither its socket nor its abstract name is there.
number=4242
while [[ -e /tmp/.X11-unix/X$number ]] || grep -q "@/tmp/.X11-unix/X$number\$" /proc/net/unix; do
  number=$((number + 1))
done
extra=(DISPLAY=:$number)
expect "a folder, on a display that cannot be opened" 1 "" \
  "tarnwick: no display to open the window on (DISPLAY=:$number could not be opened)" Music
extra=()

((failures == 0)) || exit 1
echo "help, version and usage errors answered on the console with no display"
