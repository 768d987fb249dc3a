#!/usr/bin/env bash
# Runs the program with an empty environment, so with no display of any kind: what it answers on
# the console (help, the version, a usage error) needs none, and it must neither wait for one nor
# end as a program that could not open its window.
#
#     console_without_display.sh PROGRAM
set -uo pipefail

program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect NAME STATUS STDOUT_HOLDS STDERR_HOLDS ARGUMENTS...: an empty text means the stream must
# be empty.
expect() {
  local name=$1 status=$2 out=$3 err=$4
  shift 4
  local actual=0
  (cd "$work" && env -i PATH=/usr/bin:/bin HOME="$work" timeout 20 "$program" "$@") >"$work/out" 2>"$work/err" \
    || actual=$?
  local problems=()
  [[ $actual == "$status" ]] || problems+=("exit status $actual, not $status")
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

((failures == 0)) || exit 1
echo "help, version and usage errors answered on the console with no display"
