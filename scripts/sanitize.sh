#!/usr/bin/env bash
# Builds the native code and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer into $BANTREL_SANITIZE_BUILD_DIR (default
# build-asan/) and runs them, the corpus replays included. Fails on any
# sanitizer report, also one from a child process (our signer run by a test)
# whose exit code nobody looks at: every report is written to a file of the
# run, and the run fails when there is one. Takes no arguments.
#
# The WebKitGTK window and the program are left out (the layers without GTK,
# assets, bridge, state, cli and window, are in): WebKit runs the page in web
# processes of its own, which a sanitizer build of our program does not
# reach, and GTK's and WebKit's own allocations at exit would drown
# LeakSanitizer's report.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

bash "$root/scripts/setup.sh"
build="${BANTREL_SANITIZE_BUILD_DIR:-$root/build-asan}"
# -O0 and a unity build (as in build.sh) keep the build quick (the tests
# barely notice); debug information keeps the reports readable.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O0" -DCMAKE_UNITY_BUILD=ON \
  -DBANTREL_SANITIZE=ON -DBANTREL_BUILD_DESKTOP_SHELL=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

reports="$build/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
status=0
ASAN_OPTIONS="log_path=$reports/asan:detect_leaks=1:strict_string_checks=1:check_initialization_order=1" \
UBSAN_OPTIONS="log_path=$reports/ubsan:print_stacktrace=1:halt_on_error=1" \
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)" || status=$?

if compgen -G "$reports/*" >/dev/null; then
  echo "sanitize: sanitizer reports:" >&2
  for report in "$reports"/*; do
    echo "---- $report" >&2
    cat "$report" >&2
  done
  exit 1
fi
exit "$status"
