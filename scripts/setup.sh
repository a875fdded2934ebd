#!/usr/bin/env bash
# Installs what building and testing need, idempotently: Debian packages first,
# then the web client's npm packages (only when the lock file changed).
#
#   scripts/setup.sh [fuzz] [tidy] [icons]
# "fuzz" also installs what scripts/fuzz.sh builds with (clang 14 and its
# libFuzzer), "tidy" what scripts/tidy.sh runs (clang 14 and clang-tidy 14),
# "icons" what desktop/tools/make_icons.sh draws with (ImageMagick); the
# build and test scripts need none of them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  build-essential cmake g++ pkg-config git
  libasio-dev libboost-dev nlohmann-json3-dev libsecp256k1-dev libssl-dev libgtest-dev libbrotli-dev
  libsodium-dev  # the signer's NIP-49 (scrypt, XChaCha20-Poly1305)
  libwebkit2gtk-4.1-dev webkit2gtk-driver
  xvfb xauth x11-utils xdotool dbus dbus-x11 at-spi2-core
  libx11-dev  # the e2e check that the window shows the drawn page
  chromium fonts-dejavu-core
  # the .deb: cpack's computed Depends, and the checks of its desktop entry and metainfo
  dpkg-dev file desktop-file-utils appstream
  nodejs
  clang-format-14  # scripts/format.sh, whose check the test command runs
)
for extra in "$@"; do
  case "$extra" in
    fuzz) packages+=(clang-14 libclang-rt-14-dev) ;;
    tidy) packages+=(clang-14 clang-tidy-14) ;;
    icons) packages+=(imagemagick) ;;
    *) echo "setup: unknown group '$extra' (known: fuzz, tidy, icons)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi

if ! command -v npm >/dev/null; then
  echo "setup: npm is missing; install Node.js 20 with npm" >&2
  exit 1
fi

# npm ci only when node_modules does not match the lock file.
stamp="$root/web/node_modules/.bantrel-lock-stamp"
if [ ! -f "$stamp" ] || ! cmp -s "$stamp" "$root/web/package-lock.json"; then
  echo "setup: npm ci in web/"
  (cd "$root/web" && npm ci --prefer-offline --no-audit --no-fund)
  cp "$root/web/package-lock.json" "$stamp"
fi
