// The page framed by a course page on another origin: it takes no focus and scrolls nothing on
// load, leaves the course page its keys until the visitor clicks into it, and its Link gives
// the page's own address, shown to select where the frame may not use the clipboard.
const test = require("node:test");
const assert = require("node:assert/strict");
const http = require("node:http");
const { snapshotFrame } = require("./support/snapshot");
const { frameDifference } = require("./support/frames");
const { ViewerPage, waitTimeoutMs } = require("./support/viewer_page");
const { snapshotTool, useServerAndBrowser } = require("./support/session");

const session = useServerAndBrowser();
// The course page, from a server of its own on this machine, under another name: another origin.
let courseServer;
let courseBody = "";
test.before(async () => {
  courseServer = http.createServer((request, response) =>
    response.writeHead(200, { "Content-Type": "text/html" }).end(courseBody),
  );
  await new Promise((resolve) => courseServer.listen(0, "127.0.0.1", resolve));
});
test.after(() => new Promise((resolve) => courseServer.close(resolve)));

// A long course page with the viewer far down it, framed as the README's snippet frames it.
async function openCourse(frameAttributes = "") {
  const course = `http://localhost:${courseServer.address().port}/lesson.html`;
  const page = await session.browser.newPage({ viewport: { width: 1024, height: 768 } });
  courseBody =
    `<!doctype html><html><body><h1>Lezione</h1><div style="height:1900px"></div>` +
    `<iframe src="${session.server.url}" title="CALVENTIRASTO" width="800" height="480" ${frameAttributes}></iframe>` +
    `<div style="height:2000px"></div></body></html>`;
  const framed = () => page.frames().find((f) => f.url().startsWith(session.server.url));
  const navigated = page.waitForEvent("framenavigated", { predicate: framed, timeout: waitTimeoutMs });
  await page.goto(course);
  await navigated;
  const frame = framed();
  await frame.waitForFunction(() => window.calventirasto?.state === "running", null, { timeout: waitTimeoutMs });
  // The frame's page as the other tests drive theirs, with the course page's keyboard.
  const viewer = new ViewerPage(page, true);
  viewer.page = frame;
  return { page, frame, viewer, course };
}

test("framed, the page takes no focus and no scroll on load, and the course page keeps its keys", async () => {
  const { page, frame, viewer } = await openCourse();
  assert.deepEqual(await page.evaluate(() => [scrollY, document.activeElement.tagName]), [0, "BODY"]);
  for (const key of ["PageDown", "Space", "ArrowDown"]) await page.keyboard.press(key);
  await page.waitForFunction(() => scrollY > 0, null, { timeout: waitTimeoutMs });
  assert.equal((await viewer.progress()).keysSent, 0, "no key reached the program");
  assert.deepEqual(viewer.errors, []);
  assert.equal(frameDifference(snapshotFrame(snapshotTool, ""), await viewer.frame()), null);
  await frame.evaluate(() => document.getElementById("screen").scrollIntoView());
  await page.close();
});

test("clicked into, the framed page takes the keys; the page around it no longer scrolls on them", async () => {
  const { page, frame, viewer } = await openCourse();
  await frame.locator("#screen").click();
  const scrolled = await page.evaluate(() => scrollY);
  await viewer.deliver(() => page.keyboard.press("R"));
  await viewer.deliver(() => page.keyboard.press("ArrowDown")); // ignored by the menu, and not the course page's
  assert.equal(await page.evaluate(() => scrollY), scrolled);
  assert.equal(frameDifference(snapshotFrame(snapshotTool, "R"), await viewer.frame()), null);
  await page.close();
});

test("a tap on an on-screen key of the frame gives the key and brings the keyboard along", async () => {
  const { page, frame, viewer } = await openCourse();
  await viewer.deliver(() => frame.getByRole("button", { name: "N, nomi" }).click());
  await viewer.deliver(() => page.keyboard.press("R"));
  assert.equal(frameDifference(snapshotFrame(snapshotTool, "N R"), await viewer.frame()), null);
  await page.close();
});

test("Link in a frame refused the clipboard shows the page's own link, selected, that opens the view", async () => {
  const { page, frame, viewer, course } = await openCourse();
  await frame.locator("#screen").click();
  await viewer.deliver(() => page.keyboard.press("N"));
  await frame.getByRole("button", { name: "Link alla vista" }).click();
  const anchor = frame.locator("#share-status a");
  await anchor.waitFor({ timeout: waitTimeoutMs });
  const link = `${session.server.url}#keys=N`;
  assert.equal(await anchor.getAttribute("href"), link);
  assert.equal(await anchor.textContent(), link);
  assert.equal(await frame.evaluate(() => getSelection().toString()), link, "selected, ready to copy");
  assert.equal(page.url(), course, "the course page's address is left alone");
  const taken = await ViewerPage.open(session.browser, link);
  assert.equal(frameDifference(snapshotFrame(snapshotTool, "N"), await taken.frame()), null);
  await taken.close();
  await page.close();
});

test("framed without leave for full screen, the page shows no full-screen control", async () => {
  const without = await openCourse();
  assert.equal(await without.frame.locator("#fullscreen").isVisible(), false);
  await without.page.close();
  const allowed = await openCourse('allow="fullscreen"');
  assert.equal(await allowed.frame.getByRole("button", { name: "Schermo intero" }).isVisible(), true);
  await allowed.page.close();
});
