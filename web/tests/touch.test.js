// A phone in portrait: the screen spans the width with the keys under it, taps alone reach the
// editor and back, and a swipe from the left edge leaves the page where it is.
const test = require("node:test");
const assert = require("node:assert/strict");
const { snapshotFrame } = require("./support/snapshot");
const { frameDifference } = require("./support/frames");
const { ViewerPage, waitTimeoutMs } = require("./support/viewer_page");
const { snapshotTool, useServerAndBrowser } = require("./support/session");

const session = useServerAndBrowser();
const phone = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 };

async function openPhone() {
  const context = await session.browser.newContext(phone);
  const viewer = await ViewerPage.open(context, session.server.url);
  return { context, viewer };
}

const keyLabels = {
  V: "V, punto di vista",
  "<Up>": "Su",
  "<Left>": "Sinistra",
  "<Enter>": "Invio",
  I: "I, informazioni",
  x: "Q, esci",
};

test("taps alone reach the editor, turn the view and come back, as the keys would", async () => {
  const { context, viewer } = await openPhone();
  const tap = (word) =>
    viewer.deliver(() => viewer.page.getByRole("button", { name: keyLabels[word], exact: true }).tap());
  for (const word of ["V", "<Up>", "<Up>", "<Left>"]) await tap(word);
  assert.equal(frameDifference(snapshotFrame(snapshotTool, "V <Up> <Up> <Left>"), await viewer.frame()), null);
  await tap("<Enter>");
  assert.equal(frameDifference(snapshotFrame(snapshotTool, "V <Up> <Up> <Left> <Enter>"), await viewer.frame()), null);
  assert.deepEqual(viewer.errors, []);
  await context.close();
});

test("every on-screen key is big enough for a finger, and all sit under the screen", async () => {
  const { context, viewer } = await openPhone();
  const boxes = await viewer.page.evaluate(() =>
    [...document.querySelectorAll("#keys button")].map((b) => b.getBoundingClientRect().toJSON()),
  );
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
  const where = () =>
    viewer.page.evaluate(() => [location.href, history.length, scrollX, scrollY, visualViewport.scale]);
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

// The canvas as large as the room allows at 4:3, its size and place whole device pixels, and its
// backing store exactly the device pixels it covers (the program draws them, scaled by the
// picture scaler, so no engine resamples them).
const fits = [
  { viewport: { width: 1920, height: 1080 }, deviceScaleFactor: 1, across: 1428 },
  { viewport: { width: 900, height: 560 }, deviceScaleFactor: 1, across: 724 },
  { viewport: { width: 1000, height: 600 }, deviceScaleFactor: 1, across: 788 },
  { viewport: { width: 1000, height: 600 }, deviceScaleFactor: 1.25, across: 980 },
  { viewport: { width: 1366, height: 768 }, deviceScaleFactor: 1, across: 1012 },
  { viewport: { width: 390, height: 844 }, deviceScaleFactor: 1, across: 381 },
  { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, across: 1140 },
];

for (const { viewport, deviceScaleFactor, across } of fits) {
  test(`at ${viewport.width}x${viewport.height}, ${deviceScaleFactor} device pixels a pixel, the screen is ${across} device pixels across, its backing store those pixels, on whole device pixels`, async () => {
    const context = await session.browser.newContext({ viewport, deviceScaleFactor });
    const viewer = await ViewerPage.open(context, session.server.url);
    const placed = await viewer.page.evaluate(() => {
      const canvas = document.getElementById("screen");
      const box = canvas.getBoundingClientRect();
      return {
        box: [box.x, box.y, box.width, box.height].map((v) => v * devicePixelRatio),
        backing: [canvas.width, canvas.height],
      };
    });
    // Layout keeps 1/64 of a CSS pixel: within that of a whole device pixel.
    for (const value of placed.box)
      assert.ok(
        Math.abs(value - Math.round(value)) <= (deviceScaleFactor / 64) * 1.01,
        `${placed.box} in device pixels`,
      );
    assert.equal(Math.round(placed.box[2]), across);
    assert.equal(Math.round(placed.box[3]), Math.round((across * 3) / 4));
    assert.deepEqual(placed.backing, [across, Math.round((across * 3) / 4)]);
    await context.close();
  });
}

test("a held on-screen arrow repeats as a held key does, and stops when let go", async () => {
  const { context, viewer } = await openPhone();
  await viewer.deliver(() => viewer.page.getByRole("button", { name: "V, punto di vista" }).tap());
  const box = await viewer.page.getByRole("button", { name: "Su", exact: true }).boundingBox();
  const cdp = await context.newCDPSession(viewer.page);
  const finger = [{ x: box.x + box.width / 2, y: box.y + box.height / 2, id: 1 }];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: finger });
  // 18 steps of 5 degrees: a quarter turn, from one hold.
  await viewer.page.waitForFunction(() => window.calventirasto.keysSent >= 1 + 18, null, { timeout: 15000 });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  const sent = (await viewer.progress()).keysSent;
  await viewer.waitForKeysTaken(sent);
  const ups = sent - 1;
  assert.equal(
    frameDifference(snapshotFrame(snapshotTool, `V ${"<Up> ".repeat(ups)}`), await viewer.frame()),
    null,
    `${ups} steps`,
  );
  // Let go, it gives no more: a tap on another key is the next key.
  await viewer.deliver(() => viewer.page.getByRole("button", { name: "Invio" }).tap());
  assert.equal((await viewer.progress()).keysSent, sent + 1);
  await context.close();
});

