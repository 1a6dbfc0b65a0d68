// The web page in headless Chromium: every screen it shows must equal, pixel for pixel, the
// snapshot tool's picture after the same keys; the page must behave as a page: it leaves the
// browser its keys, lets the focus move on, lays the screen out beside or above the on-screen
// keys, and says in text what the program's text layer shows.
const test = require("node:test");
const assert = require("node:assert/strict");
const { snapshotFrame } = require("./support/snapshot");
const { frameDifference } = require("./support/frames");
const { ViewerPage, keyScriptWords, pressedKey } = require("./support/viewer_page");
const { snapshotTool, useServerAndBrowser } = require("./support/session");

const session = useServerAndBrowser();
const firstFrameTimes = [];

test.after(() => {
  const times = firstFrameTimes.filter((t) => t !== null).sort((a, b) => a - b);
  if (times.length > 0) {
    const median = times[Math.floor(times.length / 2)];
    console.log(
      `first frame after navigation start: median ${median.toFixed(0)} ms, min ${times[0].toFixed(0)} ms, max ${times.at(-1).toFixed(0)} ms over ${times.length} loads`,
    );
  }
});

async function openViewer(viewport) {
  const viewer = await ViewerPage.open(session.browser, session.server.url, viewport ? { viewport } : {});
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
  {
    name: "a second visit to the editor from the turned view",
    keys: "V <Down> <Right> <Enter> V <Down> <Down> <Enter> n",
  },
  { name: "I: the help page", keys: "I" },
  { name: "I x: the diagram", keys: "I x" },
  { name: "I x x: back to the view", keys: "R I x x" },
  { name: "Q: the program's end", keys: "Q" },
];

for (const screen of screens) {
  test(`${screen.name} ('${screen.keys}') equals the snapshot`, async () => {
    const expected = snapshotFrame(snapshotTool, screen.keys);
    const viewer = await openViewer();
    await viewer.pressAll(screen.keys);
    assert.equal(frameDifference(expected, await viewer.frame()), null);
    assert.equal((await viewer.progress()).state, expected.ended ? "ended" : "running");
    assert.deepEqual(viewer.errors, []);
    assert.deepEqual((await viewer.watched()).violations, [], "the Content-Security-Policy was kept");
    await viewer.close();
  });
}

// A seeded storm of the program's keys, typed without waiting: the page queues what the
// program has not yet taken, and every screen's key wait suspends and resumes many times.
test("a storm of 1,500 keys typed ahead ends on the snapshot's screen", async () => {
  const words = [
    "R",
    "r",
    "N",
    "n",
    "V",
    "v",
    "I",
    "i",
    "x",
    "<Up>",
    "<Down>",
    "<Left>",
    "<Right>",
    "<Enter>",
    "<Enter>",
  ];
  let seed = 20240615;
  const next = () => (seed = (Math.imul(seed, 1103515245) + 12345) >>> 0) % words.length;
  const keys = Array.from({ length: 1500 }, () => words[next()]).join(" ");
  const expected = snapshotFrame(snapshotTool, keys);
  const viewer = await openViewer();
  for (const word of keyScriptWords(keys)) await viewer.page.keyboard.press(pressedKey(word));
  await viewer.waitForKeysTaken(1500);
  assert.equal(frameDifference(expected, await viewer.frame()), null);
  assert.deepEqual(viewer.errors, []);
  await viewer.close();
});

test("the comparison tells two screens apart", async () => {
  const viewer = await openViewer();
  assert.notEqual(frameDifference(snapshotFrame(snapshotTool, "R"), await viewer.frame()), null);
  await viewer.close();
});

test("Q says the program has ended; Ricomincia starts it again in place, and it takes keys", async () => {
  const viewer = await openViewer();
  await viewer.page.evaluate(() => (window.samePage = true));
  await viewer.press("Q");
  const end = viewer.page.locator("#end");
  assert.equal(await end.isVisible(), true);
  assert.equal(await viewer.page.locator("#end-message").textContent(), "Programma terminato");
  assert.equal((await viewer.progress()).exitStatus, 0);
  assert.equal(await viewer.page.evaluate(() => document.activeElement.id), "restart");

  await viewer.page.getByRole("button", { name: "Ricomincia" }).click();
  await viewer.waitForStart();
  assert.equal(await viewer.page.evaluate(() => window.samePage), true, "the page was not reloaded");
  assert.equal(await end.isVisible(), false);
  assert.equal(frameDifference(snapshotFrame(snapshotTool, ""), await viewer.frame()), null);
  await viewer.pressAll("R N");
  assert.equal(frameDifference(snapshotFrame(snapshotTool, "R N"), await viewer.frame()), null);
  await viewer.close();
});

