// Links to a view: #keys=... replays a key script at the start, the share control gives the
// link that brings the current view back exactly, and keys typed while the page loads are kept.
const test = require("node:test");
const assert = require("node:assert/strict");
const { spawnSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { snapshotFrame } = require("./support/snapshot");
const { frameDifference } = require("./support/frames");
const { ViewerPage, keyScriptWords, waitTimeoutMs } = require("./support/viewer_page");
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

// A link holds what the tools' key scripts hold: a character of the code page, taken as the
// byte its key gives (é is 130), and anything else refused in the tools' own words.
test("a link takes the key scripts the tools take, and refuses the rest in their words", async () => {
  const good = await ViewerPage.open(session.browser, `${session.server.url}#keys=${encodeURIComponent("é R")}`);
  assert.equal((await good.progress()).linkError, null);
  assert.equal(frameDifference(snapshotFrame(snapshotTool, "<130> R"), await good.frame()), null);
  await good.close();

  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "calventirasto-link-"));
  const tool = spawnSync(snapshotTool, ["--keys", "R €", "--out", folder], { encoding: "utf8" });
  fs.rmSync(folder, { recursive: true, force: true });
  assert.equal(tool.status, 2);
  const reason = tool.stderr.trim().split("nei tasti di --keys, ")[1];
  assert.ok(reason, tool.stderr);
  const bad = await ViewerPage.open(session.browser, `${session.server.url}#keys=${encodeURIComponent("R €")}`);
  assert.equal(await bad.page.locator("#share-status").textContent(), `Collegamento non valido: ${reason}`);
  await bad.close();
});

// A NUL in a link is read as the tools read the same script from a key file (no command line
// carries one): inside a word it is refused in their words, alone it is a key of its own.
const nulLinks = [
  { link: "R%00N", script: "R\0N" },
  { link: "R%20N%00", script: "R N\0" },
  { link: "R%20%00%20N", script: "R \0 N" },
  { link: "%00%20R", script: "\0 R" },
];

for (const { link, script } of nulLinks) {
  test(`the link #keys=${link} is taken or refused as the snapshot tool takes the same script`, async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "calventirasto-link-"));
    const keyFile = path.join(folder, "keys");
    fs.writeFileSync(keyFile, script);
    const tool = spawnSync(snapshotTool, ["--keys-file", keyFile, "--out", path.join(folder, "out")], {
      encoding: "utf8",
    });
    fs.rmSync(folder, { recursive: true, force: true });
    // The tool says FILE:LINE: WHY; the page, which has no file, says riga LINE: WHY.
    const located = new RegExp(`^calventirasto-snapshot: ${keyFile}:(\\d+): (.*)$`, "s").exec(tool.stderr.trim());
    const reason = tool.status === 0 || located === null ? null : `riga ${located[1]}: ${located[2]}`;
    assert.ok(tool.status === 0 || reason, tool.stderr);
    const viewer = await ViewerPage.open(session.browser, `${session.server.url}#keys=${link}`);
    assert.equal((await viewer.progress()).linkError, reason);
    assert.equal(
      await viewer.page.locator("#share-status").textContent(),
      reason === null ? "" : `Collegamento non valido: ${reason}`,
    );
    assert.equal(
      frameDifference(snapshotFrame(snapshotTool, reason === null ? script : ""), await viewer.frame()),
      null,
    );
    await viewer.close();
  });
}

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

test("a link opened where the page already is goes to that view", async () => {
  const viewer = await ViewerPage.open(session.browser, session.server.url);
  await viewer.page.evaluate(() => {
    window.earlierPage = true;
    location.hash = "#keys=R%20R%20N";
  });
  await viewer.page.waitForFunction(() => !window.earlierPage && window.calventirasto?.state === "running", null, {
    timeout: waitTimeoutMs,
  });
  assert.equal(frameDifference(snapshotFrame(snapshotTool, "R R N"), await viewer.frame()), null);
  await viewer.close();
});

