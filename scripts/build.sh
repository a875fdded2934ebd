#!/usr/bin/env bash
# Installs what the build needs, then configures and builds into
# $BANTREL_BUILD_DIR (default build/). Arguments name targets; none builds all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

bash "$root/scripts/setup.sh"
build="${BANTREL_BUILD_DIR:-$root/build}"
# A unity build compiles each target's files a few at a time as one: the heavy
# headers (Asio, Beast, nlohmann/json, GoogleTest) are read and instantiated
# once per batch instead of once per file: a clean build takes a third less.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=ON >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
