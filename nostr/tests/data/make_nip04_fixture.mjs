// Writes nip04.fixture.json: NIP-04 contents made by nostr-tools (the web
// client's Nostr library), the reference our C++ NIP-04 is tested against.
// Run from the repository: node nostr/tests/data/make_nip04_fixture.mjs
import { createRequire } from "node:module";
import { writeFileSync } from "node:fs";
import { fileURLToPath, pathToFileURL } from "node:url";
import path from "node:path";

const here = path.dirname(fileURLToPath(import.meta.url));
const webRequire = createRequire(path.join(here, "../../../web/package.json"));
const load = async (name) => {
  const module = await import(pathToFileURL(webRequire.resolve(name)).href);
  return module.default ?? module;  // the CommonJS build arrives as a default export
};
const nip04 = await load("nostr-tools/nip04");
const { getPublicKey } = await load("nostr-tools/pure");

const sender = "8f40e50a84a7462e2b8d24c28898ef1f23359fff50d8c509e6fb7ce06e142f9c";
const receiver = "b2b5e0f2c5b6b4c9f8c5b0b1e1d8a2c3b4a5968778695a4b3c2d1e0f1a2b3c4d";
const plaintexts = [
  "a",
  "exactly sixteen!",
  '{"method":"pay_invoice","params":{"invoice":"lnbcrt10u1..."}}',
  "ünïcödé ✓ 🦄",
  "x".repeat(1000),
];

const cases = plaintexts.map((plaintext) => ({
  plaintext,
  content: nip04.encrypt(sender, getPublicKey(hex(receiver)), plaintext),
}));
const fixture = {
  sender_secret: sender,
  sender_pubkey: getPublicKey(hex(sender)),
  receiver_secret: receiver,
  receiver_pubkey: getPublicKey(hex(receiver)),
  cases,
};
writeFileSync(path.join(here, "nip04.fixture.json"), JSON.stringify(fixture, null, 1) + "\n");

function hex(text) {
  return Uint8Array.from(text.match(/../g).map((byte) => parseInt(byte, 16)));
}
