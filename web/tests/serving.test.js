// serve.py, what serve.sh runs: the right content types, gzip to browsers that take it, the
// strict Content-Security-Policy the page keeps; and what a visitor downloads stays small.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");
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
  for (const name of ["../page.js", "%2e%2e/serve.py", "missing.js", "index.html.gz"]) assert.equal((await get(name, "gzip")).status, 404, name);
});

test("the page itself (html, css, js, wasm) is under 50 KB gzipped", () => {
  const names = ["index.html", "calventirasto.css", "calventirasto.js", "calventirasto.wasm"];
  const sizes = names.map((name) => ({ name, bytes: fs.statSync(path.join(site, name)).size, gzipped: zlib.gzipSync(fs.readFileSync(path.join(site, name)), { level: 9 }).length }));
  const total = sizes.reduce((sum, s) => sum + s.gzipped, 0);
  const single = zlib.gzipSync(fs.readFileSync(path.join(site, "calventirasto.html")), { level: 9 }).length;
  console.log(`page size, gzip -9: ${sizes.map((s) => `${s.name} ${s.bytes} B -> ${s.gzipped} B`).join(", ")}; total ${total} B (${(total / 1024).toFixed(1)} KiB); calventirasto.html ${single} B`);
  assert.ok(total < 50000, `${total} bytes`);
});
