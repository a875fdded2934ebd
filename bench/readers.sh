#!/usr/bin/env bash
# Prints how long each reader of outside JSON takes for one object of 1,000,
# 10,000 and 100,000 members (see readers_bench.cpp).
#
#   bench/readers.sh [build dir]     (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${1:-$root/build}"
cmake --build "$build" -j2 --target readers_bench >/dev/null
"$build/bench/readers_bench"
