// Checks the relays' events off the page's thread (see verify-event.ts), in
// the order they were sent. Loading and warming up the check starts with the
// worker, as the page starts.
import { NostrWasm } from "nostr-wasm";
import wasmUrl from "nostr-wasm/secp256k1.wasm?url";
import { checkInJavaScript, checkWith, selfTested, type EventCheck } from "./verify-event";

export interface VerifyRequest {
  n: number;
  event: unknown;
}
export interface VerifyAnswer {
  n: number;
  valid: boolean;
}

// WebAssembly when it loads and passes its self-test, JavaScript otherwise.
async function loadEventCheck(): Promise<EventCheck> {
  try {
    const wasm = selfTested(await NostrWasm(await (await fetch(wasmUrl)).arrayBuffer()));
    return wasm ? checkWith(wasm) : checkInJavaScript;
  } catch {
    return checkInJavaScript;
  }
}

const check = loadEventCheck();
// The worker's own scope, which the page's types do not describe.
const scope = self as unknown as {
  onmessage: ((message: MessageEvent<VerifyRequest>) => void) | null;
  postMessage(answer: VerifyAnswer): void;
};

scope.onmessage = ({ data }) => {
  void check.then((verify) => {
    const answer: VerifyAnswer = { n: data.n, valid: verify(data.event) };
    scope.postMessage(answer);
  });
};
