#!/usr/bin/env bash
# Builds everything and runs every test: native unit and integration tests
# (CTest, including the desktop program under Xvfb and the replay of every
# fuzz corpus), the same native tests once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, the web client's lint (ESLint) and unit tests
# (Vitest), and its browser tests (playwright-core + Debian chromium against a
# real relay on 127.0.0.1).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

build="${BANTREL_BUILD_DIR:-$root/build}"
BANTREL_BUILD_DIR="$build" bash scripts/build.sh

echo "== web lint"
(cd web && npm run --silent lint)

echo "== web unit tests"
(cd web && npm test --silent)

echo "== native tests"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

echo "== native tests under AddressSanitizer and UndefinedBehaviorSanitizer"
bash scripts/sanitize.sh

echo "== web browser tests"
# web/dist is the client the build above embedded; the tests use it as built.
(cd web && npm run --silent test:browser:built)
