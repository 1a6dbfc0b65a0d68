// What every page test file shares: where the built page and the snapshot tool are, and one
// server and one browser for the file's tests.
const test = require("node:test");
const path = require("node:path");
const { serveFolder } = require("./static_server");
const { launchBrowser } = require("./viewer_page");

const root = path.resolve(__dirname, "../../..");
const site = path.resolve(process.env.CALVENTIRASTO_SITE ?? path.join(root, "build-web/site"));
const snapshotTool =
  process.env.CALVENTIRASTO_SNAPSHOT ?? path.join(root, "build-web/host/snapshot/calventirasto-snapshot");

// { server, browser }, filled in before the file's first test and closed after its last.
function useServerAndBrowser() {
  const session = {};
  test.before(async () => {
    session.server = await serveFolder(site);
    session.browser = await launchBrowser();
  });
  test.after(async () => {
    await session.browser?.close();
    await session.server?.close();
  });
  return session;
}

module.exports = { root, site, snapshotTool, useServerAndBrowser };
