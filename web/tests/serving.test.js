// serve.py, what serve.sh runs: the right content types, gzip to browsers that take it, the
// strict Content-Security-Policy the page keeps; and what a visitor downloads stays small.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const net = require("node:net");
const os = require("node:os");
const zlib = require("node:zlib");
const { spawnSync } = require("node:child_process");
const { serveFolder } = require("./support/static_server");
const { site, useServerAndBrowser } = require("./support/session");

const session = useServerAndBrowser();

async function get(name, acceptEncoding) {
  const response = await fetch(new URL(name, session.server.url), { headers: { "Accept-Encoding": acceptEncoding } });
  return { status: response.status, headers: response.headers, body: Buffer.from(await response.arrayBuffer()) };
}

const files = [
  { name: "", type: "text/html; charset=utf-8", file: "index.html" },
  { name: "calventirasto.css", type: "text/css; charset=utf-8" },
  { name: "calventirasto.js", type: "text/javascript; charset=utf-8" },
  { name: "calventirasto.wasm", type: "application/wasm" },
  { name: "sw.js", type: "text/javascript; charset=utf-8" },
  { name: "manifest.webmanifest", type: "application/manifest+json" },
];

for (const { name, type, file = name } of files) {
  test(`/${name} is ${type}, gzipped when the browser takes gzip, as it is otherwise`, async () => {
    const original = fs.readFileSync(path.join(site, file));
    const gzipped = await get(name, "gzip, deflate, br");
    assert.equal(gzipped.status, 200);
    assert.equal(gzipped.headers.get("content-type"), type);
    assert.equal(gzipped.headers.get("content-encoding"), "gzip");
    assert.equal(gzipped.headers.get("vary"), "Accept-Encoding");
    // fetch undoes the gzip itself; the bytes that came are the original's.
    assert.ok(gzipped.body.equals(original));
    const plain = await get(name, "identity");
    assert.equal(plain.headers.get("content-encoding"), null);
    assert.ok(plain.body.equals(original));
  });
}

test("the page is sent with a strict Content-Security-Policy, and nothing outside the folder is", async () => {
  const page = await get("", "gzip");
  const policy = page.headers.get("content-security-policy");
  assert.match(policy, /default-src 'none'/);
  assert.match(policy, /script-src 'self' 'wasm-unsafe-eval';/);
  assert.match(policy, /style-src 'self';/);
  assert.match(policy, /img-src 'self';/);
  assert.equal(page.headers.get("x-content-type-options"), "nosniff");
  for (const name of ["../page.js", "%2e%2e/serve.py", "missing.js", "index.html.gz"])
    assert.equal((await get(name, "gzip")).status, 404, name);
});

test("the page itself (html, css, js, wasm) is under 50 KB gzipped", () => {
  const names = ["index.html", "calventirasto.css", "calventirasto.js", "calventirasto.wasm"];
  const sizes = names.map((name) => ({
    name,
    bytes: fs.statSync(path.join(site, name)).size,
    gzipped: zlib.gzipSync(fs.readFileSync(path.join(site, name)), { level: 9 }).length,
  }));
  const total = sizes.reduce((sum, s) => sum + s.gzipped, 0);
  const single = zlib.gzipSync(fs.readFileSync(path.join(site, "calventirasto.html")), { level: 9 }).length;
  console.log(
    `page size, gzip -9: ${sizes.map((s) => `${s.name} ${s.bytes} B -> ${s.gzipped} B`).join(", ")}; total ${total} B (${(total / 1024).toFixed(1)} KiB); calventirasto.html ${single} B`,
  );
  assert.ok(total < 50000, `${total} bytes`);
});

test("any page may frame the page; the rest of the policy stays as strict", async () => {
  const policy = (await get("", "gzip")).headers.get("content-security-policy");
  const directives = Object.fromEntries(
    policy
      .split(/;\s*/)
      .map((item) => item.split(/\s+/))
      .map(([name, ...values]) => [name, values.join(" ")]),
  );
  assert.deepEqual(directives, {
    "default-src": "'none'",
    "script-src": "'self' 'wasm-unsafe-eval'",
    "style-src": "'self'",
    "img-src": "'self'",
    "manifest-src": "'self'",
    "connect-src": "'self'",
    "worker-src": "'self'",
    "base-uri": "'none'",
    "form-action": "'none'",
    "frame-ancestors": "*",
  });
});

test("a browser that takes gzip at q=0 gets the plain file; q-values and * are followed", async () => {
  const original = fs.readFileSync(path.join(site, "calventirasto.js"));
  for (const [header, gzipped] of [
    ["gzip;q=0", false],
    ["br, gzip;q=0.000", false],
    ["*;q=0", false],
    ["*, gzip;q=0", false],
    ["gzip;q=0.2, br", true],
    ["*", true],
  ]) {
    const answer = await get("calventirasto.js", header);
    assert.equal(answer.headers.get("content-encoding"), gzipped ? "gzip" : null, header);
    assert.ok(answer.body.equals(original), header);
  }
});

