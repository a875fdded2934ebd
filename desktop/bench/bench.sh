#!/usr/bin/env bash
# Prints figures for the desktop program: executable size with the assets
# embedded, cold start from exec to the page's first script run (median),
# resident memory of all its processes once idle, and the median sign_event
# round trip from the page to the signer and back.
#
#   desktop/bench/bench.sh [build dir]     (default: build-desktop)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build="${1:-$root/build-desktop}"
runs="${BENCH_RUNS:-7}"

cmake --build "$build" -j2 --target bantrel_desktop bantrel_desktop_bench bantrel_desktop_automation bantrel-signer >/dev/null
program="$build/desktop/bantrel-desktop"
bench_program="$build/desktop/bantrel-desktop-bench"
automation="$build/desktop/tests/bantrel-desktop-automation"
signer="$build/signer/bantrel-signer"

work=$(mktemp -d /tmp/bantrel-desktop-bench.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config"
export WEBKIT_DISABLE_COMPOSITING_MODE=1 BANTREL_WEB_DIR="$root/web"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
while [ ! -s "$work/display" ]; do sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# -- size
size=$(stat -c %s "$program")
stripped=$(strip -o "$work/stripped" "$program" && stat -c %s "$work/stripped")
echo "executable: $((size / 1024)) KiB ($((stripped / 1024)) KiB stripped), assets embedded:" \
     "$(du -sk "$(grep -o 'BANTREL_WEB_DIST_DIR:PATH=.*' "$build/CMakeCache.txt" | cut -d= -f2 | grep . || echo "$root/web/dist")" | cut -f1) KiB unpacked"

# -- cold start: exec until the page's script first draws into #root
for i in $(seq "$runs"); do
  start=$(date +%s%N)
  coproc BENCH { exec "$bench_program"; }
  bench_pid=$BENCH_PID
  read -r line <&"${BENCH[0]}"
  end=$(date +%s%N)
  kill "$bench_pid"; wait "$bench_pid" 2>/dev/null || true
  [ "$line" = "page-script-ran" ] || { echo "unexpected: $line" >&2; exit 1; }
  echo $(((end - start) / 1000000))
done > "$work/starts"
echo "cold start to the page's first script run: median $(median < "$work/starts") ms over $runs runs" \
     "($(sort -n "$work/starts" | tr '\n' ' '| sed 's/ $//') ms)"

# -- memory of the program and its WebKit processes, idle after start
"$program" >/dev/null 2>&1 &
app=$!
pids+=($app)
sleep 5
tree() { echo "$1"; for child in $(pgrep -P "$1"); do tree "$child"; done; }
rss=0; pss=0; count=0
for pid in $(tree "$app"); do
  r=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0)
  p=$(awk '/^Pss:/ { print $2 }' "/proc/$pid/smaps_rollup" 2>/dev/null || echo 0)
  rss=$((rss + r)); pss=$((pss + p)); count=$((count + 1))
done
kill "$app"; wait "$app" 2>/dev/null || true
echo "memory once idle: RSS $((rss / 1024)) MiB summed over $count processes (PSS $((pss / 1024)) MiB)"

# -- sign_event round trip, against our own signer on a socket of this run's
# (the automation build takes it from BANTREL_SIGNER_SOCKET), so that a signer
# the user runs is neither needed nor measured
"$signer" --generate --key-file "$work/key" >/dev/null
"$signer" --key-file "$work/key" --socket "$work/signer.sock" >/dev/null 2>&1 &
pids+=($!)
while [ ! -S "$work/signer.sock" ]; do sleep 0.05; done
BANTREL_SIGNER_SOCKET="$work/signer.sock" node "$here/roundtrip.mjs" "$automation" "${BENCH_SIGN_BATCHES:-20}"
