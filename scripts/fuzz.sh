#!/usr/bin/env bash
# Builds every fuzz target with clang and libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer) into $BANTREL_FUZZ_BUILD_DIR (default
# build-fuzz/) and runs each for the given time, starting from its seed
# corpus in the repository; prints per target its executions and coverage.
# What a run finds is kept in build-fuzz/findings/<target>/; new inputs that
# widened the coverage in build-fuzz/corpus/<target>/ (copy the ones worth
# keeping into the seed corpus, with the fix of what they found).
#
#   scripts/fuzz.sh [seconds per target, default 60] [target...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds="${1:-60}"
shift || true

bash "$root/scripts/setup.sh" fuzz
build="${BANTREL_FUZZ_BUILD_DIR:-$root/build-fuzz}"
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBANTREL_FUZZ=ON -DBANTREL_BUILD_TESTS=OFF -DBANTREL_BUILD_DESKTOP_SHELL=OFF >/dev/null

declare -a names=()
declare -A program corpus dictionary
while read -r name file seeds dict; do
  [ -n "$name" ] || continue
  if [ "$#" -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
  names+=("$name")
  program[$name]=$file
  corpus[$name]=$seeds
  dictionary[$name]=$dict
done < "$build/fuzz_targets.txt"
[ "${#names[@]}" -gt 0 ] || { echo "fuzz: no such target: $*" >&2; exit 2; }

cmake --build "$build" -j "$(nproc)" $(printf -- "--target fuzz_%s " "${names[@]}")

found=0
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
printf "%-22s %8s %12s %8s %9s %7s  %s\n" target seconds executions edges features corpus result >"$summary"
for name in "${names[@]}"; do
  work="$build/corpus/$name"
  findings="$build/findings/$name"
  log="$build/logs/$name.log"
  mkdir -p "$work" "$findings" "$(dirname "$log")"
  args=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$findings/")
  [ "${dictionary[$name]}" = "-" ] || args+=(-dict="${dictionary[$name]}")
  echo "== $name: ${seconds}s"
  status=0
  "${program[$name]}" "${args[@]}" "$work" "${corpus[$name]}" >"$log" 2>&1 || status=$?
  executions=$(awk '/stat::number_of_executed_units/ { print $NF }' "$log" | tail -n1)
  done_line=$(grep -E '^#[0-9]+' "$log" | tail -n1 || true)
  edges=$(grep -o 'cov: [0-9]*' <<<"$done_line" | awk '{ print $2 }')
  features=$(grep -o 'ft: [0-9]*' <<<"$done_line" | awk '{ print $2 }')
  entries=$(grep -o 'corp: [0-9]*' <<<"$done_line" | awk '{ print $2 }')
  result=ok
  if [ "$status" -ne 0 ]; then
    result="FOUND: see $log and $findings/"
    found=1
    tail -n 40 "$log" >&2
  fi
  printf "%-22s %8s %12s %8s %9s %7s  %s\n" "$name" "$seconds" "${executions:-?}" "${edges:-?}" \
    "${features:-?}" "${entries:-?}" "$result" >>"$summary"
done
cat "$summary"
exit "$found"