test("an unchanged file is answered 304 by its ETag or its date, each encoding with its own tag", async () => {
  const url = new URL("calventirasto.wasm", session.server.url);
  const first = await fetch(url, { headers: { "Accept-Encoding": "gzip" } });
  await first.arrayBuffer();
  const tag = first.headers.get("etag");
  const modified = first.headers.get("last-modified");
  assert.match(tag, /^"[^"]+"$/);
  assert.ok(modified);
  const again = (headers) => fetch(url, { headers: { "Accept-Encoding": "gzip", ...headers } });
  for (const headers of [
    { "If-None-Match": tag },
    { "If-None-Match": `"other", W/${tag}` },
    { "If-Modified-Since": modified },
  ]) {
    const answer = await again(headers);
    assert.equal(answer.status, 304, JSON.stringify(headers));
    assert.equal((await answer.arrayBuffer()).byteLength, 0);
    assert.equal(answer.headers.get("etag"), tag);
  }
  assert.equal((await again({ "If-None-Match": '"other"' })).status, 200);
  assert.equal((await again({ "If-Modified-Since": "Thu, 01 Jan 1970 00:00:00 GMT" })).status, 200);
  const plain = await fetch(url, { headers: { "Accept-Encoding": "identity" } });
  assert.notEqual(plain.headers.get("etag"), tag, "the plain and gzipped bodies differ, so do their tags");
});

// A folder of the test's own, served by a server of its own, for what the built site lacks.
async function withOwnSite(prepare, check) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "calventirasto-serve-"));
  let server;
  try {
    prepare(folder);
    server = await serveFolder(folder);
    await check(server.url);
  } finally {
    await server?.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// One raw request on its own connection: the status line the server answers with, or null
// when it closes the connection without one.
function rawStatus(url, target) {
  const { hostname, port } = new URL(url);
  return new Promise((resolve, reject) => {
    const socket = net.connect(Number(port), hostname, () =>
      socket.end(`GET ${target} HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n`),
    );
    let answer = "";
    socket.on("data", (chunk) => (answer += chunk));
    socket.on("error", reject);
    socket.on("close", () => resolve(answer === "" ? null : answer.split("\r\n")[0]));
  });
}

test("every request gets a status: a NUL in the path, a FIFO, a link that loops, a bad request line", async () => {
  await withOwnSite(
    (folder) => {
      fs.writeFileSync(path.join(folder, "index.html"), "<!doctype html>");
      spawnSync("mkfifo", [path.join(folder, "fifo.js")]);
      fs.symlinkSync("loop.js", path.join(folder, "loop.js"));
    },
    async (url) => {
      assert.equal(await rawStatus(url, "/%00"), "HTTP/1.1 400 Null byte in the path");
      assert.equal(await rawStatus(url, "/index.html%00.js"), "HTTP/1.1 400 Null byte in the path");
      assert.equal(await rawStatus(url, "/fifo.js"), "HTTP/1.1 404 Not Found");
      assert.equal(await rawStatus(url, "/loop.js"), "HTTP/1.1 404 Not Found");
      assert.match(await rawStatus(url, "/%ff%fe.js"), /^HTTP\/1\.1 404 /);
      assert.equal(await rawStatus(url, "/"), "HTTP/1.1 200 OK", "the server still answers");
    },
  );
});

test("a .gz that links outside the folder is never sent; the plain file is", async () => {
  const outside = fs.mkdtempSync(path.join(os.tmpdir(), "calventirasto-outside-"));
  try {
    fs.writeFileSync(path.join(outside, "secret.gz"), zlib.gzipSync("the secret outside the site"));
    await withOwnSite(
      (folder) => {
        fs.writeFileSync(path.join(folder, "page.js"), "// the page's own script");
        fs.symlinkSync(path.join(outside, "secret.gz"), path.join(folder, "page.js.gz"));
      },
      async (url) => {
        const answer = await fetch(new URL("page.js", url), { headers: { "Accept-Encoding": "gzip" } });
        assert.equal(answer.status, 200);
        assert.equal(answer.headers.get("content-encoding"), null);
        assert.equal(await answer.text(), "// the page's own script");
      },
    );
  } finally {
    fs.rmSync(outside, { recursive: true, force: true });
  }
});

test("a connection that sends nothing is closed by the server", { timeout: 30000 }, async () => {
  const { hostname, port } = new URL(session.server.url);
  const socket = net.connect(Number(port), hostname);
  const closed = await new Promise((resolve, reject) => {
    socket.on("error", reject);
    socket.on("close", () => resolve(true));
    socket.resume();
  });
  assert.equal(closed, true);
});
