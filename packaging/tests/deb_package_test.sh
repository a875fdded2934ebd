#!/usr/bin/env bash
# Builds the .deb from the build folder with cpack, unpacks it into a scratch
# root and checks what a user's system would get: the control fields and
# computed Depends, exactly the expected files, programs that run, a desktop
# entry and metainfo the validators accept, icons the entry's Icon= finds,
# and a user service that systemd reads and that the maintainer scripts
# enable and disable.
#   deb_package_test.sh <cpack> <build dir> <version>
set -euo pipefail
cpack=$1 build=$2 version=$3
app_id=org.bantrel.desktop

missing=()
for tool in dpkg-deb dpkg-shlibdeps file desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if ((${#missing[@]})); then
  echo "SKIPPED: ${missing[*]} missing (scripts/setup.sh installs dpkg-dev, file, desktop-file-utils and appstream)"
  exit 77
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/bantrel-deb.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  echo "FAIL: cpack did not build the package" >&2
  exit 1
fi
debs=("$scratch"/out/*.deb)
arch=$(dpkg --print-architecture)
if [ "${#debs[@]}" -ne 1 ] || [ "$(basename "${debs[0]}")" != "bantrel-desktop_${version}_${arch}.deb" ]; then
  echo "FAIL: expected one bantrel-desktop_${version}_${arch}.deb, cpack wrote: ${debs[*]##*/}" >&2
  exit 1
fi
deb=${debs[0]}

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
for expected in "Package=bantrel-desktop" "Version=$version" "Architecture=$arch" "Section=net"; do
  name=${expected%%=*} value=${expected#*=}
  [ "$(field "$name")" = "$value" ] || fail "$name is '$(field "$name")', expected '$value'"
done
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^\>]+@[^\>]+\>$ ]] || fail "Maintainer '$(field Maintainer)' is not 'Name <address>'"
[ "$(field Description | wc -l)" -gt 1 ] || fail "the description has no long part"
depends=$(field Depends)
for library in libc6 libstdc++6 libgtk-3-0 libwebkit2gtk-4.1-0 libsecp256k1 libssl3 libbrotli1; do
  [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

# Exactly these files: nothing a dependency or a test build installs.
expected_files="./usr/bin/bantrel-desktop
./usr/bin/bantrel-signer
./usr/lib/systemd/user/bantrel-signer.service
./usr/share/applications/$app_id.desktop
./usr/share/icons/hicolor/128x128/apps/$app_id.png
./usr/share/icons/hicolor/256x256/apps/$app_id.png
./usr/share/icons/hicolor/32x32/apps/$app_id.png
./usr/share/metainfo/$app_id.metainfo.xml"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
[ "$files" = "$expected_files" ] || fail "the package's files differ from the expected ones:
$(diff <(echo "$expected_files") <(echo "$files"))"

root="$scratch/root"
dpkg-deb -x "$deb" "$root"

# The programs are installed executable and still run after stripping.
for program in bantrel-desktop bantrel-signer; do
  [ -x "$root/usr/bin/$program" ] || fail "/usr/bin/$program is not executable"
done
"$root/usr/bin/bantrel-signer" --help >/dev/null || fail "the installed bantrel-signer --help failed"

# Desktop entry and metainfo.
entry="$root/usr/share/applications/$app_id.desktop"
metainfo="$root/usr/share/metainfo/$app_id.metainfo.xml"
desktop-file-validate "$entry" >"$scratch/desktop-file-validate.log" 2>&1 || true
[ ! -s "$scratch/desktop-file-validate.log" ] ||
  fail "desktop-file-validate: $(cat "$scratch/desktop-file-validate.log")"
appstreamcli validate --no-net --strict "$metainfo" >"$scratch/appstream.log" 2>&1 ||
  fail "appstreamcli validate: $(cat "$scratch/appstream.log")"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo's release is not version $version"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $app_id.desktop"
[ "$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")" = bantrel-desktop ] || fail "the entry does not run bantrel-desktop"

# Icons: each one is the PNG its theme folder's size says, and the entry's
# Icon= names them.
icon=$(sed -n 's/^Icon=//p' "$entry")
[ "$icon" = "$app_id" ] || fail "Icon= is '$icon', expected $app_id"
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", ($1*2^24)+($2*2^16)+($3*2^8)+$4, ($5*2^24)+($6*2^16)+($7*2^8)+$8 }'; }
for size in 32x32 128x128 256x256; do
  png="$root/usr/share/icons/hicolor/$size/apps/$icon.png"
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
  [ "$(png_size "$png")" = "$size" ] || fail "$png is $(png_size "$png"), not $size"
done

# The user service runs the installed signer and starts at log-in.
unit="$root/usr/lib/systemd/user/bantrel-signer.service"
[ "$(sed -n 's/^ExecStart=\([^ ]*\).*/\1/p' "$unit")" = /usr/bin/bantrel-signer ] ||
  fail "the service does not run /usr/bin/bantrel-signer: $(grep ExecStart= "$unit")"
grep -qx "WantedBy=default.target" "$unit" || fail "the service is not wanted by default.target"
# A core dump of the signer would hold the key and the wallet secret.
grep -qx "LimitCORE=0" "$unit" || fail "the service lets the signer dump core"
if command -v systemd-analyze >/dev/null; then
  # The unit checked as written, its program looked up in the scratch root.
  mkdir -p "$scratch/verify" "$scratch/runtime" && chmod 700 "$scratch/runtime"
  sed "s#^ExecStart=/usr/bin/#ExecStart=$root/usr/bin/#" "$unit" >"$scratch/verify/bantrel-signer.service"
  XDG_RUNTIME_DIR="$scratch/runtime" systemd-analyze verify --user "$scratch/verify/bantrel-signer.service" \
    >"$scratch/verify.log" 2>&1 || true
  [ ! -s "$scratch/verify.log" ] || fail "systemd-analyze verify: $(cat "$scratch/verify.log")"
else
  echo "note: systemd-analyze is missing; the unit is not verified"
fi
if command -v systemctl >/dev/null; then
  dpkg-deb -e "$deb" "$scratch/control"
  wants="$root/etc/systemd/user/default.target.wants/bantrel-signer.service"
  DPKG_ROOT="$root" sh "$scratch/control/postinst" configure "" >"$scratch/postinst.log" 2>&1 ||
    fail "postinst configure failed: $(cat "$scratch/postinst.log")"
  [ -L "$wants" ] || fail "postinst did not enable the user service: $(cat "$scratch/postinst.log")"
  DPKG_ROOT="$root" sh "$scratch/control/prerm" remove >"$scratch/prerm.log" 2>&1 ||
    fail "prerm remove failed: $(cat "$scratch/prerm.log")"
  [ ! -e "$wants" ] && [ ! -L "$wants" ] || fail "prerm did not disable the user service"
else
  echo "note: systemctl is missing; the maintainer scripts are not run"
fi

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB) checked"
