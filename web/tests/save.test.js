// "Immagine" and "GIF": fetched only when pressed; the PNG is the snapshot tool's --window
// picture of the screen at the size the page shows it, and every frame of the GIF, decoded by
// Pillow (not the encoder), is the snapshot tool's PNG of the same key wait at that size.
const test = require("node:test");
const assert = require("node:assert/strict");
const { spawnSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { PNG } = require("pngjs");
const { ViewerPage } = require("./support/viewer_page");
const { root, snapshotTool, useServerAndBrowser } = require("./support/session");

const session = useServerAndBrowser();

function scratchFolder(t) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "calventirasto-save-"));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  return folder;
}

// The snapshot tool's PNGs of `keys` at a width x height window, RGBA, in order.
function snapshotPictures(folder, keys, width, height) {
  const out = path.join(folder, "snapshot");
  const run = spawnSync(snapshotTool, ["--keys", keys, "--out", out, "--window", `${width}x${height}`], { encoding: "utf8" });
  assert.equal(run.status, 0, run.stderr);
  return run.stdout.trim().split("\n").map((file) => PNG.sync.read(fs.readFileSync(file)));
}

// The GIF decoded by Pillow: its size, loop, and one RGB picture per 200 ms it shows, so that a
// frame the encoder lengthened because nothing changed counts as the screens it stands for.
function decodeGif(folder, file) {
  const raw = path.join(folder, "frames.rgb");
  const run = spawnSync("/usr/bin/python3", [path.join(root, "tests/gif_frames.py"), file, raw], { encoding: "utf8" });
  assert.equal(run.status, 0, run.stderr);
  const lines = run.stdout.trim().split("\n").map((line) => line.split(" "));
  const [width, height] = lines[0].slice(1).map(Number);
  const bytes = fs.readFileSync(raw);
  const screens = [];
  lines.slice(2).forEach((frame, i) => {
    const duration = Number(frame[5]);
    assert.equal(duration % 200, 0, `frame ${i} lasts ${duration} ms`);
    for (let n = 0; n < duration / 200; ++n) screens.push(bytes.subarray(i * width * height * 3, (i + 1) * width * height * 3));
  });
  return { width, height, loop: lines[1][1], screens };
}

const sameRgb = (rgb, png) => {
  for (let i = 0, j = 0; i < rgb.length; i += 3, j += 4)
    if (rgb[i] !== png.data[j] || rgb[i + 1] !== png.data[j + 1] || rgb[i + 2] !== png.data[j + 2]) return false;
  return true;
};

async function saved(viewer, button, folder, name) {
  const [download] = await Promise.all([viewer.page.waitForEvent("download"), viewer.page.click(button)]);
  const file = path.join(folder, name);
  await download.saveAs(file);
  return { file, suggested: download.suggestedFilename() };
}

async function openWatched(url, viewport) {
  const viewer = await ViewerPage.open(session.browser, url, { viewport });
  const fetched = [];
  viewer.page.on("request", (request) => fetched.push(path.basename(new URL(request.url()).pathname)));
  return { viewer, fetched };
}

test("GIF: fetched only when pressed; every frame is the snapshot tool's PNG of that key wait, at the size shown", async (t) => {
  const folder = scratchFolder(t);
  const { viewer, fetched } = await openWatched(session.server.url, { width: 1024, height: 768 });
  const keys = "R N V <Right> <Left> <Left> <Enter> I x x R";
  await viewer.pressAll(keys);
  assert.deepEqual(fetched.filter((name) => name === "save.js" || name === "saver.wasm"), []);
  const { file, suggested } = await saved(viewer, "#save-gif", folder, "session.gif");
  assert.match(suggested, /^calventirasto-\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d\.gif$/);
  assert.ok(fetched.includes("save.js") && fetched.includes("saver.wasm"));
  const { lastGif } = await viewer.progress();
  assert.equal(lastGif.width * 3, lastGif.height * 4);
  const gif = decodeGif(folder, file);
  assert.deepEqual([gif.width, gif.height, gif.loop], [lastGif.width, lastGif.height, "0"]);
  const expected = snapshotPictures(folder, keys, gif.width, gif.height);
  assert.equal(gif.screens.length, expected.length);
  assert.equal(lastGif.screens, expected.length);
  gif.screens.forEach((rgb, i) => assert.ok(sameRgb(rgb, expected[i]), `screen ${i}`));
  assert.deepEqual(viewer.errors, []);
  assert.deepEqual((await viewer.watched()).violations, [], "the Content-Security-Policy was kept");
  await viewer.close();
});

test("GIF of a link's session: the link's keys, then the visitor's", async (t) => {
  const folder = scratchFolder(t);
  const { viewer } = await openWatched(`${session.server.url}#keys=R%20N%20V%20%3CUp%3E`, { width: 800, height: 700 });
  await viewer.pressAll("<Enter> N");
  const { file } = await saved(viewer, "#save-gif", folder, "link.gif");
  const gif = decodeGif(folder, file);
  const expected = snapshotPictures(folder, "R N V <Up> <Enter> N", gif.width, gif.height);
  assert.equal(gif.screens.length, expected.length);
  gif.screens.forEach((rgb, i) => assert.ok(sameRgb(rgb, expected[i]), `screen ${i}`));
  await viewer.close();
});

test("Immagine: a 4:3 PNG of the screen at the size shown, the snapshot tool's picture of it", async (t) => {
  const folder = scratchFolder(t);
  for (const viewport of [{ width: 1024, height: 768 }, { width: 500, height: 900 }]) {
    const { viewer } = await openWatched(session.server.url, viewport);
    const keys = "R R N V <Up> <Up>";
    await viewer.pressAll(keys);
    const { file, suggested } = await saved(viewer, "#save-picture", folder, "screen.png");
    assert.match(suggested, /\.png$/);
    const png = PNG.sync.read(fs.readFileSync(file));
    assert.equal(png.width * 3, png.height * 4);
    const expected = snapshotPictures(folder, keys, png.width, png.height).at(-1);
    assert.ok(png.data.equals(expected.data), `${viewport.width}x${viewport.height}: ${png.width}x${png.height}`);
    assert.deepEqual(viewer.errors, []);
    await viewer.close();
  }
});
