#!/usr/bin/env bash
# The program's command line, with no display to open a window on: each case
# gives its exit status and its output on the expected stream alone.
#   command_line_test.sh <bantrel-desktop>
set -uo pipefail
program="$1"
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
failures=0

# expect <status> <stream that carries the output> <pattern of its first line> <arguments...>
expect() {
  local status="$1" stream="$2" pattern="$3"
  shift 3
  env -u DISPLAY -u WAYLAND_DISPLAY "$program" "$@" >"$out" 2>"$err" </dev/null
  local got=$?
  local carried=$out quiet=$err
  [ "$stream" = stderr ] && carried=$err quiet=$out
  if [ "$got" -ne "$status" ] || ! head -n1 "$carried" | grep -Eq "$pattern" || [ -s "$quiet" ]; then
    echo "FAIL: $* gave status $got (wanted $status)"
    echo "  stdout: $(cat "$out")"
    echo "  stderr: $(cat "$err")"
    failures=$((failures + 1))
  fi
}

expect 0 stdout '^Usage: bantrel-desktop \[--help \| --version\]$' --help
expect 0 stdout '^Usage: bantrel-desktop ' -h
expect 0 stdout '^bantrel-desktop [0-9]+\.[0-9]+\.[0-9]+$' --version
expect 2 stderr "^bantrel-desktop: unknown option '--bogus'$" --bogus
expect 2 stderr "^bantrel-desktop: unexpected argument 'file.txt'$" file.txt
exit $((failures > 0))
