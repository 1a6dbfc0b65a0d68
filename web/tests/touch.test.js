// A phone in portrait: the screen spans the width with the keys under it, taps alone reach the
// editor and back, and a swipe from the left edge leaves the page where it is.
const test = require("node:test");
const assert = require("node:assert/strict");
const { snapshotFrame } = require("./support/snapshot");
const { frameDifference } = require("./support/frames");
const { ViewerPage } = require("./support/viewer_page");
const { snapshotTool, useServerAndBrowser } = require("./support/session");

const session = useServerAndBrowser();
const phone = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 };

async function openPhone() {
  const context = await session.browser.newContext(phone);
  const viewer = await ViewerPage.open(context, session.server.url);
  return { context, viewer };
}

const keyLabels = { V: "V, punto di vista", "<Up>": "Su", "<Left>": "Sinistra", "<Enter>": "Invio", I: "I, informazioni", x: "Q, esci" };

test("taps alone reach the editor, turn the view and come back, as the keys would", async () => {
  const { context, viewer } = await openPhone();
  const tap = (word) => viewer.deliver(() => viewer.page.getByRole("button", { name: keyLabels[word], exact: true }).tap());
  for (const word of ["V", "<Up>", "<Up>", "<Left>"]) await tap(word);
  assert.equal(frameDifference(snapshotFrame(snapshotTool, "V <Up> <Up> <Left>"), await viewer.frame()), null);
  await tap("<Enter>");
  assert.equal(frameDifference(snapshotFrame(snapshotTool, "V <Up> <Up> <Left> <Enter>"), await viewer.frame()), null);
  assert.deepEqual(viewer.errors, []);
  await context.close();
});

test("every on-screen key is big enough for a finger, and all sit under the screen", async () => {
  const { context, viewer } = await openPhone();
  const boxes = await viewer.page.evaluate(() => [...document.querySelectorAll("#keys button")].map((b) => b.getBoundingClientRect().toJSON()));
  const screen = await viewer.page.locator("#screen").boundingBox();
  assert.equal(boxes.length, 11);
  for (const box of boxes) {
    assert.ok(box.width >= 44 && box.height >= 44, `a key of ${box.width}x${box.height}`);
    assert.ok(box.top >= screen.y + screen.height && box.bottom <= 844, "under the screen, on the page");
  }
  await context.close();
});

test("a swipe from the left edge, or across the screen, neither navigates, scrolls nor zooms", async () => {
  const { context, viewer } = await openPhone();
  const where = () => viewer.page.evaluate(() => [location.href, history.length, scrollX, scrollY, visualViewport.scale]);
  const before = await where();
  const cdp = await context.newCDPSession(viewer.page);
  const swipe = async (from, to) => {
    const point = (x, y) => [{ x, y, id: 1 }];
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point(...from) });
    for (let step = 1; step <= 10; ++step) {
      const x = from[0] + ((to[0] - from[0]) * step) / 10;
      const y = from[1] + ((to[1] - from[1]) * step) / 10;
      await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: point(x, y) });
    }
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  };
  await swipe([1, 150], [380, 160]);
  await swipe([200, 700], [200, 100]);
  await swipe([200, 100], [200, 800]);
  assert.deepEqual(await where(), before);
  assert.equal((await viewer.progress()).state, "running");
  assert.equal(frameDifference(snapshotFrame(snapshotTool, ""), await viewer.frame()), null);
  await context.close();
});

test("the screen stays crisp where it has 640 device pixels across, and is smoothed where it has fewer", async () => {
  for (const [deviceScaleFactor, expected] of [[3, "pixelated"], [1, "auto"]]) {
    const context = await session.browser.newContext({ ...phone, deviceScaleFactor });
    const viewer = await ViewerPage.open(context, session.server.url);
    const rendering = () => viewer.page.evaluate(() => getComputedStyle(document.getElementById("screen")).imageRendering);
    await viewer.page.waitForFunction((want) => getComputedStyle(document.getElementById("screen")).imageRendering === want, expected, { timeout: 5000 }).catch(() => {});
    assert.equal(await rendering(), expected, `at a device pixel ratio of ${deviceScaleFactor}`);
    await context.close();
  }
});
