// A throw-away certificate authority and one server certificate for test
// host names, made with the openssl command in a fresh temporary folder at
// test time, so that no private key is ever committed.
import { execFile } from "node:child_process";
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { promisify } from "node:util";

const run = promisify(execFile);
const VALID_DAYS = "2";

const CA_CONFIG = `[req]
distinguished_name = dn
prompt = no
[dn]
CN = Bantrel test CA (throw-away)
[ca]
basicConstraints = critical,CA:TRUE
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
`;

const serverConfig = (hosts) => `[req]
distinguished_name = dn
prompt = no
[dn]
CN = ${hosts[0]}
[server]
basicConstraints = critical,CA:FALSE
keyUsage = critical,digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = ${[...hosts.map((host) => `DNS:${host}`), "IP:127.0.0.1"].join(",")}
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
`;

const P256 = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-noenc"];

/**
 * Makes the CA and a certificate for `hosts` (and 127.0.0.1). Answers
 * { dir, caPath, caPem, certPath, keyPath, cert, key, remove() }.
 */
export async function makeTestCertificates(hosts) {
  const dir = await mkdtemp(path.join(tmpdir(), "bantrel-test-ca-"));
  const at = (name) => path.join(dir, name);
  const openssl = (...args) => run("openssl", args, { cwd: dir });
  await writeFile(at("ca.cnf"), CA_CONFIG);
  await writeFile(at("server.cnf"), serverConfig(hosts));
  await openssl(
    "req",
    "-x509",
    ...P256,
    "-config",
    "ca.cnf",
    "-extensions",
    "ca",
    "-days",
    VALID_DAYS,
    "-keyout",
    "ca.key",
    "-out",
    "ca.pem",
  );
  await openssl("req", "-new", ...P256, "-config", "server.cnf", "-keyout", "server.key", "-out", "server.csr");
  await openssl(
    "x509",
    "-req",
    "-in",
    "server.csr",
    "-CA",
    "ca.pem",
    "-CAkey",
    "ca.key",
    "-set_serial",
    `0x${Date.now().toString(16)}`,
    "-days",
    VALID_DAYS,
    "-extfile",
    "server.cnf",
    "-extensions",
    "server",
    "-out",
    "server.pem",
  );
  const [caPem, cert, key] = await Promise.all(
    ["ca.pem", "server.pem", "server.key"].map((name) => readFile(at(name), "utf8")),
  );
  return {
    dir,
    caPath: at("ca.pem"),
    caPem,
    certPath: at("server.pem"),
    keyPath: at("server.key"),
    cert,
    key,
    remove: () => rm(dir, { recursive: true, force: true }),
  };
}