// A link's text as the status shows it, once the program runs.
async function statusOf(link) {
  const viewer = await ViewerPage.open(session.browser, `${session.server.url}#keys=${link}`);
  const status = await viewer.page.locator("#share-status").textContent();
  return { viewer, status };
}

test("a link with broken percent-encoding names the bad part, and the program starts as usual", async () => {
  for (const [link, part] of [
    ["R%20%E0%A4%20N", "%E0%A4"],
    ["R%20N%ZZ", "%ZZ"],
    ["R%20N%", "%"],
    ["R%C3%A8%C3", "%C3"],
  ]) {
    const { viewer, status } = await statusOf(link);
    assert.equal(status, `Collegamento non valido: codifica percentuale non valida: «${part}»`, link);
    assert.equal(frameDifference(snapshotFrame(snapshotTool, ""), await viewer.frame()), null);
    await viewer.close();
  }
});

test("bidirectional controls in a link's bad key are shown inert, as their bytes", async () => {
  const { viewer, status } = await statusOf("R%20%3C%E2%80%AEnope%E2%81%A6%3E");
  assert.match(status, /^Collegamento non valido: /);
  assert.doesNotMatch(status, /[\u202A-\u202E\u2066-\u2069]/u);
  assert.ok(status.includes("\\xe2\\x80\\xaenope\\xe2\\x81\\xa6"), status);
  await viewer.close();
});

test("a bad key on a later line of a link is named with its line, as the tools name it", async () => {
  const { viewer, status } = await statusOf(encodeURIComponent("R\nR N\n<Upp>\n"));
  assert.equal(status, "Collegamento non valido: riga 3: nome di tasto sconosciuto <Upp>");
  await viewer.close();
});

test("a link longer than a page should hold is refused with its length, and the program starts", async () => {
  const link = "R%20".repeat(15001);
  const { viewer, status } = await statusOf(link);
  assert.equal(status, `Collegamento non valido: troppo lungo (${link.length} caratteri, al massimo 60000)`);
  assert.equal(frameDifference(snapshotFrame(snapshotTool, ""), await viewer.frame()), null);
  await viewer.close();
});

test("a link of 14,000 keys is replayed in slices, the page running between them, and ends on the snapshot's view", async () => {
  const keys = "R N I x x v x ".repeat(2000).trim();
  const link = encodeURIComponent(keys);
  assert.ok(link.length <= 60000);
  const page = await session.browser.newPage();
  await page.addInitScript(() => {
    window.longestTaskMs = 0;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.longestTaskMs = Math.max(window.longestTaskMs, entry.duration);
    }).observe({ type: "longtask", buffered: true });
    // Tasks of the page's own that ran between the first frame and the end of the replay: none
    // if the replay held the main thread throughout.
    window.turnsDuringReplay = 0;
    const tick = () => {
      const p = window.calventirasto;
      if (p?.state === "running") return;
      if (p?.framesShown > 0) ++window.turnsDuringReplay;
      setTimeout(tick, 0);
    };
    tick();
  });
  // A slow phone's processor: four times slower.
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
  await page.goto(`${session.server.url}#keys=${link}`);
  const viewer = new ViewerPage(page, true);
  await viewer.page.waitForFunction(() => window.calventirasto?.state === "running", null, { timeout: 60000 });
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
  const turns = await page.evaluate(() => window.turnsDuringReplay);
  assert.ok(turns >= 2, `${turns} turns of the page's own during the replay`);
  assert.equal(frameDifference(snapshotFrame(snapshotTool, keys), await viewer.frame()), null);
  const longest = await page.evaluate(() => window.longestTaskMs);
  console.log(
    `a link of ${keyScriptWords(keys).length} keys at 4x slower CPU: ${turns} turns of the page's own while replayed; longest task of 50 ms or more: ${longest === 0 ? "none" : `${longest.toFixed(0)} ms`}`,
  );
  await page.context().close();
});
