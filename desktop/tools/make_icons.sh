#!/usr/bin/env bash
# Draws the program's icons into icons/ (run by hand; the results are
# committed): a rounded amber square with a dark "B".
set -euo pipefail
cd "$(dirname "$0")/../icons"
convert -size 256x256 xc:none -fill '#f59e0b' -draw 'roundrectangle 8,8 247,247 48,48' \
  -fill '#1f2937' -font DejaVu-Sans-Bold -pointsize 170 -gravity center -annotate +0+6 'B' \
  -depth 8 PNG32:128x128@2x.png
convert 128x128@2x.png -resize 128x128 -depth 8 PNG32:128x128.png
convert 128x128@2x.png -resize 32x32 -depth 8 PNG32:32x32.png
convert 128x128@2x.png \( -clone 0 -resize 16x16 \) \( -clone 0 -resize 32x32 \) \
  \( -clone 0 -resize 48x48 \) \( -clone 0 -resize 256x256 \) -delete 0 icon.ico
# icns: "icns", total length, then (type, length, PNG) entries, big-endian.
python3 - <<'PY'
import struct
entries = [(b"ic07", open("128x128.png", "rb").read()), (b"ic08", open("128x128@2x.png", "rb").read())]
body = b"".join(t + struct.pack(">I", 8 + len(d)) + d for t, d in entries)
open("icon.icns", "wb").write(b"icns" + struct.pack(">I", 8 + len(body)) + body)
PY
