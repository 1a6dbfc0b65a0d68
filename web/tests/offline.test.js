// Without a server or a network: the page opened from disk says how to open it, the single-file
// build runs from disk, and after one visit the served page runs offline, Ricomincia included.
const test = require("node:test");
const assert = require("node:assert/strict");
const path = require("node:path");
const { pathToFileURL } = require("node:url");
const { snapshotFrame } = require("./support/snapshot");
const { frameDifference } = require("./support/frames");
const { ViewerPage, waitTimeoutMs } = require("./support/viewer_page");
const { site, snapshotTool, useServerAndBrowser } = require("./support/session");

const session = useServerAndBrowser();
const fileUrl = (name) => pathToFileURL(path.join(site, name)).href;

test("index.html opened from disk says how to open it instead of staying black", async () => {
  const viewer = await ViewerPage.open(session.browser, fileUrl("index.html"), { wait: false });
  await viewer.page.waitForFunction(() => window.calventirasto?.state === "failed", null, { timeout: waitTimeoutMs });
  const message = viewer.page.locator("#message");
  assert.equal(await message.isVisible(), true);
  assert.match(await message.textContent(), /Servire la cartella, ad esempio con web\/serve\.sh.*calventirasto\.html/);
  await viewer.close();
});

test("the single-file build runs from disk with no network: its first frame and keys equal the snapshot", async () => {
  const context = await session.browser.newContext({ offline: true });
  const requests = [];
  context.on("request", (request) => requests.push(request.url()));
  const viewer = await ViewerPage.open(context, fileUrl("calventirasto.html"));
  assert.equal(frameDifference(snapshotFrame(snapshotTool, ""), await viewer.frame()), null);
  await viewer.pressAll("R R N V <Up> <Enter>");
  assert.equal(frameDifference(snapshotFrame(snapshotTool, "R R N V <Up> <Enter>"), await viewer.frame()), null);
  assert.deepEqual(requests.filter((url) => !url.startsWith("file:")), []);
  assert.deepEqual(viewer.errors, []);
  await context.close();
});

test("after one visit the page runs offline, and Ricomincia restarts it there", async () => {
  const context = await session.browser.newContext();
  const first = await ViewerPage.open(context, session.server.url);
  // The worker takes charge of the page once it has cached the files.
  await first.page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: waitTimeoutMs });
  await first.close();

  await context.setOffline(true);
  const viewer = await ViewerPage.open(context, `${session.server.url}#keys=R`);
  assert.equal(frameDifference(snapshotFrame(snapshotTool, "R"), await viewer.frame()), null);
  await viewer.page.evaluate(() => (window.samePage = true));
  await viewer.press("Q");
  await viewer.page.getByRole("button", { name: "Ricomincia" }).click();
  await viewer.waitForStart();
  assert.equal(await viewer.page.evaluate(() => window.samePage), true);
  assert.equal(frameDifference(snapshotFrame(snapshotTool, ""), await viewer.frame()), null);
  await viewer.pressAll("N");
  assert.equal(frameDifference(snapshotFrame(snapshotTool, "N"), await viewer.frame()), null);
  assert.deepEqual(viewer.errors, []);
  await context.close();
});

test("the page can be installed: a manifest with the icons it names", async () => {
  const viewer = await ViewerPage.open(session.browser, session.server.url);
  const manifestUrl = await viewer.page.evaluate(() => document.querySelector("link[rel=manifest]").href);
  const response = await viewer.page.request.get(manifestUrl);
  assert.equal(response.headers()["content-type"], "application/manifest+json");
  const manifest = await response.json();
  assert.equal(manifest.display, "standalone");
  assert.equal(manifest.start_url, "./");
  assert.deepEqual(manifest.icons.map((icon) => icon.sizes), ["192x192", "512x512"]);
  for (const icon of manifest.icons) {
    const image = await viewer.page.request.get(new URL(icon.src, manifestUrl).href);
    assert.equal(image.headers()["content-type"], "image/png");
    const body = await image.body();
    assert.equal(`${body.readUInt32BE(16)}x${body.readUInt32BE(20)}`, icon.sizes, "the PNG's own size");
  }
  await viewer.close();
});
