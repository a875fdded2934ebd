#!/usr/bin/env bash
# Lays out the code as .clang-format (the C++ files git tracks) and
# web/.prettierrc.yaml (the web client, less what web/.prettierignore names)
# say. With --check it changes nothing: it lists every file whose layout
# differs and fails when there is one (the test command runs it so).
# Needs clang-format 14 and web/node_modules (scripts/setup.sh installs both).
#
#   scripts/format.sh [--check]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

check=false
case "${1:-}" in
  "") ;;
  --check) check=true ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac

# One version for everybody: another clang-format lays out some lines
# differently.
clang_format=clang-format-14
command -v "$clang_format" >/dev/null || { echo "format: $clang_format is missing; run scripts/setup.sh" >&2; exit 1; }
prettier="$root/web/node_modules/.bin/prettier"
[ -x "$prettier" ] || { echo "format: web/node_modules lacks prettier; run scripts/setup.sh" >&2; exit 1; }

# Tracked files only: build folders and what they generate stay out.
mapfile -t native < <(git ls-files -- '*.cpp' '*.hpp' '*.h')

if ! $check; then
  printf '%s\0' "${native[@]}" | xargs -0 -n 16 -P "$(nproc)" "$clang_format" -i
  (cd web && "$prettier" --log-level warn --write .)
  exit 0
fi

# --dry-run reports every line that would change; only the file names are kept.
native_differ=$(printf '%s\0' "${native[@]}" | xargs -0 -n 16 -P "$(nproc)" "$clang_format" --dry-run 2>&1 \
  | sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
# --list-different names the files whose layout differs and exits 1 then (2
# when it cannot read one).
set +e
web_differ=$(cd web && "$prettier" --list-different .)
status=$?
set -e
[ "$status" -le 1 ] || { echo "format: prettier failed (status $status)" >&2; exit 1; }

if [ -n "$native_differ$web_differ" ]; then
  echo "format: these files are not laid out as .clang-format and web/.prettierrc.yaml say:"
  { printf '%s\n' "$native_differ"; printf '%s\n' "$web_differ" | sed '/./s|^|web/|'; } | sed '/^$/d; s/^/  /'
  echo "format: scripts/format.sh lays them out"
  exit 1
fi
echo "format: ${#native[@]} C++ files and the web client are laid out as configured"
