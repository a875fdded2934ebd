// A small JSON interface over loopback HTTP through which a test in
// another process drives the Lightning test service.
import http from "node:http";

async function readJson(request) {
  let text = "";
  for await (const chunk of request) text += chunk;
  return text ? JSON.parse(text) : {};
}

/**
 * Routes (bodies and answers are JSON; a failure is 400 { error }):
 * - POST /users { name, mode?, reason?, callbackWithQuery? } → { lud16, lud06, payUrl }
 * - POST /mode { user?, mode, reason? } → {} (no user: the whole service)
 * - POST /settle { invoice } → { preimage, receipt, accepted, skipped }
 *   once the receipt's publication has ended (accepted/skipped: relay URLs)
 * - GET /log → the request log; GET /invoices → the invoices issued
 * - GET /proxy-log → the destinations asked of the proxy ({ target, allowed }; [] without one)
 */
export async function startControl(service, proxy = undefined) {
  const actions = {
    "POST /users": ({ name, ...options }) => service.addUser(name, options),
    "POST /mode": ({ user = null, mode, reason }) => (service.setMode(user, mode, { reason }), {}),
    "POST /settle": async ({ invoice }) => {
      const { preimage, receipt, published } = service.settle(invoice);
      return { preimage, receipt: receipt ?? null, ...(await published) };
    },
    "GET /log": () => service.log,
    "GET /invoices": () => service.invoices(),
    "GET /proxy-log": () => proxy?.log ?? [],
  };

  const server = http.createServer(async (request, response) => {
    const action = actions[`${request.method} ${new URL(request.url, "http://control").pathname}`];
    const reply = (status, value) =>
      response.writeHead(status, { "content-type": "application/json" }).end(JSON.stringify(value));
    if (!action) return reply(404, { error: "no such route" });
    try {
      reply(200, await action(await readJson(request)));
    } catch (error) {
      reply(400, { error: error instanceof Error ? error.message : String(error) });
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    async close() {
      server.closeAllConnections();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}
