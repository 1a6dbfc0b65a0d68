// Waiting for a key costs nothing: over 5 s at the menu and in the editor the page's renderer
// works under 1% of a core (its main-thread task time, from the browser's own counters) and
// no timer or animation frame runs.
const test = require("node:test");
const assert = require("node:assert/strict");
const { ViewerPage } = require("./support/viewer_page");
const { useServerAndBrowser } = require("./support/session");

const session = useServerAndBrowser();
const measuredSeconds = 5;
const figures = [];

test.after(() => {
  for (const { where, share, timers } of figures)
    console.log(
      `idle ${where}: ${(share * 100).toFixed(2)} % of a core over ${measuredSeconds} s, ${timers} timer callbacks`,
    );
});

async function idleShare(viewer, where) {
  const cdp = await viewer.page.context().newCDPSession(viewer.page);
  await cdp.send("Performance.enable");
  const taskSeconds = async () =>
    (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  const timersBefore = (await viewer.watched()).timerCallbacks;
  const before = await taskSeconds();
  const start = process.hrtime.bigint();
  await new Promise((resolve) => setTimeout(resolve, measuredSeconds * 1000));
  const after = await taskSeconds();
  const elapsed = Number(process.hrtime.bigint() - start) / 1e9;
  const timers = (await viewer.watched()).timerCallbacks - timersBefore;
  const share = (after - before) / elapsed;
  figures.push({ where, share, timers });
  return { share, timers };
}

for (const { where, keys } of [
  { where: "at the menu", keys: "" },
  { where: "in the editor", keys: "V <Up>" },
]) {
  test(`waiting ${where} costs under 1% of a core and runs no timer`, async () => {
    const viewer = await ViewerPage.open(session.browser, session.server.url);
    await viewer.pressAll(keys);
    const { share, timers } = await idleShare(viewer, where);
    assert.ok(share < 0.01, `${(share * 100).toFixed(2)} % of a core`);
    assert.equal(timers, 0);
    assert.equal((await viewer.progress()).state, "running");
    await viewer.close();
  });
}
