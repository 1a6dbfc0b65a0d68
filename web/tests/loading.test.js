// Loading that does not give up: a host that calls the WebAssembly application/octet-stream,
// the script and the WebAssembly asked for together, one download of each file on a first visit
// (the offline copy revalidates what the page just fetched), and a new build announced on the
// page as soon as it has taken charge.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const { snapshotFrame } = require("./support/snapshot");
const { frameDifference } = require("./support/frames");
const { serveFolder } = require("./support/static_server");
const { ViewerPage, waitTimeoutMs } = require("./support/viewer_page");
const { site, snapshotTool, useServerAndBrowser } = require("./support/session");

const session = useServerAndBrowser();

test("a host that sends the WebAssembly as application/octet-stream still runs the program", async () => {
  const context = await session.browser.newContext({ serviceWorkers: "block" });
  await context.route("**/calventirasto.wasm", async (route) => {
    const response = await route.fetch();
    const headers = { ...response.headers(), "content-type": "application/octet-stream" };
    delete headers["content-encoding"];
    delete headers["content-length"];
    await route.fulfill({ status: 200, headers, body: await response.body() });
  });
  const viewer = await ViewerPage.open(context, session.server.url);
  await viewer.pressAll("R N");
  assert.equal(frameDifference(snapshotFrame(snapshotTool, "R N"), await viewer.frame()), null);
  assert.deepEqual(viewer.errors, []);
  await context.close();
});

test("the WebAssembly is asked for before the script has arrived", async () => {
  const context = await session.browser.newContext({ serviceWorkers: "block" });
  let wasmAsked;
  const asked = new Promise((resolve) => (wasmAsked = resolve));
  context.on("request", (request) => request.url().endsWith("/calventirasto.wasm") && wasmAsked());
  // The script is held until the WebAssembly is asked for: one after the other, it never comes.
  await context.route("**/calventirasto.js", async (route) => {
    await asked;
    await route.continue();
  });
  const viewer = await ViewerPage.open(context, session.server.url);
  assert.equal(frameDifference(snapshotFrame(snapshotTool, ""), await viewer.frame()), null);
  await context.close();
});

// The served folder behind a counting proxy: which paths were sent whole (200) and how often.
async function countingProxy(target) {
  const counts = {};
  const proxy = http.createServer((request, response) => {
    const upstream = http.request(
      new URL(request.url, target),
      { method: request.method, headers: request.headers },
      (answer) => {
        if (answer.statusCode === 200) counts[request.url] = (counts[request.url] ?? 0) + 1;
        response.writeHead(answer.statusCode, answer.headers);
        answer.pipe(response);
      },
    );
    request.pipe(upstream);
  });
  await new Promise((resolve) => proxy.listen(0, "127.0.0.1", resolve));
  return {
    url: `http://127.0.0.1:${proxy.address().port}/`,
    counts,
    close: () => new Promise((resolve) => proxy.close(resolve)),
  };
}

test("a first visit downloads each file once, the offline copy included", async () => {
  const proxy = await countingProxy(session.server.url);
  const context = await session.browser.newContext();
  const viewer = await ViewerPage.open(context, proxy.url);
  await viewer.page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {
    timeout: waitTimeoutMs,
  });
  await context.close();
  await proxy.close();
  const twice = Object.entries(proxy.counts).filter(([, count]) => count > 1);
  assert.deepEqual(twice, [], JSON.stringify(proxy.counts));
  for (const name of ["/", "/calventirasto.js", "/calventirasto.wasm", "/sw.js"])
    assert.equal(proxy.counts[name], 1, `${name}: ${JSON.stringify(proxy.counts)}`);
});

test("a new build is announced on the page once it has taken charge", async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "calventirasto-site-"));
  let server;
  const context = await session.browser.newContext();
  try {
    fs.cpSync(site, folder, { recursive: true });
    server = await serveFolder(folder);
    const first = await ViewerPage.open(context, server.url);
    await first.page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {
      timeout: waitTimeoutMs,
    });
    assert.equal(await first.page.locator("#update").isVisible(), false);
    // The next build: another service worker, as build.sh names each build's cache.
    const worker = path.join(folder, "sw.js");
    fs.writeFileSync(worker, fs.readFileSync(worker, "utf8").replace(/calventirasto-[0-9a-f]+/, "calventirasto-next"));
    fs.rmSync(`${worker}.gz`);
    await first.page.reload();
    await first.page.locator("#update").waitFor({ state: "visible", timeout: waitTimeoutMs });
    assert.match(await first.page.locator("#update").textContent(), /^Nuova versione pronta/);
    await first.page.getByRole("button", { name: "Ricarica" }).click();
    await first.waitForStart();
    assert.deepEqual(await first.page.evaluate(() => caches.keys()), ["calventirasto-next"]);
    // Nothing was saved: the new build fetches nothing of saving either.
    const keptForSaving = await first.page.evaluate(async () => {
      const cache = await caches.open("calventirasto-next");
      return (await cache.keys()).map((request) => new URL(request.url).pathname).filter((name) => /save/.test(name));
    });
    assert.deepEqual(keptForSaving, []);
  } finally {
    await context.close();
    await server?.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
