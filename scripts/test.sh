#!/usr/bin/env bash
# Checks the code's layout (scripts/format.sh --check), then builds
# everything and runs every test: native unit and integration tests
# (CTest, including the desktop program under Xvfb and the replay of every
# fuzz corpus), the same native tests once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, the web client's lint (ESLint) and unit tests
# (Vitest), and its browser tests (playwright-core + Debian chromium against a
# real relay on 127.0.0.1). Takes no arguments; BANTREL_BUILD_DIR (default
# build/) is where it builds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# Each phase's heading says how long the run has taken so far, so a slow
# phase shows in any log.
phase() { echo "== $1 (at $((SECONDS / 60))m$((SECONDS % 60))s)"; }

# The layout first: a difference fails the run before the long build.
phase "format check"
bash scripts/setup.sh
bash scripts/format.sh --check

build="${BANTREL_BUILD_DIR:-$root/build}"
phase build
BANTREL_BUILD_DIR="$build" bash scripts/build.sh

phase "web lint"
(cd web && npm run --silent lint)

phase "web unit tests"
(cd web && npm test --silent)

# The browser tests mostly wait (on held relays, look-up deadlines, the
# page's timers), so they run beside the native phases, which mostly compute;
# their output is shown whole once they end. web/dist is the client the build
# above embedded; the tests use it as built.
phase "web browser tests start, beside the native tests"
browser_log="$build/browser-tests.log"
# A session of their own, so that a failed native phase ends all of them.
setsid bash -c 'cd web && exec npm run --silent test:browser:built' >"$browser_log" 2>&1 &
browser=$!
trap 'kill -- "-$browser" 2>/dev/null || true' EXIT

phase "native tests"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

phase "native tests under AddressSanitizer and UndefinedBehaviorSanitizer"
bash scripts/sanitize.sh

phase "web browser tests: waiting for them to end"
browser_status=0
wait "$browser" || browser_status=$?
trap - EXIT
cat "$browser_log"
if [ "$browser_status" -ne 0 ]; then
  echo "test: the web browser tests failed (status $browser_status; output above, also in $browser_log)" >&2
  exit "$browser_status"
fi
phase "all passed"
