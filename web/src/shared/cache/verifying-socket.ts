// A WebSocket that hands the relay code an "EVENT" message only once its event
// has been verified, and drops it when it fails. Checking is asynchronous, so
// the messages, errors and the close that follow wait their turn: the relay
// code sees everything in the order it happened, as from a plain socket.
import type { EventVerifier } from "./event-verifier";

type Handler = ((this: WebSocket, event: Event) => unknown) | null;
const QUEUED = ["message", "error", "close"] as const;
type Queued = (typeof QUEUED)[number];

// The event of an "EVENT" message, or undefined for any other message.
function eventOf(data: unknown): { event: unknown } | undefined {
  if (typeof data !== "string") return undefined;
  try {
    const message: unknown = JSON.parse(data);
    return Array.isArray(message) && message[0] === "EVENT" ? { event: message[2] } : undefined;
  } catch {
    return undefined;
  }
}

export function verifyingWebSocket(Base: typeof WebSocket, verify: EventVerifier): typeof WebSocket {
  class VerifyingWebSocket extends Base {
    readonly handlers: Record<Queued, Handler> = { message: null, error: null, close: null };
    private turn: Promise<void> = Promise.resolve();

    constructor(url: string | URL, protocols?: string | string[]) {
      super(url, protocols);
      for (const type of QUEUED) this.addEventListener(type, (event) => this.queue(type, event));
    }

    private queue(type: Queued, event: Event) {
      const found = type === "message" ? eventOf((event as MessageEvent).data) : undefined;
      const verdict = found && verify(found.event);
      this.turn = this.turn.then(async () => {
        if (verdict && !(await verdict)) return;
        try {
          this.handlers[type]?.call(this, event);
        } catch (error) {
          console.error("relay message handler failed", error);
        }
      });
    }
  }
  // The relay code sets onmessage, onerror and onclose; they are served from
  // the queue instead of by the socket itself.
  for (const type of QUEUED) {
    Object.defineProperty(VerifyingWebSocket.prototype, `on${type}`, {
      configurable: true,
      get(this: VerifyingWebSocket) {
        return this.handlers[type];
      },
      set(this: VerifyingWebSocket, handler: Handler) {
        this.handlers[type] = handler;
      },
    });
  }
  return VerifyingWebSocket;
}