// While the program cannot take keys yet, a held on-screen key gives its key once and waits:
// its repeats start only once the program has caught up, so none pile up behind a load or a
// link's replay. Each case opens a page that is not taking keys yet and says how to let it go on.
const notTakingYet = [
  {
    name: "while the page loads",
    link: "",
    async open(page, url) {
      let release;
      const held = new Promise((resolve) => (release = resolve));
      await page.route("**/calventirasto.wasm", async (route) => {
        await held;
        await route.continue();
      });
      await page.goto(url, { waitUntil: "domcontentloaded" });
      return release;
    },
  },
  {
    // 14,000 keys on a processor 20 times slower: seconds of replay, the hold well inside them.
    name: "while a link replays",
    link: "R N I x x v x ".repeat(2000).trim(),
    async open(page, url) {
      const cdp = await page.context().newCDPSession(page);
      await cdp.send("Emulation.setCPUThrottlingRate", { rate: 20 });
      await page.goto(url, { waitUntil: "domcontentloaded" });
      await page.waitForFunction(() => window.calventirasto?.framesShown > 0, null, { timeout: waitTimeoutMs });
      return () => cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
    },
  },
];

for (const { name, link, open } of notTakingYet) {
  test(`a held on-screen key gives one key ${name}, and repeats only once the program takes keys`, async () => {
    const context = await session.browser.newContext({ viewport: { width: 1024, height: 768 } });
    const page = await context.newPage();
    // The page's only timer is the held key's repeat: its turns, counted (a wait for a page
    // function polls by animation frames, never by setTimeout).
    await page.addInitScript(() => {
      window.repeatTurns = 0;
      const setTimer = window.setTimeout;
      window.setTimeout = (callback, ...rest) =>
        setTimer.call(window, (...args) => (++window.repeatTurns, callback(...args)), ...rest);
    });
    const letGo = await open(
      page,
      link === "" ? session.server.url : `${session.server.url}#keys=${encodeURIComponent(link)}`,
    );
    const viewer = new ViewerPage(page, true);
    const box = await page.locator("#keys .r").boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    // The repeat's timer has come round five times after its first pause: 750 ms held.
    await page.waitForFunction(() => window.repeatTurns >= 6, null, { timeout: waitTimeoutMs });
    assert.deepEqual(await viewer.progress().then((p) => [p.state, p.keysSent]), ["loading", 1], "one key, kept");
    await letGo();
    // Taken at last, the held key repeats again.
    await page.waitForFunction(() => window.calventirasto.keysSent >= 4, null, { timeout: waitTimeoutMs });
    await page.mouse.up();
    const sent = (await viewer.progress()).keysSent;
    await viewer.waitForKeysTaken(sent);
    assert.equal(
      frameDifference(snapshotFrame(snapshotTool, `${link} ${"R ".repeat(sent)}`), await viewer.frame()),
      null,
      `${sent} R's after the link`,
    );
    assert.deepEqual(viewer.errors, []);
    await context.close();
  });
}

test("on a phone the focus ring shows only once the keyboard is used", async () => {
  const { context, viewer } = await openPhone();
  const ring = () => viewer.page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle !== "none");
  await viewer.page.locator("#screen").tap();
  assert.equal(await viewer.page.evaluate(() => document.activeElement.id), "screen");
  assert.equal(await ring(), false, "no ring after a tap");
  await viewer.page.keyboard.press("Tab");
  assert.equal(await ring(), true, "a ring once Tab moved the focus");
  await context.close();
});

test("Schermo intero puts the page in full screen and back", async () => {
  const { context, viewer } = await openPhone();
  const control = viewer.page.getByRole("button", { name: "Schermo intero" });
  await control.tap();
  await viewer.page.waitForFunction(() => document.fullscreenElement === document.documentElement, null, {
    timeout: 15000,
  });
  await viewer.page.getByRole("button", { name: "Esci da schermo intero" }).tap();
  await viewer.page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: 15000 });
  assert.equal((await viewer.progress()).keysSent, 0);
  await context.close();
});

// Phones on their side with their bars, and a 1280x720 window zoomed to 400 % (320x180 CSS
// pixels, 4 device pixels each): the whole 4:3 screen in the window, and every control reachable.
const shortScreens = [
  { viewport: { width: 740, height: 300 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 },
  { viewport: { width: 667, height: 280 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 },
  { viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 },
  { viewport: { width: 320, height: 180 }, deviceScaleFactor: 4 },
];

for (const device of shortScreens) {
  const { width, height } = device.viewport;
  test(`at ${width}x${height} the whole screen shows and every control can be reached`, async () => {
    const context = await session.browser.newContext(device);
    const viewer = await ViewerPage.open(context, session.server.url);
    const screen = await viewer.page.locator("#screen").boundingBox();
    assert.ok(
      screen.x >= 0 &&
        screen.y >= 0 &&
        screen.x + screen.width <= width + 0.5 &&
        screen.y + screen.height <= height + 0.5,
      JSON.stringify(screen),
    );
    assert.ok(Math.abs(screen.height - (screen.width * 3) / 4) <= 0.51, "4:3");
    const controls = viewer.page.locator("#controls button:visible");
    const count = await controls.count();
    assert.ok(count >= 12, `${count} controls`);
    for (let i = 0; i < count; ++i) {
      const control = controls.nth(i);
      await control.scrollIntoViewIfNeeded();
      const reached = await control.evaluate((element) => {
        const box = element.getBoundingClientRect();
        const inWindow =
          box.top >= 0 && box.left >= 0 && box.bottom <= innerHeight + 0.5 && box.right <= innerWidth + 0.5;
        return (
          inWindow &&
          document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2)?.closest("button") === element
        );
      });
      assert.ok(
        reached,
        `${(await control.getAttribute("aria-label")) ?? (await control.textContent())} is out of reach`,
      );
    }
    await context.close();
  });
}
