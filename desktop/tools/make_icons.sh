#!/usr/bin/env bash
# Draws the program's icons into icons/ (run by hand; the results are
# committed): a rounded amber square with a dark "B". Takes no arguments;
# installs ImageMagick first (scripts/setup.sh icons).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/../../scripts/setup.sh" icons
cd "$here/../icons"
convert -size 256x256 xc:none -fill '#f59e0b' -draw 'roundrectangle 8,8 247,247 48,48' \
  -fill '#1f2937' -font DejaVu-Sans-Bold -pointsize 170 -gravity center -annotate +0+6 'B' \
  -depth 8 PNG32:128x128@2x.png
convert 128x128@2x.png -resize 128x128 -depth 8 PNG32:128x128.png
convert 128x128@2x.png -resize 32x32 -depth 8 PNG32:32x32.png
convert 128x128@2x.png \( -clone 0 -resize 16x16 \) \( -clone 0 -resize 32x32 \) \
  \( -clone 0 -resize 48x48 \) \( -clone 0 -resize 256x256 \) -delete 0 icon.ico
# icns: "icns", total length, then (type, length, PNG) entries, big-endian.
node - <<'JS'
const fs = require("node:fs");
const u32 = (n) => { const bytes = Buffer.alloc(4); bytes.writeUInt32BE(n); return bytes; };
const entries = [["ic07", fs.readFileSync("128x128.png")], ["ic08", fs.readFileSync("128x128@2x.png")]];
const body = Buffer.concat(entries.flatMap(([type, data]) => [Buffer.from(type), u32(8 + data.length), data]));
fs.writeFileSync("icon.icns", Buffer.concat([Buffer.from("icns"), u32(8 + body.length), body]));
JS
