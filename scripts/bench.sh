#!/usr/bin/env bash
# The one entry to the benches: runs every bench, or the ones named, one after
# the other; each builds what it needs (native parts into $BANTREL_BUILD_DIR,
# default build/) and prints its own figures. Every bench lives beside what it
# measures; --list says where. Benches assert nothing and are not part of the
# test command.
#
#   scripts/bench.sh [--list] [bench...]
# Each bench's own settings (BENCH_RUNS and others) are described at the top
# of the file --list names.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${BANTREL_BUILD_DIR:-$root/build}"

# name|where it lives|what it measures
benches=(
  "desktop|desktop/bench/bench.sh|the program beside chromium --app on the same client: executable and script sizes, cold start, memory, the page -> signer round trip"
  "readers|bench/readers.sh (readers_bench.cpp)|each reader of outside JSON on one object of 1,000, 10,000 and 100,000 members"
  "nip70|nip-70/bench/nip70_bench.cpp|round trips through the signer's client against our signer, next to a bare Unix-socket echo"
  "web|web/bench/list-names.mjs (npm run bench)|how soon the home list and its authors' names show when one relay never answers"
  "lists|desktop/bench/lists.sh|the home screen's first bounty card and authors' names with answering, refused, silent and late relays, in the program and chromium --app; start-up and memory beside a bare WebKitGTK window"
)

run_bench() {
  case "$1" in
    desktop)
      BANTREL_BUILD_DIR="$build" bash "$root/scripts/build.sh" bantrel_desktop bantrel_desktop_bench \
        bantrel_desktop_automation bantrel_desktop_socket_echo bantrel-signer >/dev/null
      bash "$root/desktop/bench/bench.sh" "$build"
      ;;
    readers)
      BANTREL_BUILD_DIR="$build" bash "$root/scripts/build.sh" readers_bench >/dev/null
      bash "$root/bench/readers.sh" "$build"
      ;;
    nip70)
      BANTREL_BUILD_DIR="$build" bash "$root/scripts/build.sh" nip70_bench >/dev/null
      "$build/nip-70/nip70_bench"
      ;;
    web)
      bash "$root/scripts/setup.sh"
      (cd "$root/web" && npm run --silent bench)
      ;;
    lists)
      BANTREL_BUILD_DIR="$build" bash "$root/scripts/build.sh" bantrel_desktop_bench bantrel_desktop_bare_webkit >/dev/null
      bash "$root/desktop/bench/lists.sh" "$build"
      ;;
  esac
}

names=()
for entry in "${benches[@]}"; do names+=("${entry%%|*}"); done

if [ "${1:-}" = --list ]; then
  for entry in "${benches[@]}"; do
    IFS='|' read -r name where what <<<"$entry"
    printf '%-8s %s\n         %s\n' "$name" "$where" "$what"
  done
  exit 0
fi

chosen=("$@")
[ "${#chosen[@]}" -gt 0 ] || chosen=("${names[@]}")
for name in "${chosen[@]}"; do
  if [[ " ${names[*]} " != *" $name "* ]]; then
    echo "bench: no bench '$name' (known: ${names[*]})" >&2
    exit 2
  fi
done
for name in "${chosen[@]}"; do
  for entry in "${benches[@]}"; do
    IFS='|' read -r entry_name where _ <<<"$entry"
    [ "$entry_name" = "$name" ] && echo "== $name ($where)"
  done
  run_bench "$name"
done