test("the page is titled and Italian, its canvas has the keyboard, its icon is a file", async () => {
  const viewer = await openViewer();
  const page = await viewer.page.evaluate(() => ({
    title: document.title,
    lang: document.documentElement.lang,
    focused: document.activeElement.id,
    icon: document.querySelector("link[rel=icon]").href,
    loading: document.getElementById("message").hidden,
  }));
  assert.deepEqual(page, {
    title: "CALVENTIRASTO",
    lang: "it",
    focused: "screen",
    icon: `${session.server.url}icon-32.png`,
    loading: true,
  });
  const icon = await viewer.page.request.get(page.icon);
  assert.equal(icon.headers()["content-type"], "image/png");
  await viewer.close();
});

// The screen's and the keys' boxes on the page.
async function layoutOf(viewer) {
  return viewer.page.evaluate(() => {
    const box = (id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height, right: r.right, bottom: r.bottom };
    };
    const root = document.documentElement;
    return { screen: box("screen"), keys: box("controls"), scroll: [root.scrollWidth, root.scrollHeight] };
  });
}

const overlap = (a, b) => a.x < b.right && b.x < a.right && a.y < b.bottom && b.y < a.bottom;

const viewports = [
  { width: 1000, height: 600, keys: "beside" },
  { width: 1024, height: 768, keys: "beside" },
  { width: 640, height: 480, keys: "beside" },
  { width: 800, height: 1000, keys: "under" },
  { width: 390, height: 844, keys: "under" },
];

for (const viewport of viewports) {
  test(`in a ${viewport.width}x${viewport.height} window the 4:3 screen is as large as fits, the keys ${viewport.keys} it`, async () => {
    const viewer = await openViewer({ width: viewport.width, height: viewport.height });
    const { screen, keys, scroll } = await layoutOf(viewer);
    // 4:3 but for the height's rounding to a whole device pixel.
    assert.ok(Math.abs(screen.height - (screen.width * 3) / 4) <= 0.51, `${screen.width}x${screen.height} is 4:3`);
    for (const box of [screen, keys])
      assert.ok(
        box.x >= 0 && box.y >= 0 && box.right <= viewport.width && box.bottom <= viewport.height,
        `${JSON.stringify(box)} is in the window`,
      );
    assert.equal(overlap(screen, keys), false);
    assert.deepEqual(scroll, [viewport.width, viewport.height], "nothing overflows");
    // As large as fits: limited by the height or by the width the keys leave, short of it only
    // by the room for the focus ring and the gap to the keys.
    const room = 24;
    if (viewport.keys === "beside") {
      assert.ok(keys.x >= screen.right, "the keys are right of the screen");
      assert.ok(
        viewport.height - screen.height < room || viewport.width - screen.width - keys.width < room,
        JSON.stringify({ screen, keys }),
      );
    } else {
      assert.ok(keys.y >= screen.bottom, "the keys are under the screen");
      assert.ok(screen.x < room && viewport.width - screen.width < room, "the screen spans the width");
    }
    await viewer.close();
  });
}

test("the program's keys do nothing else on the page: no scrolling, no browser meaning", async () => {
  const viewer = await openViewer();
  await viewer.page.evaluate(() => {
    window.notPrevented = [];
    window.addEventListener("keydown", (event) => event.defaultPrevented || window.notPrevented.push(event.key));
  });
  await viewer.pressAll("V <Up> <Down> <Left> <Right> <Enter> <Backspace>");
  assert.deepEqual(await viewer.page.evaluate(() => window.notPrevented), []);
  assert.deepEqual(await viewer.page.evaluate(() => [scrollX, scrollY, document.activeElement.id]), [0, 0, "screen"]);
  await viewer.close();
});

