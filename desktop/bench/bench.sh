#!/usr/bin/env bash
# Prints the desktop program's figures beside those of `chromium --app`
# showing the same built client over loopback HTTP, and their ratios:
# executable size, script sizes, cold start from exec until the page's script
# first draws into #root (median), memory of all processes 6 s after start,
# the page -> signer -> page round trip against a bare Unix-socket echo, and
# many concurrent sign_event calls. Runs outside the test command.
#
#   desktop/bench/bench.sh [build dir]     (default: build)
# BENCH_RUNS starts per program (7), BENCH_SIGN_BATCHES round-trip batches
# (20), BENCH_CONCURRENT concurrent calls (1000); BENCH_TRACE=1 also prints
# one start-up timeline and what unpacking each asset costs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build="${1:-$root/build}"

program="$build/desktop/bantrel-desktop"
bench_program="$build/desktop/bantrel-desktop-bench"
automation="$build/desktop/tests/bantrel-desktop-automation"
signer="$build/signer/bantrel-signer"
dist=$(grep -o 'BANTREL_WEB_DIST_DIR:PATH=.*' "$build/CMakeCache.txt" | cut -d= -f2 | grep . || echo "$root/web/dist")

work=$(mktemp -d /tmp/bantrel-desktop-bench.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# First pass: build, start a display, and run the second pass on one session
# bus of its own, as on any desktop (without one, every start autolaunches a
# bus of its own, which no user's start pays).
if [ -z "${BANTREL_BENCH_DISPLAY:-}" ]; then
  cmake --build "$build" -j2 --target bantrel_desktop bantrel_desktop_bench bantrel_desktop_automation \
    bantrel_desktop_socket_echo bantrel-signer >/dev/null
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  pids+=($!)
  while [ ! -s "$work/display" ]; do sleep 0.05; done
  export DISPLAY=":$(head -n1 "$work/display")" BANTREL_BENCH_DISPLAY=1
  # The bus's services (accessibility, portals) talk on its streams; only a
  # failed run shows what they said.
  dbus-run-session -- bash "$0" "$build" 2>"$work/bus.log" | grep -v '^SpiRegistry' \
    || { cat "$work/bus.log" >&2; exit 1; }
  exit 0
fi
export BANTREL_WEB_DIR="$root/web"

# -- sizes
stripped=$(strip -o "$work/stripped" "$program" && stat -c %s "$work/stripped")
echo "executable with the assets embedded: $((stripped / 1024)) KiB stripped ($(stat -c %s "$program" | awk '{ printf "%d", $1 / 1024 }') KiB unstripped); assets $(du -sk "$dist" | cut -f1) KiB unpacked"
node "$here/script_sizes.mjs" "$dist"

# -- where a start goes (one traced start)
if [ "${BENCH_TRACE:-0}" = 1 ]; then
  echo "start-up timeline (ms since exec; exec itself is known to 10 ms):"
  coproc TRACED { XDG_DATA_HOME="$work/trace/data" XDG_CACHE_HOME="$work/trace/cache" \
    XDG_CONFIG_HOME="$work/trace/config" BANTREL_TRACE_STARTUP=1 exec "$bench_program"; }
  traced=$TRACED_PID
  while read -r line <&"${TRACED[0]}" && [ "$line" != page-script-ran ]; do echo "  ${line#trace }"; done \
    > "$work/timeline"
  kill "$traced"; wait "$traced" 2>/dev/null || true
  sort -n -k1,1 "$work/timeline"
  BANTREL_TRACE_UNPACKING=1 "$bench_program" | sed 's/^/  /'
fi

# -- cold start and memory, side by side with chromium --app
node "$here/compare.mjs" "$bench_program" "$dist" "${BENCH_RUNS:-7}" 2>"$work/compare.log" \
  || { cat "$work/compare.log" >&2; exit 1; }

# -- sign_event through the bridge, against our own signer on a socket of this
# run's (the automation build takes it from BANTREL_SIGNER_SOCKET)
export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config"
"$signer" --generate --key-file "$work/key" >/dev/null
"$signer" --key-file "$work/key" --socket "$work/signer.sock" >/dev/null 2>&1 &
pids+=($!)
while [ ! -S "$work/signer.sock" ]; do sleep 0.05; done
BANTREL_SIGNER_SOCKET="$work/signer.sock" node "$here/roundtrip.mjs" "$automation" \
  "${BENCH_SIGN_BATCHES:-20}" "${BENCH_CONCURRENT:-1000}"
"$build/desktop/bantrel-desktop-socket-echo" "$work/echo.sock" 1000 400
