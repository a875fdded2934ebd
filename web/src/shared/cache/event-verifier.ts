// The pool's event check: each event goes to a worker (verify-worker.ts) and
// the answer comes back as a promise, so that checking never holds up the
// page's thread. Where no worker can be started, or it fails, the JavaScript
// check runs on the page's thread.
import { checkInJavaScript } from "./verify-event";
import type { VerifyAnswer, VerifyRequest } from "./verify-worker";

export type EventVerifier = (event: unknown) => Promise<boolean>;

const inThisThread: EventVerifier = async (event) => checkInJavaScript(event);

export function startEventVerifier(): EventVerifier {
  let worker: Worker;
  try {
    worker = new Worker(new URL("./verify-worker.ts", import.meta.url), { type: "module" });
  } catch {
    return inThisThread;
  }
  const waiting = new Map<number, { event: unknown; resolve: (valid: boolean) => void }>();
  let next = 0;
  let failed = false;
  worker.onmessage = ({ data }: MessageEvent<VerifyAnswer>) => {
    waiting.get(data.n)?.resolve(data.valid);
    waiting.delete(data.n);
  };
  worker.onerror = () => {
    failed = true;
    worker.terminate();
    for (const { event, resolve } of waiting.values()) void inThisThread(event).then(resolve);
    waiting.clear();
  };
  return (event) => {
    if (failed) return inThisThread(event);
    return new Promise((resolve) => {
      const request: VerifyRequest = { n: next++, event };
      try {
        worker.postMessage(request);
      } catch {
        // Not something a relay's JSON could hold.
        resolve(false);
        return;
      }
      waiting.set(request.n, { event, resolve });
    });
  };
}
