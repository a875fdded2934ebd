// Answers a Playwright browser context's requests to a test peer's origin
// from the peer itself, in process: no network, no certificates.

/**
 * Routes `${origin}/**` of `context` (a BrowserContext or Page) to
 * `respond({ method, url })`, which answers { status, headers, body } or a
 * { fault: "reset" } that aborts the request as a reset connection.
 */
export async function routeToPeer(context, origin, respond) {
  await context.route(`${origin}/**`, async (route) => {
    const request = route.request();
    const reply = await respond({ method: request.method(), url: request.url() });
    if (reply.fault) return route.abort("connectionreset");
    return route.fulfill({ status: reply.status, headers: reply.headers, body: reply.body });
  });
}

/** Routes the Lightning test service's origin (https://<domain>) to it. */
export const routeLightning = (context, service) =>
  routeToPeer(context, service.origin, (request) => service.respond(request));
