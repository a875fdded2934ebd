#!/usr/bin/env bash
# Runs clang-tidy 14 with the checks of .clang-tidy over every C++ source
# file git tracks (or the ones named), with the flags of a configured build's
# compile_commands.json; prints every finding in our own files and fails when
# there is one. Reports the analyser places inside system headers are
# counted, and shown with --all. Not part of the test command: a whole run
# takes about half an hour of one core. Installs clang 14 and clang-tidy 14
# first (scripts/setup.sh tidy).
#
#   scripts/tidy.sh [--all] [file...]
# BANTREL_TIDY_BUILD_DIR (default build-tidy/) is the build folder it
# configures; nothing is built there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh tidy
build="${BANTREL_TIDY_BUILD_DIR:-$root/build-tidy}"
# Configured with clang, whose defines (Asio's coroutine support among them)
# clang-tidy then sees, and without unity batches, so that every file is its
# own entry in compile_commands.json.
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_UNITY_BUILD=OFF \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null

all=false
if [ "${1:-}" = --all ]; then
  all=true
  shift
fi
if [ "$#" -gt 0 ]; then
  files=("$@")
else
  # What git tracks: the sources the build generates stay out.
  mapfile -t files < <(git ls-files -- '*.cpp')
fi

reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT
export build reports
# One clang-tidy per file, as many at once as there are cores, each writing
# to a file of its own so that their findings do not interleave. A file
# clang-tidy cannot read (a compile error) is a failure too.
printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -I{} sh -c \
  'clang-tidy-14 -p "$build" --quiet "$1" >"$reports/$(printf %s "$1" | tr / _).txt" 2>&1 \
     || echo "$1" >>"$reports/failed"' _ {}

# A finding in a header comes once from every file that includes it: each
# finding (its line and the notes under it) is printed once. The analyser
# also reports where a path it followed from our code ends inside a system
# header (Asio's coroutine machinery, libstdc++'s optional), where no NOLINT
# can reach: those are counted apart and shown only with --all.
cat "$reports"/*.txt | awk -v root="$root/" -v all="$all" -v counts="$reports/counts" '
  function flush() {
    if (key != "" && !(key in seen)) {
      seen[key] = 1
      if (index(key, root) == 1) { ours++; printf "%s", block }
      else { outside++; if (all == "true") printf "%s", block }
    }
    key = ""; block = ""
  }
  /: (warning|error): / { flush(); block = $0 "\n"; key = $0; next }
  /^[0-9]+ (warning|error)s? generated\.$/ { flush(); next }
  key != "" { block = block $0 "\n" }
  END { flush(); print ours + 0, outside + 0 > counts }'
read -r findings outside <"$reports/counts"

if [ -s "$reports/failed" ]; then
  echo "tidy: clang-tidy failed on:"
  sed 's/^/  /' "$reports/failed"
  exit 1
fi
if [ "$outside" -gt 0 ] && ! $all; then
  echo "tidy: $outside reports located inside system headers left out (--all shows them)"
fi
if [ "$findings" -gt 0 ]; then
  echo "tidy: $findings findings in ${#files[@]} files"
  exit 1
fi
echo "tidy: ${#files[@]} files checked, no findings"
