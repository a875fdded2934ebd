// nostr-tools' relay pool with every incoming event verified on its way in, by
// the socket (verifying-socket.ts) and off the page's thread: the pool's own
// check, synchronous and on the page's thread, is left with nothing to do.
import { AbstractSimplePool } from "nostr-tools/pool";
import { startEventVerifier, type EventVerifier } from "./event-verifier";
import { verifyingWebSocket } from "./verifying-socket";

const verifiedOnArrival = () => true;

export class VerifyingPool extends AbstractSimplePool {
  constructor(verify: EventVerifier = startEventVerifier()) {
    super({
      verifyEvent: verifiedOnArrival,
      websocketImplementation: verifyingWebSocket(WebSocket, verify),
      maxWaitForConnection: 3000,
    });
  }
}
