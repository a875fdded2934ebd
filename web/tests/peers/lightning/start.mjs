// Starts the Lightning test service where a program outside this process
// can reach it: over plain HTTP on 127.0.0.1, or over HTTPS under its own
// domain through a CONNECT proxy, with a throw-away CA the program under
// test is told to trust.
import { LightningService } from "./service.mjs";
import { serveOnLoopback } from "./loopback-server.mjs";
import { makeTestCertificates } from "./throwaway-ca.mjs";
import { startConnectProxy } from "./connect-proxy.mjs";

/**
 * `https`: false serves http://127.0.0.1:<port> (the service's origin);
 * true serves https://<domain> behind a proxy that also tunnels `routes`
 * (other test host names → local HTTPS ports, which may serve the
 * certificate made here: it names them too). Answers { service, server,
 * proxy, certificates, close() }; proxy and certificates only with https.
 */
export async function startLightningPeer({ https = false, domain = "ln.test", routes = {} } = {}) {
  let service;
  const respond = (request) => service.respond(request);
  if (!https) {
    const server = await serveOnLoopback(respond);
    service = new LightningService({ origin: `http://127.0.0.1:${server.port}` });
    return { service, server, proxy: undefined, certificates: undefined, close: () => server.close() };
  }

  service = new LightningService({ origin: `https://${domain}` });
  const certificates = await makeTestCertificates([domain, ...Object.keys(routes)]);
  const server = await serveOnLoopback(respond, { tls: { key: certificates.key, cert: certificates.cert } });
  const proxy = await startConnectProxy({ ...routes, [domain]: server.port });
  return {
    service,
    server,
    proxy,
    certificates,
    async close() {
      await Promise.all([proxy.close(), server.close()]);
      await certificates.remove();
    },
  };
}
