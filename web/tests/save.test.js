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
const { keyOptions } = require("./support/snapshot");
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
  fs.rmSync(out, { recursive: true, force: true });
  const run = spawnSync(snapshotTool, [...keyOptions(folder, keys), "--out", out, "--window", `${width}x${height}`], {
    encoding: "utf8",
  });
  assert.equal(run.status, 0, run.stderr);
  return run.stdout
    .trim()
    .split("\n")
    .map((file) => PNG.sync.read(fs.readFileSync(file)));
}

// The GIF decoded by Pillow: its size, loop, and one RGB picture per 200 ms it shows, so that a
// frame the encoder lengthened because nothing changed counts as the screens it stands for.
function decodeGif(folder, file) {
  const raw = path.join(folder, "frames.rgb");
  const run = spawnSync("/usr/bin/python3", [path.join(root, "tests/gif_frames.py"), file, raw], { encoding: "utf8" });
  assert.equal(run.status, 0, run.stderr);
  const lines = run.stdout
    .trim()
    .split("\n")
    .map((line) => line.split(" "));
  const [width, height] = lines[0].slice(1).map(Number);
  const bytes = fs.readFileSync(raw);
  const screens = [];
  lines.slice(2).forEach((frame, i) => {
    const duration = Number(frame[5]);
    assert.equal(duration % 200, 0, `frame ${i} lasts ${duration} ms`);
    for (let n = 0; n < duration / 200; ++n)
      screens.push(bytes.subarray(i * width * height * 3, (i + 1) * width * height * 3));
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
  assert.deepEqual(
    fetched.filter((name) => name === "save.js" || name === "saver.wasm"),
    [],
  );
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

// A GIF holds the last 300 screens of its session.
const maxGifScreens = 300;

// Each screen of the GIF is the snapshot tool's picture of the same key wait of `keys`.
function assertGifOf(folder, file, keys) {
  const gif = decodeGif(folder, file);
  const expected = snapshotPictures(folder, keys, gif.width, gif.height).slice(-maxGifScreens);
  assert.equal(gif.screens.length, expected.length, `the screens of '${keys}'`);
  gif.screens.forEach((rgb, i) => assert.ok(sameRgb(rgb, expected[i]), `screen ${i} of '${keys}'`));
}

// The link's script, then the keys pressed: what the GIF replays.
const linkSessions = [
  { link: "R%20N%20V%20%3CUp%3E", script: "R N V <Up>", pressed: "<Enter> N" },
  { link: "R%20%00%20N", script: "R \0 N", pressed: "R" }, // a NUL alone is a key of its own
  { link: "R%00N", script: "", pressed: "N" }, // refused: no part of the session
];

for (const { link, script, pressed } of linkSessions) {
  test(`GIF of the session of the link #keys=${link}: the link's keys, then the visitor's`, async (t) => {
    const folder = scratchFolder(t);
    const { viewer } = await openWatched(`${session.server.url}#keys=${link}`, { width: 800, height: 700 });
    await viewer.pressAll(pressed);
    const { file } = await saved(viewer, "#save-gif", folder, "link.gif");
    assertGifOf(folder, file, `${script} ${pressed}`);
    await viewer.close();
  });
}

test("Ricomincia after a link that ends on Q starts a clean session: the address loses the link, the GIF holds only what came after", async (t) => {
  const folder = scratchFolder(t);
  const viewer = await ViewerPage.open(session.browser, `${session.server.url}#keys=R%20N%20Q`, {
    viewport: { width: 800, height: 700 },
    wait: false,
  });
  await viewer.page.waitForFunction(() => window.calventirasto?.state === "ended");
  await viewer.page.evaluate(() => (window.samePage = true));
  await viewer.page.getByRole("button", { name: "Ricomincia" }).click();
  await viewer.waitForStart();
  assert.equal(await viewer.page.evaluate(() => location.href), session.server.url, "no #keys left to replay");
  assert.equal(await viewer.page.evaluate(() => window.samePage), true, "restarted in place");
  await viewer.pressAll("V <Up> <Enter>");
  const { file } = await saved(viewer, "#save-gif", folder, "restarted.gif");
  assertGifOf(folder, file, "V <Up> <Enter>");
  // Ended again, and restarted again: still only the keys since.
  await viewer.pressAll("Q");
  await viewer.page.getByRole("button", { name: "Ricomincia" }).click();
  await viewer.waitForStart();
  await viewer.pressAll("N");
  assertGifOf(folder, (await saved(viewer, "#save-gif", folder, "again.gif")).file, "N");
  // A reload starts the program anew, not on the link's end.
  await viewer.page.reload();
  await viewer.waitForStart();
  assert.equal((await viewer.progress()).state, "running");
  await viewer.close();
});

// The suggested names carry the local date and time to the second, each field in its place and
// padded: at a time zone off UTC by a half hour, so that neither the hours nor the minutes
// could come from UTC.
const namedAt = [
  { utc: "2027-01-01T21:34:05.250Z", local: "2027-01-02-03-04-05" },
  { utc: "2026-12-31T18:29:59.999Z", local: "2026-12-31-23-59-59" },
  { utc: "2030-10-09T18:40:08Z", local: "2030-10-10-00-10-08" },
];

test("the saved files are named after the local date and time they were saved at", async (t) => {
  const folder = scratchFolder(t);
  const context = await session.browser.newContext({
    timezoneId: "Asia/Kolkata",
    viewport: { width: 800, height: 700 },
  });
  t.after(() => context.close());
  const viewer = await ViewerPage.open(context, session.server.url);
  await viewer.pressAll("R");
  for (const { utc, local } of namedAt) {
    await viewer.page.clock.setFixedTime(new Date(utc));
    assert.equal((await saved(viewer, "#save-gif", folder, "named.gif")).suggested, `calventirasto-${local}.gif`);
    assert.equal((await saved(viewer, "#save-picture", folder, "named.png")).suggested, `calventirasto-${local}.png`);
  }
});

test("GIF is made off the page's thread: the page takes keys meanwhile, and the status shows how far it has got", async (t) => {
  const folder = scratchFolder(t);
  // The largest GIF, 1600x1200, of a session of 301 screens, of which it keeps the last 300.
  const context = await session.browser.newContext({ viewport: { width: 1024, height: 768 }, deviceScaleFactor: 2 });
  t.after(() => context.close());
  const viewer = await ViewerPage.open(context, session.server.url);
  await viewer.page.evaluate(() => {
    window.statusTexts = [];
    const status = document.getElementById("share-status");
    new MutationObserver(() => window.statusTexts.push(status.textContent)).observe(status, {
      childList: true,
      characterData: true,
      subtree: true,
    });
  });
  const keys = "R N ".repeat(150).trim();
  await viewer.pressAll(keys);
  const download = viewer.page.waitForEvent("download");
  await viewer.page.click("#save-gif");
  await viewer.page.waitForFunction(() =>
    /^Preparazione della GIF… [1-9]\d?%$/.test(document.getElementById("share-status").textContent),
  );
  // The key is taken while the GIF is still being made.
  await viewer.press("V");
  const during = await viewer.page.evaluate(() => document.getElementById("share-status").textContent);
  assert.match(during, /^Preparazione della GIF… \d+%$/, "the page took a key while the GIF was made");
  const file = path.join(folder, "long.gif");
  await (await download).saveAs(file);
  const shown = await viewer.page.evaluate(() => window.statusTexts);
  const percents = shown
    .filter((text) => text.startsWith("Preparazione della GIF… "))
    .map((text) => Number(text.match(/(\d+)%$/)[1]));
  assert.ok(percents.length >= 10, `progress shown ${percents.length} times`);
  assert.deepEqual(
    percents,
    [...percents].sort((a, b) => a - b),
    "the progress only grows",
  );
  assert.equal(shown.at(-1), `Salvato: ${(await download).suggestedFilename()}`);
  const { lastGif } = await viewer.progress();
  assert.deepEqual([lastGif.width, lastGif.height, lastGif.screens], [1600, 1200, 300]);
  assertGifOf(folder, file, keys);
});

test("Immagine: a 4:3 PNG of the screen at the size shown, the snapshot tool's picture of it", async (t) => {
  const folder = scratchFolder(t);
  for (const viewport of [
    { width: 1024, height: 768 },
    { width: 500, height: 900 },
  ]) {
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
