// Without a server or a network: the page opened from disk says how to open it, the single-file
// build runs from disk, and after one visit the served page runs offline, Ricomincia included.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { pathToFileURL } = require("node:url");
const { serveFolder } = require("./support/static_server");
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
  assert.deepEqual(
    requests.filter((url) => !url.startsWith("file:")),
    [],
  );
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

// The saving files the page's cache holds, each with its text (save.js) or size.
const saverFiles = ["save.js", "saver_worker.js", "saver.wasm"];
function keptSaverFiles(page) {
  return page.evaluate(async (files) => {
    const names = await caches.keys();
    const cache = await caches.open(names[0]);
    const kept = {};
    for (const file of files) {
      const response = await cache.match(file);
      if (response)
        kept[file] = file.endsWith(".js") ? await response.text() : (await response.arrayBuffer()).byteLength;
    }
    return { names, kept };
  }, saverFiles);
}

async function savesBoth(viewer) {
  for (const [button, extension] of [
    ["#save-gif", "gif"],
    ["#save-picture", "png"],
  ]) {
    const [download] = await Promise.all([viewer.page.waitForEvent("download"), viewer.page.click(button)]);
    assert.match(download.suggestedFilename(), new RegExp(`\\.${extension}$`));
    assert.equal(await viewer.page.locator("#share-status").textContent(), `Salvato: ${download.suggestedFilename()}`);
  }
}

test("after saving once, saving works offline too, and a new build keeps its own saving files with the rest", async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "calventirasto-site-"));
  fs.cpSync(site, folder, { recursive: true });
  const server = await serveFolder(folder);
  const context = await session.browser.newContext();
  try {
    const first = await ViewerPage.open(context, server.url);
    await first.page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {
      timeout: waitTimeoutMs,
    });
    assert.deepEqual((await keptSaverFiles(first.page)).kept, {}, "nothing of saving before it is used");
    await first.pressAll("R N");
    await savesBoth(first);
    const kept = (await keptSaverFiles(first.page)).kept;
    assert.deepEqual(Object.keys(kept).sort(), [...saverFiles].sort(), "kept once used");
    assert.equal(kept["save.js"], fs.readFileSync(path.join(site, "save.js"), "utf8"));

    await context.setOffline(true);
    await first.page.reload();
    await first.waitForStart();
    await first.pressAll("V <Up> <Enter>");
    await savesBoth(first);
    await context.setOffline(false);

    // The next build, with a saving script of its own: its worker's cache holds that one.
    const worker = path.join(folder, "sw.js");
    fs.writeFileSync(worker, fs.readFileSync(worker, "utf8").replace(/calventirasto-[0-9a-f]+/, "calventirasto-next"));
    const nextSave = `${fs.readFileSync(path.join(folder, "save.js"), "utf8")}\n// the next build\n`;
    fs.writeFileSync(path.join(folder, "save.js"), nextSave);
    for (const file of ["sw.js", "save.js"]) fs.rmSync(path.join(folder, `${file}.gz`));
    await first.page.reload();
    await first.page.locator("#update").waitFor({ state: "visible", timeout: waitTimeoutMs });
    // The new worker takes charge as it activates, and has dropped the older cache once activated.
    await first.page.waitForFunction(() => navigator.serviceWorker.controller?.state === "activated", null, {
      timeout: waitTimeoutMs,
    });
    const next = await keptSaverFiles(first.page);
    assert.deepEqual(next.names, ["calventirasto-next"]);
    assert.deepEqual(Object.keys(next.kept).sort(), [...saverFiles].sort(), "fetched anew with the rest");
    assert.equal(next.kept["save.js"], nextSave);

    await context.setOffline(true);
    await first.page.reload();
    await first.waitForStart();
    await savesBoth(first);
    assert.deepEqual(first.errors, []);
  } finally {
    await context.close();
    await server.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});

test("the page can be installed: a manifest with the icons it names", async () => {
  const viewer = await ViewerPage.open(session.browser, session.server.url);
  const manifestUrl = await viewer.page.evaluate(() => document.querySelector("link[rel=manifest]").href);
  const response = await viewer.page.request.get(manifestUrl);
  assert.equal(response.headers()["content-type"], "application/manifest+json");
  const manifest = await response.json();
  assert.equal(manifest.display, "standalone");
  assert.equal(manifest.start_url, "./");
  assert.deepEqual(
    manifest.icons.map((icon) => icon.sizes),
    ["192x192", "512x512"],
  );
  for (const icon of manifest.icons) {
    const image = await viewer.page.request.get(new URL(icon.src, manifestUrl).href);
    assert.equal(image.headers()["content-type"], "image/png");
    const body = await image.body();
    assert.equal(`${body.readUInt32BE(16)}x${body.readUInt32BE(20)}`, icon.sizes, "the PNG's own size");
  }
  await viewer.close();
});
