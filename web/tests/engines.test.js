// The page in each browser engine (Chromium, Firefox ESR, WebKitGTK), every test written once:
// the canvas's backing store has exactly the device pixels it covers and holds the snapshot
// tool's --window picture of the same keys at that size, which the engine shows as it is; keys,
// on-screen controls, links, the framed page, saving, offline, and the layout at 400 % zoom with
// scrollbars that take room.
const test = require("node:test");
const assert = require("node:assert/strict");
const { spawnSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { PNG } = require("pngjs");
const { engineNames, framingPage, launchEngine } = require("./support/engines");
const {
  canvasPicture,
  deliver,
  keepDownloads,
  nextDownload,
  pressAll,
  progress,
  waitForStart,
} = require("./support/engine_viewer");
const { frameDifference, programScreen } = require("./support/frames");
const { snapshotFrame } = require("./support/snapshot");
const { recordingProxy } = require("./support/recording_proxy");
const { serveFolder } = require("./support/static_server");
const { site, snapshotTool } = require("./support/session");

function scratchFolder(t) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "calventirasto-engines-"));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  return folder;
}

// What the page shows, checked three ways: the canvas's backing store is the device pixels its
// box covers, on whole device pixels; it holds the snapshot tool's picture of `keys` at that
// size; and the engine's own screenshot of the box is that picture, pixel for pixel.
async function assertShowsSnapshot(tab, keys) {
  await tab.evaluate(() => document.getElementById("screen").scrollIntoView({ block: "nearest", inline: "nearest" }));
  const picture = await canvasPicture(tab);
  const { box, ratio } = picture;
  assert.equal(
    picture.width,
    Math.round(box.width * ratio),
    `backing store ${picture.width} wide for ${box.width} CSS px at ${ratio}`,
  );
  assert.equal(
    picture.height,
    Math.round(box.height * ratio),
    `backing store ${picture.height} high for ${box.height} CSS px at ${ratio}`,
  );
  for (const at of [box.x, box.y, box.width, box.height])
    assert.ok(
      Math.abs(at * ratio - Math.round(at * ratio)) < 0.05,
      `${JSON.stringify(box)} at ${ratio} is on whole device pixels`,
    );
  const expected = snapshotFrame(snapshotTool, keys, { window: [picture.width, picture.height] });
  const differences = {
    screen: frameDifference(snapshotFrame(snapshotTool, keys), await programScreen(tab)),
    canvas: frameDifference(expected, picture),
    shown: frameDifference(expected, await tab.shown(box, expected)),
  };
  assert.deepEqual(
    differences,
    { screen: null, canvas: null, shown: null },
    `the program's screen, the canvas at ${picture.width}x${picture.height} and what the engine shows of it`,
  );
  return picture;
}

// Sizes and device-pixel ratios people view the page at.
const views = [
  { name: "a 1024x768 window", width: 1024, height: 768, ratio: 1, keys: "R R N" },
  { name: "a 360x640 phone at ratio 2", width: 360, height: 640, ratio: 2, keys: "V <Up> <Left>" },
  { name: "a 800x600 window at ratio 1.25", width: 800, height: 600, ratio: 1.25, keys: "I" },
  { name: "a 500x400 window, the picture narrower than the screen", width: 500, height: 400, ratio: 1, keys: "N" },
];

