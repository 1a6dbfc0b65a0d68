// Links to a view: #keys=... replays a key script at the start, the share control gives the
// link that brings the current view back exactly, and keys typed while the page loads are kept.
const test = require("node:test");
const assert = require("node:assert/strict");
const { snapshotFrame } = require("./support/snapshot");
const { frameDifference } = require("./support/frames");
const { ViewerPage } = require("./support/viewer_page");
const { snapshotTool, useServerAndBrowser } = require("./support/session");

const session = useServerAndBrowser();

test("#keys=R%20R%20N opens on the view those keys give", async () => {
  const viewer = await ViewerPage.open(session.browser, `${session.server.url}#keys=R%20R%20N`);
  assert.equal(frameDifference(snapshotFrame(snapshotTool, "R R N"), await viewer.frame()), null);
  assert.equal((await viewer.progress()).linkError, null);
  await viewer.close();
});

// The keys pressed, and the shortest script back to their view.
const views = [
  ["N V <Up> <Up> <Left> <Enter> R", "R N V <Up> <Up> <Left> <Enter>"],
  ["V <Down> <Down> <Down> <Right> <Right> <Enter> I x x R R", "R R V <Down> <Down> <Down> <Right> <Right> <Enter>"],
  ["V <Up> <Down> <Enter>", "V <Enter>"],
  ["R R R N N", ""],
];

for (const [keys, script] of views) {
  test(`the share link after '${keys}' brings back the same view`, async () => {
    const viewer = await ViewerPage.open(session.browser, session.server.url);
    await viewer.pressAll(keys);
    await viewer.page.getByRole("button", { name: "Link alla vista" }).click();
    await viewer.page.waitForFunction(() => document.getElementById("share-status").textContent !== "");
    const link = await viewer.page.evaluate(() => location.href);
    assert.equal(link, session.server.url + (script === "" ? "" : `#keys=${encodeURIComponent(script)}`));
    const shown = await viewer.frame();
    await viewer.close();

    const replayed = await ViewerPage.open(session.browser, link);
    const expected = snapshotFrame(snapshotTool, keys);
    assert.equal(frameDifference(expected, shown), null, "the page showed the snapshot's view");
    assert.equal(frameDifference(expected, await replayed.frame()), null, `${link} brings it back`);
    await replayed.close();
  });
}

test("a link whose keys cannot be read starts the program as usual and says why", async () => {
  const viewer = await ViewerPage.open(session.browser, `${session.server.url}#keys=R%20%3CNope%3E`);
  assert.equal(frameDifference(snapshotFrame(snapshotTool, ""), await viewer.frame()), null);
  const status = await viewer.page.locator("#share-status").textContent();
  assert.match(status, /^Collegamento non valido: .*Nope/);
  assert.deepEqual(viewer.errors, []);
  await viewer.pressAll("R");
  assert.equal(frameDifference(snapshotFrame(snapshotTool, "R"), await viewer.frame()), null);
  await viewer.close();
});

test("keys typed while the page loads are kept and given to the program in order", async () => {
  const page = await session.browser.newPage();
  let release;
  const held = new Promise((resolve) => (release = resolve));
  await page.route("**/calventirasto.wasm", async (route) => {
    await held;
    await route.continue();
  });
  await page.goto(session.server.url, { waitUntil: "domcontentloaded" });
  const viewer = new ViewerPage(page, true);
  assert.equal(await page.locator("#message").textContent(), "Caricamento…");
  assert.equal(await page.locator("#message").isVisible(), true);
  for (const key of ["R", "N", "V", "ArrowUp", "Enter"]) await page.keyboard.press(key);
  assert.deepEqual(await viewer.progress().then((p) => [p.state, p.keysSent, p.framesShown]), ["loading", 5, 0]);
  release();
  await viewer.waitForKeysTaken(5);
  assert.equal(frameDifference(snapshotFrame(snapshotTool, "R N V <Up> <Enter>"), await viewer.frame()), null);
  assert.equal(await page.locator("#message").isVisible(), false, "the loading text is gone");
  await page.context().close();
});