test("keys with Ctrl, Alt or Meta and F5, F6, F11, F12 stay the browser's and never reach the program", async () => {
  const viewer = await openViewer();
  await viewer.page.evaluate(() => {
    window.prevented = [];
    window.addEventListener("keydown", (event) => event.defaultPrevented && window.prevented.push(event.key));
  });
  for (const chord of [
    "Alt+q",
    "Alt+Q",
    "Control+r",
    "Alt+ArrowLeft",
    "Alt+d",
    "Meta+q",
    "Control+Alt+q",
    "F6",
    "F11",
    "F12",
  ])
    await viewer.page.keyboard.press(chord);
  await viewer.page.keyboard.press("x"); // a key the menu ignores, taken after all the above
  await viewer.waitForKeysTaken(1);
  const progress = await viewer.progress();
  assert.equal(progress.state, "running", "the program has not ended");
  assert.equal(progress.keysSent, 1, "only x reached the program");
  assert.deepEqual(await viewer.page.evaluate(() => window.prevented), ["x"]);
  assert.equal(frameDifference(snapshotFrame(snapshotTool, ""), await viewer.frame()), null);
  await viewer.close();
});

test("Tab leaves the canvas for the on-screen keys and Shift+Tab comes back; the focus shows", async () => {
  const viewer = await openViewer();
  const focusRing = () =>
    viewer.page.evaluate(() => {
      const style = getComputedStyle(document.activeElement);
      return {
        id: document.activeElement.id,
        label: document.activeElement.getAttribute("aria-label"),
        ring: style.outlineStyle !== "none" && parseFloat(style.outlineWidth) >= 2,
      };
    });
  await viewer.page.keyboard.press("Tab");
  assert.deepEqual(await focusRing(), { id: "", label: "V, punto di vista", ring: true });
  await viewer.page.keyboard.press("Shift+Tab");
  assert.deepEqual(await focusRing(), { id: "screen", label: "Schermo di CALVENTIRASTO", ring: true });
  assert.equal((await viewer.progress()).keysSent, 0, "Tab is no key for the program");
  await viewer.close();
});

test("a focused on-screen key keeps Enter for itself and passes the program's other keys on", async () => {
  const viewer = await openViewer();
  await viewer.page.keyboard.press("Tab");
  await viewer.deliver(() => viewer.page.keyboard.press("Enter")); // presses V
  await viewer.press("<Up>");
  await viewer.page.keyboard.press("Shift+Tab");
  await viewer.press("<Enter>");
  assert.equal(frameDifference(snapshotFrame(snapshotTool, "V <Up> <Enter>"), await viewer.frame()), null);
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

const menuLine = "V - PUNTO DI VISTA    N - NOMI   R - RIFERIMENTI    I - INFORMAZIONI   Q - ESCI";

test("the live region carries the text layer: the menu, the help page, the editor, the diagram, the end", async () => {
  const viewer = await openViewer();
  const region = await viewer.page.evaluate(() => {
    const r = document.getElementById("screen-text");
    return { live: r.getAttribute("aria-live"), width: r.getBoundingClientRect().width };
  });
  assert.deepEqual(region, { live: "polite", width: 1 });
  assert.deepEqual(await viewer.screenText(), [menuLine]);

  await viewer.press("I");
  const help = await viewer.screenText();
  assert.equal(help[0], " CALVENTIRASTO     Ver 1.10                          OFFICINA 2026");
  assert.ok(help.includes("appaiono piatte, ma in realtà le varie stelle che le compongono"), help.join("\n"));
  assert.ok(help.includes("Q - ESCE DAL PROGRAMMA"));
  assert.equal(help.at(-1), "Premi un tasto ...");
  await viewer.press("x");
  const diagram = await viewer.screenText();
  assert.ok(diagram.includes("Disposizione delle stelle dell'tulvesa"), diagram.join("\n"));
  await viewer.press("x");
  assert.deepEqual(await viewer.screenText(), [menuLine]);

  await viewer.press("V");
  assert.deepEqual(await viewer.screenText(), ["Muovi con i tasti cursore e premi Invio ..."]);
  await viewer.pressAll("<Enter> Q");
  assert.deepEqual(await viewer.screenText(), ["Programma terminato"]);
  await viewer.close();
});

test("with JavaScript off the page says it needs it instead of staying black", async () => {
  const context = await session.browser.newContext({ javaScriptEnabled: false });
  const page = await context.newPage();
  await page.goto(session.server.url);
  const notice = page.locator(".notice");
  assert.equal(await notice.isVisible(), true);
  assert.match(await notice.textContent(), /JavaScript/);
  assert.equal(await page.locator("#message").isVisible(), false, "no loading text over it");
  await context.close();
});