for (const name of engineNames) {
  test.describe(name, () => {
    let engine = null;
    let server = null;
    test.before(async () => {
      server = await serveFolder(site);
      engine = await launchEngine(name);
    });
    test.after(async () => {
      await engine?.close();
      await server?.close();
    });

    async function openViewer(t, view = {}, url = server.url) {
      const tab = await engine.open(url, view);
      t.after(() => tab.close());
      await waitForStart(tab);
      if (tab.framed) await tab.click("#screen"); // a frame takes keys once clicked into
      return tab;
    }

    for (const view of views) {
      test(`in ${view.name} the canvas shows the snapshot's picture at its device pixels`, async (t) => {
        if (!engine.ratios(view.ratio)) return t.skip(`${name} here takes only whole ratios`);
        const tab = await openViewer(t, view);
        await assertShowsSnapshot(tab, "");
        await pressAll(tab, view.keys);
        await assertShowsSnapshot(tab, view.keys);
        assert.deepEqual(tab.errors, []);
      });
    }

    test("framed at 800x480 by a course page, the page shows the snapshot's picture and takes keys once clicked", async (t) => {
      const tab = await engine.open(await framingPage(server.url, { width: 800, height: 480 }), {
        width: 1024,
        height: 768,
      });
      t.after(() => tab.close());
      await tab.enterFrame();
      await waitForStart(tab);
      assert.equal(await tab.evaluate(() => document.hasFocus()), false, "no focus taken on load");
      await assertShowsSnapshot(tab, "");
      await tab.click("#screen");
      await pressAll(tab, "R N");
      await assertShowsSnapshot(tab, "R N");
    });

    test("a resize draws the picture again at the new size", async (t) => {
      // The frame a course page gives the viewer changes size: the frame's viewport resizes in
      // every engine alike, with no window manager's part in it.
      const tab = await engine.open(await framingPage(server.url, { width: 800, height: 600 }), {
        width: 1024,
        height: 768,
      });
      t.after(() => tab.close());
      await tab.enterFrame();
      await waitForStart(tab);
      await tab.click("#screen");
      await pressAll(tab, "R");
      const before = await canvasPicture(tab);
      await tab.evaluate(() => parent.postMessage({ width: 560, height: 420 }, "*"));
      await tab.waitFor(
        (width) => innerWidth === 560 && document.getElementById("screen").width !== width,
        before.width,
        "the canvas resized",
      );
      const after = await assertShowsSnapshot(tab, "R");
      assert.ok(after.width < before.width, `${after.width} after ${before.width}`);
    });

    test("a change of device-pixel ratio draws the picture again at the new device pixels", async (t) => {
      if (!engine.changesRatio) return t.skip(`${name} here cannot change the ratio of an open page`);
      const tab = await openViewer(t, { width: 800, height: 600 });
      await pressAll(tab, "N");
      const before = await canvasPicture(tab);
      await tab.resize({ width: 800, height: 600, ratio: 2 });
      await tab.waitFor(() => devicePixelRatio === 2, null, "the new ratio");
      await tab.waitFor(
        (width) => document.getElementById("screen").width !== width,
        before.width,
        "the canvas at the new ratio",
      );
      const after = await assertShowsSnapshot(tab, "N");
      assert.ok(Math.abs(after.width - 2 * before.width) <= 2, `${after.width} at 2 after ${before.width} at 1`);
    });

    test("the on-screen keys drive the program as the keyboard does", async (t) => {
      const tab = await openViewer(t);
      for (const key of ["R", "V", "ArrowUp", "ArrowUp", "ArrowRight", "Enter", "N"])
        await deliver(tab, () => tab.click(`#keys button[data-key="${key}"]`));
      await assertShowsSnapshot(tab, "R V <Up> <Up> <Right> <Enter> N");
    });

    test("a link replays its keys, and a new hash starts again on its view", async (t) => {
      const tab = await openViewer(t, {}, `${server.url}#keys=R%20R%20N%20V%20%3CUp%3E%20%3CEnter%3E`);
      await assertShowsSnapshot(tab, "R R N V <Up> <Enter>");
      await tab.evaluate(() => {
        window.oldPage = true;
        location.hash = "#keys=I%20x";
      });
      await tab.waitFor(
        () => window.oldPage === undefined && window.calventirasto?.state === "running",
        null,
        "the new hash's page",
      );
      await assertShowsSnapshot(tab, "I x");
    });

    test("Q ends the program, Ricomincia starts it again in place", async (t) => {
      const tab = await openViewer(t);
      await pressAll(tab, "N Q");
      assert.equal((await progress(tab)).state, "ended");
      await tab.click("#restart");
      await waitForStart(tab);
      await pressAll(tab, "R");
      await assertShowsSnapshot(tab, "R");
    });

    test("Immagine saves the picture shown, at its device pixels, and GIF the session, as the snapshot tool makes them", async (t) => {
      const folder = scratchFolder(t);
      const tab = await openViewer(t, { width: 900, height: 700, ratio: engine.ratios(1.5) ? 1.5 : 2 });
      await keepDownloads(tab);
      const keys = "R V <Left> <Enter>";
      await pressAll(tab, keys);
      const shown = await canvasPicture(tab);
      await tab.click("#save-picture");
      const png = await nextDownload(tab, 1);
      assert.match(png.name, /^calventirasto-\d{4}-\d{2}-\d{2}-\d{2}-\d{2}-\d{2}\.png$/);
      const saved = PNG.sync.read(png.bytes);
      assert.equal(frameDifference(shown, { width: saved.width, height: saved.height, rgba: saved.data }), null);

      await tab.click("#save-gif");
      const gif = await nextDownload(tab, 2);
      assert.match(gif.name, /\.gif$/);
      const { width, height } = await tab.evaluate(() => window.calventirasto.lastGif);
      assert.deepEqual([width, height], [shown.width, shown.height], "the GIF is made at the size shown");
      const file = path.join(folder, "session.gif");
      const run = spawnSync(snapshotTool, ["--keys", keys, "--gif", file, "--window", `${width}x${height}`], {
        encoding: "utf8",
      });
      assert.ok(run.status === 0 || run.status === 3, run.stderr);
      assert.ok(fs.readFileSync(file).equals(gif.bytes), "the page's GIF has the snapshot tool's bytes");
    });

    test("after one visit the page runs with its server gone", async (t) => {
      const ownServer = await serveFolder(site);
      let closed = false;
      t.after(() => closed || ownServer.close());
      const tab = await openViewer(t, {}, ownServer.url);
      await tab.waitFor(() => navigator.serviceWorker.controller !== null, null, "the service worker in charge");
      await ownServer.close();
      closed = true;
      // Through another page, so that the link is a new load and not the open page's hash change
      // (which reloads it while the checks below already run).
      await tab.goto("about:blank");
      await tab.goto(`${ownServer.url}#keys=R`);
      await waitForStart(tab);
      await assertShowsSnapshot(tab, "R");
    });

    test("a first visit downloads each file once, the service worker's copies included", async (t) => {
      const bodiesOf = (requests) => {
        const bodies = new Map();
        for (const { path: file, status, bytes } of requests)
          if (status === 200 && bytes > 0) bodies.set(file, [...(bodies.get(file) ?? []), bytes]);
        return bodies;
      };
      const proxy = await recordingProxy(server.url);
      t.after(() => proxy.close());
      // WebDriver's WebKitGTK session is ephemeral, with no HTTP cache, as no user's browser is:
      // the visit is made in a WebKitGTK view that keeps one, as a user's does.
      let leftCaches;
      if (engine.visitAsUser) leftCaches = await engine.visitAsUser(proxy.url);
      else {
        const tab = await openViewer(t, {}, proxy.url);
        await tab.waitFor(() => navigator.serviceWorker.controller !== null, null, "the service worker in charge");
        leftCaches = await tab.evaluate(async () =>
          (await caches.keys()).filter((name) => !name.startsWith("calventirasto-")),
        );
      }
      // What the page handed the worker is gone once the worker is in charge: a later build's
      // install can never take it.
      assert.deepEqual(leftCaches, []);
      const bodies = bodiesOf(proxy.requests);
      const twice = [...bodies]
        .filter(([, sizes]) => sizes.length > 1)
        .map(([file, sizes]) => `${file}: ${sizes.join(" + ")} B`);
      assert.deepEqual(twice, [], "no file's body came twice");
      for (const file of ["/", "/calventirasto.js", "/calventirasto.wasm", "/sw.js"])
        assert.ok(bodies.has(file), `${file} was downloaded`);
      const total = [...bodies.values()].flat().reduce((sum, bytes) => sum + bytes, 0);
      console.log(`${name}: a first visit downloads ${total} B in ${bodies.size} files`);
      if (!engine.visitAsUser) return;
      // Without any HTTP cache (the automation session, a private window), the worker still takes
      // the WebAssembly the page fetched rather than downloading it a third time.
      const cacheless = await recordingProxy(server.url);
      t.after(() => cacheless.close());
      const tab = await openViewer(t, {}, cacheless.url);
      await tab.waitFor(() => navigator.serviceWorker.controller !== null, null, "the service worker in charge");
      const wasm = bodiesOf(cacheless.requests).get("/calventirasto.wasm") ?? [];
      assert.ok(wasm.length <= 2, `the WebAssembly came ${wasm.length} times with no HTTP cache`);
    });

    test("at 400 % zoom (320x200 CSS px) with real scrollbars every control is whole and reachable, the whole picture in view", async (t) => {
      if (!engine.ratios(4)) return t.skip(`${name} here takes only whole ratios`);
      const tab = await openViewer(t, { width: 320, height: 200, ratio: 4 });
      const layout = await tab.evaluate(() => {
        const root = document.documentElement;
        const view = () => ({ width: root.clientWidth, height: root.clientHeight });
        const inView = (element) => {
          element.scrollIntoView({ block: "nearest", inline: "nearest" });
          const r = element.getBoundingClientRect();
          const v = view();
          return (
            r.width > 0 &&
            r.height > 0 &&
            r.left >= -0.5 &&
            r.top >= -0.5 &&
            r.right <= v.width + 0.5 &&
            r.bottom <= v.height + 0.5
          );
        };
        const controls = [...document.querySelectorAll("button, #screen")].filter(
          (element) => element.offsetParent !== null && !element.closest("[hidden]"),
        );
        const hiddenFromView = controls
          .filter((element) => !inView(element))
          .map((element) => element.id || element.getAttribute("aria-label") || element.textContent);
        const screen = document.getElementById("screen").getBoundingClientRect();
        return {
          scrollbars: innerWidth - root.clientWidth > 0 || innerHeight - root.clientHeight > 0,
          overflows: root.scrollWidth > root.clientWidth || root.scrollHeight > root.clientHeight,
          hiddenFromView,
          controls: controls.length,
          screen: { width: screen.width, height: screen.height },
        };
      });
      assert.ok(layout.controls >= 14, `${layout.controls} controls`);
      assert.deepEqual(layout.hiddenFromView, [], "every control can be scrolled wholly into view");
      if (layout.overflows) assert.equal(layout.scrollbars, true, "the scrollbars take room");
      assert.ok(
        Math.abs(layout.screen.height - (layout.screen.width * 3) / 4) <= 1,
        `the picture ${layout.screen.width}x${layout.screen.height} is 4:3`,
      );
      await assertShowsSnapshot(tab, "");
    });
  });
}
