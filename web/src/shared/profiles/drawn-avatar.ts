// An avatar drawn from the public key itself: a five-by-five mirrored pattern
// in a colour taken from the key, as an SVG data URI. Needs no network, and
// the same key always gives the same picture.

const SIZE = 5;
// Columns drawn from the key; the remaining ones mirror them.
const HALF = Math.ceil(SIZE / 2);

function keyBytes(pubkey: string): number[] {
  const bytes: number[] = [];
  for (let i = 0; i + 1 < pubkey.length && bytes.length < 32; i += 2) {
    const byte = Number.parseInt(pubkey.slice(i, i + 2), 16);
    bytes.push(Number.isNaN(byte) ? 0 : byte);
  }
  while (bytes.length < 32) bytes.push(0);
  return bytes;
}

export function drawnAvatar(pubkey: string): string {
  const bytes = keyBytes(pubkey);
  const hue = ((bytes[0] << 8) | bytes[1]) % 360;
  const cells: string[] = [];
  for (let row = 0; row < SIZE; row++) {
    for (let column = 0; column < HALF; column++) {
      // One bit of the key per cell of the drawn half.
      const bit = row * HALF + column;
      if (((bytes[2 + (bit >> 3)] >> (bit & 7)) & 1) === 0) continue;
      cells.push(`M${column} ${row}h1v1h-1z`);
      const mirror = SIZE - 1 - column;
      if (mirror !== column) cells.push(`M${mirror} ${row}h1v1h-1z`);
    }
  }
  const svg =
    `<svg xmlns="http://www.w3.org/2000/svg" viewBox="-1 -1 ${SIZE + 2} ${SIZE + 2}" shape-rendering="crispEdges">` +
    `<rect x="-1" y="-1" width="${SIZE + 2}" height="${SIZE + 2}" fill="hsl(${hue} 35% 90%)"/>` +
    `<path fill="hsl(${hue} 60% 45%)" d="${cells.join("")}"/></svg>`;
  return `data:image/svg+xml,${encodeURIComponent(svg)}`;
}
