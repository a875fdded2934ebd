#!/usr/bin/env bash
# Builds everything and starts Bantrel Desktop. When no signer listens on
# /tmp/nip-70.sock, starts our own signer first with a development key of its
# own (made once, mode 0600), paying through the wallet connected beside that
# key (or saying that payments are off); when there is no display, runs under
# Xvfb. Takes no arguments; BANTREL_BUILD_DIR (default build/) is where it builds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

build="${BANTREL_BUILD_DIR:-$root/build}"
BANTREL_BUILD_DIR="$build" bash scripts/build.sh bantrel_desktop bantrel-signer

socket=/tmp/nip-70.sock
# Whether something accepts connections on the socket (Node.js is there for
# the web client's build anyway).
listening() {
  node -e 'require("net").connect(process.argv[1]).on("connect", () => process.exit(0)).on("error", () => process.exit(1))' "$socket"
}

signer_pid=""
cleanup() { [ -n "$signer_pid" ] && kill "$signer_pid" 2>/dev/null || true; }
trap cleanup EXIT

if ! listening; then
  data="${XDG_DATA_HOME:-$HOME/.local/share}/org.bantrel.desktop/dev-signer"
  key="$data/key"
  if [ ! -f "$key" ]; then
    echo "run: making a development key at $key"
    "$build/signer/bantrel-signer" --generate --key-file "$key"
  fi
  if [ ! -f "$data/wallet" ]; then
    echo "run: payments are off: no wallet is connected; connect one with: $build/signer/bantrel-signer --connect-wallet --key-file $key < file-holding-your-nostr+walletconnect-URI"
  fi
  echo "run: starting the signer on $socket"
  "$build/signer/bantrel-signer" --key-file "$key" &
  signer_pid=$!
  for _ in $(seq 100); do listening && break; sleep 0.1; done
  listening || { echo "run: the signer did not start" >&2; exit 1; }
fi

program="$build/desktop/bantrel-desktop"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display found; running under Xvfb (nothing will be visible)"
  xvfb-run -a "$program"
else
  "$program"
fi
