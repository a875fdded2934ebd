// Publishes an event to relays on this machine only: a test service must
// never reach out to the relays a zap request happens to name.
import WebSocket from "ws";

const PUBLISH_LIMIT_MS = 5000;

export function isLoopbackRelay(url) {
  try {
    const { protocol, hostname } = new URL(url);
    const loopback = hostname === "localhost" || hostname === "[::1]" || /^127\.\d+\.\d+\.\d+$/.test(hostname);
    return (protocol === "ws:" || protocol === "wss:") && loopback;
  } catch {
    return false;
  }
}

/** Sends ["EVENT", event] and answers whether the relay's OK accepted it (false on error or time-out). */
function publishTo(url, event) {
  return new Promise((resolve) => {
    const socket = new WebSocket(url);
    let done = false;
    const finish = (accepted) => {
      if (done) return;
      done = true;
      clearTimeout(timer);
      socket.terminate();
      resolve(accepted);
    };
    const timer = setTimeout(() => finish(false), PUBLISH_LIMIT_MS);
    socket.on("open", () => socket.send(JSON.stringify(["EVENT", event])));
    socket.on("message", (data) => {
      let message;
      try {
        message = JSON.parse(String(data));
      } catch {
        return;
      }
      if (message[0] === "OK" && message[1] === event.id) finish(message[2] === true);
    });
    socket.on("error", () => finish(false));
  });
}

/** Publishes to each loopback relay of `urls`; answers { accepted, skipped } (lists of URLs). */
export async function publishToLoopbackRelays(event, urls) {
  const targets = [...new Set(urls)].filter(isLoopbackRelay);
  const results = await Promise.all(targets.map((url) => publishTo(url, event)));
  return {
    accepted: targets.filter((_, i) => results[i]),
    skipped: urls.filter((url) => !isLoopbackRelay(url)),
  };
}
