#!/usr/bin/env bash
# Prints how long the home screen takes to show its bounties and their
# authors' names, in the desktop program and in `chromium --app` on the same
# built client, against a real relay on 127.0.0.1 alone and beside a refused,
# a silent and a late one; when the relay saw the first REQ and sent the first
# bounty EVENT; and the program's start-up and memory beside a bare WebKitGTK
# window (bantrel-desktop-bare-webkit, with the engine's defaults and without
# GL compositing) in the same run, with their ratios.
# Runs outside the test command.
#
#   desktop/bench/lists.sh [build dir]     (default: build)
# BENCH_RUNS cold starts per program and relay set (7).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build="${1:-$root/build}"

work=$(mktemp -d /tmp/bantrel-lists-bench.XXXXXX)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# First pass: build, start a display, and run the second pass on one session
# bus of its own, as on any desktop (as bench.sh does).
if [ -z "${BANTREL_BENCH_DISPLAY:-}" ]; then
  cmake --build "$build" -j2 --target bantrel_desktop_bench bantrel_desktop_bare_webkit >/dev/null
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb=$!
  while [ ! -s "$work/display" ]; do sleep 0.05; done
  export DISPLAY=":$(head -n1 "$work/display")" BANTREL_BENCH_DISPLAY=1
  # The bus's services talk on its streams; only a failed run shows what they said.
  dbus-run-session -- bash "$0" "$build" 2>"$work/bus.log" | grep -v '^SpiRegistry' \
    || { cat "$work/bus.log" >&2; exit 1; }
  exit 0
fi
export BANTREL_WEB_DIR="$root/web"
dist=$(grep -o 'BANTREL_WEB_DIST_DIR:PATH=.*' "$build/CMakeCache.txt" | cut -d= -f2 | grep . || echo "$root/web/dist")
node "$here/lists.mjs" "$build/desktop/bantrel-desktop-bench" "$build/desktop/bantrel-desktop-bare-webkit" \
  "$dist" "${BENCH_RUNS:-7}" 2>"$work/lists.log" || { cat "$work/lists.log" >&2; exit 1; }
