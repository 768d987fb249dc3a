# Shared by the install checks: a temporary folder in $work, removed at the end, and fail, which
# reports a failed check and lets the others run; report_failures ends with their verdict.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
report_failures() {
  if ((failures)); then
    exit 1
  fi
}
