// An HTTP CONNECT proxy on 127.0.0.1 that tunnels HTTPS for a few test host
// names to servers on this machine and refuses every other destination, so
// a program under test reaches its test peers by their names and nothing
// else.
import http from "node:http";
import net from "node:net";

const HTTPS_PORT = "443";

function splitTarget(target) {
  const colon = target.lastIndexOf(":");
  return [target.slice(0, colon).replace(/^\[|\]$/g, ""), target.slice(colon + 1)];
}

function forbid(socket) {
  socket.end("HTTP/1.1 403 Forbidden\r\ncontent-length: 0\r\nconnection: close\r\n\r\n");
}

/**
 * Starts the proxy with `routes` (host name → local port). Answers
 * { port, url, log, close() }; `log` lists every asked
 * destination as { target, allowed }.
 */
export async function startConnectProxy(routes = {}) {
  const table = new Map(Object.entries(routes));
  const log = [];
  const sockets = new Set();

  // Plain requests through the proxy (http://…) are refused too.
  const server = http.createServer((request, response) => {
    log.push({ target: request.url, allowed: false });
    response.writeHead(403, { connection: "close" }).end();
  });
  server.on("connection", (socket) => {
    sockets.add(socket);
    socket.on("close", () => sockets.delete(socket));
  });
  server.on("connect", (request, client, head) => {
    const [host, port] = splitTarget(request.url);
    const localPort = port === HTTPS_PORT ? table.get(host) : undefined;
    let upstream;
    log.push({ target: request.url, allowed: localPort !== undefined });
    // The socket is ours from here on: a program that resets it, even after
    // a refusal, must not bring the test process down.
    client.on("error", () => upstream?.destroy());
    if (localPort === undefined) return forbid(client);

    let tunnelled = false;
    upstream = net.connect(localPort, "127.0.0.1", () => {
      tunnelled = true;
      client.write("HTTP/1.1 200 Connection Established\r\n\r\n");
      if (head.length > 0) upstream.write(head);
      upstream.pipe(client);
      client.pipe(upstream);
    });
    sockets.add(upstream);
    upstream.on("close", () => sockets.delete(upstream));
    // A server that cannot be reached is a 502; one that resets is passed on as a reset.
    upstream.on("error", () => {
      if (!tunnelled) client.end("HTTP/1.1 502 Bad Gateway\r\ncontent-length: 0\r\nconnection: close\r\n\r\n");
      else if (!client.destroyed) client.resetAndDestroy();
    });
  });

  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", resolve);
  });
  const { port } = server.address();
  return {
    port,
    url: `http://127.0.0.1:${port}`,
    log,
    async close() {
      for (const socket of sockets) socket.destroy();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}
