// The page's GIF of a session in headless Chromium: opens the built page on a link of KEYS keys
// (R R N, then V <Right> <Enter>...) in a viewport of VIEWPORT (WxH), presses GIF five times and
// prints "screens N", "width W", "height H" (the size the screen is shown at), "ms MS" (the
// best press, from the saver's replay to the file's bytes) for bench/session_gif.sh.
//   node bench/page_gif.js SITE KEYS VIEWPORT
const path = require("node:path");
const tests = path.join(__dirname, "../web/tests");
const { serveFolder } = require(path.join(tests, "support/static_server"));
const { launchBrowser, ViewerPage } = require(path.join(tests, "support/viewer_page"));

(async () => {
  const [site, count] = [process.argv[2], Number(process.argv[3])];
  const [width, height] = process.argv[4].split("x").map(Number);
  const words = ["R", "R", "N"];
  while (words.length < count) words.push(["V", "<Right>", "<Enter>"][(words.length - 3) % 3]);
  const server = await serveFolder(site);
  const browser = await launchBrowser();
  try {
    const viewer = await ViewerPage.open(
      browser,
      `${server.url}#keys=${encodeURIComponent(words.slice(0, count).join(" "))}`,
      {
        viewport: { width, height },
      },
    );
    let best = null;
    for (let round = 0; round < 5; ++round) {
      await Promise.all([viewer.page.waitForEvent("download"), viewer.page.click("#save-gif")]);
      const { lastGif } = await viewer.progress();
      if (best === null || lastGif.ms < best.ms) best = lastGif;
    }
    console.log(`screens ${best.screens}\nwidth ${best.width}\nheight ${best.height}\nms ${best.ms.toFixed(1)}`);
  } finally {
    await browser.close();
    await server.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
