// The web page in headless Chromium: every screen it shows must equal, pixel for pixel, the
// snapshot tool's picture after the same keys; and the page itself must behave as a page.
const test = require("node:test");
const assert = require("node:assert/strict");
const { spawnSync } = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const { serveFolder } = require("./support/static_server");
const { snapshotFrame } = require("./support/snapshot");
const { frameDifference } = require("./support/frames");
const { launchBrowser, ViewerPage } = require("./support/viewer_page");

const root = path.resolve(__dirname, "../..");
const site = path.resolve(process.env.CALVENTIRASTO_SITE ?? path.join(root, "build-web/site"));
const snapshotTool = process.env.CALVENTIRASTO_SNAPSHOT ?? path.join(root, "build-web/host/tools/snapshot/calventirasto-snapshot");

let server;
let browser;
const firstFrameTimes = [];

test.before(async () => {
  server = await serveFolder(site);
  browser = await launchBrowser();
});

test.after(async () => {
  await browser?.close();
  await server?.close();
  reportFigures();
});

async function openViewer(viewport) {
  const viewer = await ViewerPage.open(browser, server.url, viewport);
  firstFrameTimes.push((await viewer.progress()).firstFrameMs);
  return viewer;
}

const screens = [
  { name: "the first frame", keys: "" },
  { name: "R: the axes", keys: "R" },
  { name: "R R: axes and connecting lines", keys: "R R" },
  { name: "N: the names", keys: "N" },
  { name: "V: the viewpoint editor", keys: "V" },
  { name: "V turned: the editor's axes moved", keys: "V <Up> <Up> <Left>" },
  { name: "V turned and Enter: the new view", keys: "V <Up> <Up> <Left> <Enter>" },
  { name: "I: the help page", keys: "I" },
  { name: "I x: the diagram", keys: "I x" },
  { name: "Q: the program's end", keys: "Q" },
];

for (const screen of screens) {
  test(`${screen.name} ('${screen.keys}') equals the snapshot`, async () => {
    const expected = snapshotFrame(snapshotTool, screen.keys);
    const viewer = await openViewer();
    await viewer.pressAll(screen.keys);
    assert.equal(frameDifference(expected, await viewer.frame()), null);
    const progress = await viewer.progress();
    assert.equal(progress.state, expected.ended ? "ended" : "running");
    assert.deepEqual(viewer.errors, []);
    await viewer.close();
  });
}

test("the comparison tells two screens apart", async () => {
  const viewer = await openViewer();
  assert.notEqual(frameDifference(snapshotFrame(snapshotTool, "R"), await viewer.frame()), null);
  await viewer.close();
});

test("Q says the program has ended, and Ricomincia starts it again", async () => {
  const viewer = await openViewer();
  await viewer.press("Q");
  const end = viewer.page.locator("#end");
  assert.equal(await end.isVisible(), true);
  assert.equal(await viewer.page.locator("#end-message").textContent(), "Programma terminato");
  assert.equal((await viewer.progress()).exitStatus, 0);

  await Promise.all([viewer.page.waitForEvent("load"), viewer.page.getByRole("button", { name: "Ricomincia" }).click()]);
  await viewer.waitForStart();
  assert.equal(await end.isVisible(), false);
  assert.equal(frameDifference(snapshotFrame(snapshotTool, ""), await viewer.frame()), null);
  await viewer.close();
});

test("the page is titled, Italian, and its canvas has the keyboard from the start", async () => {
  const viewer = await openViewer();
  const page = await viewer.page.evaluate(() => ({
    title: document.title,
    lang: document.documentElement.lang,
    focused: document.activeElement.id,
    rendering: getComputedStyle(document.getElementById("screen")).imageRendering,
  }));
  assert.deepEqual(page, { title: "CALVENTIRASTO", lang: "it", focused: "screen", rendering: "pixelated" });
  await viewer.close();
});

// The largest 4:3 box that fits, centred.
const layouts = [
  { viewport: { width: 1000, height: 600 }, box: { x: 100, y: 0, width: 800, height: 600 } },
  { viewport: { width: 800, height: 1000 }, box: { x: 0, y: 200, width: 800, height: 600 } },
  { viewport: { width: 640, height: 480 }, box: { x: 0, y: 0, width: 640, height: 480 } },
];

for (const { viewport, box } of layouts) {
  test(`in a ${viewport.width}x${viewport.height} window the screen fills ${box.width}x${box.height} at (${box.x}, ${box.y})`, async () => {
    const viewer = await openViewer(viewport);
    const shown = await viewer.page.locator("#screen").boundingBox();
    for (const side of ["x", "y", "width", "height"]) assert.ok(Math.abs(shown[side] - box[side]) < 1, `${side} is ${shown[side]}`);
    const overflow = await viewer.page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.scrollHeight]);
    assert.deepEqual(overflow, [viewport.width, viewport.height]);
    await viewer.close();
  });
}

test("keys the program takes do nothing else on the page: no scrolling, Tab stays on the canvas", async () => {
  const viewer = await openViewer();
  await viewer.page.evaluate(() => {
    window.notPrevented = [];
    window.addEventListener("keydown", (event) => event.defaultPrevented || window.notPrevented.push(event.key));
  });
  await viewer.pressAll("V <Up> <Down> <Left> <Right> <Tab> <Enter>");
  assert.deepEqual(await viewer.page.evaluate(() => window.notPrevented), []);
  assert.equal(await viewer.page.evaluate(() => document.activeElement.id), "screen");
  await viewer.close();
});

test("a key the menu ignores leaves the screen as it was, presented once", async () => {
  const viewer = await openViewer();
  const before = await viewer.frame();
  await viewer.press("x");
  assert.equal(frameDifference(before, await viewer.frame()), null);
  assert.equal((await viewer.progress()).framesShown, 1);
  await viewer.close();
});

// Measured, not asserted: what a visitor downloads, and how soon the first frame shows.
function reportFigures() {
  const files = ["index.html", "calventirasto.js", "calventirasto.wasm"];
  const sizes = files.map((file) => {
    const full = path.join(site, file);
    const gzipped = spawnSync("gzip", ["-9c", full]).stdout.length;
    return { file, bytes: fs.statSync(full).size, gzipped };
  });
  const total = sizes.reduce((sum, s) => sum + s.gzipped, 0);
  console.log(`page size, gzip -9: ${sizes.map((s) => `${s.file} ${s.bytes} B -> ${s.gzipped} B`).join(", ")}; total ${(total / 1024).toFixed(1)} KiB`);
  const times = firstFrameTimes.filter((t) => t !== null).sort((a, b) => a - b);
  if (times.length > 0) {
    const median = times[Math.floor(times.length / 2)];
    console.log(`first frame after navigation start: median ${median.toFixed(0)} ms, min ${times[0].toFixed(0)} ms, max ${times.at(-1).toFixed(0)} ms over ${times.length} loads`);
  }
}
