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

phase "native tests"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

phase "native tests under AddressSanitizer and UndefinedBehaviorSanitizer"
bash scripts/sanitize.sh

phase "web browser tests"
# web/dist is the client the build above embedded; the tests use it as built.
(cd web && npm run --silent test:browser:built)
phase "all passed"
