// Serves a test peer's respond function over HTTP or HTTPS on 127.0.0.1.
import http from "node:http";
import https from "node:https";

function reset(socket) {
  try {
    socket.resetAndDestroy(); // an RST, as a crashed or firewalled server gives
  } catch {
    socket.destroy(); // a TLS socket has no TCP handle of its own to reset
  }
}

/**
 * Starts a server whose requests go to `respond({ method, url })` (url is
 * the request target, a path and query). `tls` = { key, cert } makes it
 * HTTPS. Answers { port, close() }.
 */
export async function serveOnLoopback(respond, { tls = undefined } = {}) {
  const handle = async (request, response) => {
    let reply;
    try {
      reply = await respond({ method: request.method, url: request.url });
    } catch (error) {
      reply = { status: 500, headers: { "content-type": "text/plain" }, body: String(error) };
    }
    if (reply.fault) reset(request.socket);
    else response.writeHead(reply.status, reply.headers).end(reply.body);
  };
  const server = tls ? https.createServer(tls, handle) : http.createServer(handle);
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", resolve);
  });
  return {
    port: server.address().port,
    async close() {
      server.closeAllConnections();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}
