#!/usr/bin/env bash
# Builds the web client into web/dist. Installs its npm packages first only
# when node_modules is missing or does not match the lock file (the same stamp
# scripts/setup.sh keeps). The build runs it; it touches <stamp> when done.
#
#   build_web.sh <web folder> <stamp>
set -euo pipefail
web="$1"
stamp_out="$2"
stamp="$web/node_modules/.bantrel-lock-stamp"
if [ ! -f "$stamp" ] || ! cmp -s "$stamp" "$web/package-lock.json"; then
  echo "desktop: npm ci in $web"
  (cd "$web" && npm ci --prefer-offline --no-audit --no-fund)
  cp "$web/package-lock.json" "$stamp"
fi
(cd "$web" && npm run --silent build)
touch "$stamp_out"
