// A first visit to the page in headless Chromium, beside a minimal page that draws a 640x350
// buffer with putImageData, in one run. Prints, each as a line "name value":
//   bytes      the bodies the server sent during a first visit, gzipped as served: the page, its
//              files, manifest, icons and service worker, the worker's install included
//   frame_ms   the first frame on slow 3G (2 s round trip, 50 KB/s each way, emulated through
//              the DevTools protocol), since navigation started; the best of ROUNDS
//   minimal_ms the same for the minimal page: an HTML file and one script, the least a page
//              under the page's Content-Security-Policy (no inline script) can be
//   node bench/page_load.js SITE [ROUNDS]   (bench/page_load.sh runs it and checks the goals)
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const tests = path.join(__dirname, "../web/tests");
const { serveFolder } = require(path.join(tests, "support/static_server"));
const { launchBrowser } = require(path.join(tests, "support/viewer_page"));

const slow3g = { offline: false, latency: 2000, downloadThroughput: 50 * 1024, uploadThroughput: 50 * 1024 };

const minimalPage = {
  "index.html":
    '<!doctype html>\n<html lang="it">\n<meta charset="utf-8">\n<title>minimal</title>\n<canvas id="screen" width="640" height="350"></canvas>\n<script src="draw.js"></script>\n</html>\n',
  // The same kind of picture the program shows: 16 colours' worth of pixels, drawn once.
  "draw.js":
    'const canvas = document.getElementById("screen");\n' +
    'const context = canvas.getContext("2d");\n' +
    "const image = context.createImageData(640, 350);\n" +
    "const words = new Uint32Array(image.data.buffer);\n" +
    "for (let i = 0; i < words.length; ++i) words[i] = i % 7 === 0 ? 0xffffffff : 0xff000000;\n" +
    "context.putImageData(image, 0, 0);\n" +
    "window.calventirasto = { firstFrameMs: performance.now() };\n",
};

// The folder behind a proxy that adds up the bytes of the bodies it passes on.
async function countingProxy(target) {
  const counted = { bytes: 0 };
  const proxy = http.createServer((request, response) => {
    const upstream = http.request(
      new URL(request.url, target),
      { method: request.method, headers: request.headers },
      (answer) => {
        response.writeHead(answer.statusCode, answer.headers);
        answer.on("data", (chunk) => (counted.bytes += chunk.length));
        answer.pipe(response);
      },
    );
    request.pipe(upstream);
  });
  await new Promise((resolve) => proxy.listen(0, "127.0.0.1", resolve));
  return {
    url: `http://127.0.0.1:${proxy.address().port}/`,
    counted,
    close: () => new Promise((resolve) => proxy.close(resolve)),
  };
}

// Everything a first visit fetches: until the service worker controls the page, and the
// browser has had the manifest and its icons.
async function firstVisitBytes(browser, url) {
  const proxy = await countingProxy(url);
  const context = await browser.newContext();
  try {
    const page = await context.newPage();
    await page.goto(proxy.url);
    await page.waitForFunction(
      () => window.calventirasto?.state === "running" && navigator.serviceWorker.controller !== null,
    );
    await page.waitForLoadState("networkidle");
    return proxy.counted.bytes;
  } finally {
    await context.close();
    await proxy.close();
  }
}

async function firstFrameMs(browser, url) {
  const context = await browser.newContext();
  try {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send("Network.enable");
    await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
    await cdp.send("Network.emulateNetworkConditions", slow3g);
    await page.goto(url, { waitUntil: "commit" });
    const frame = await page.waitForFunction(() => window.calventirasto?.firstFrameMs, null, { timeout: 60000 });
    return frame.jsonValue();
  } finally {
    await context.close();
  }
}

(async () => {
  const [site, rounds = 3] = [process.argv[2], Number(process.argv[3] ?? 3)];
  const minimal = fs.mkdtempSync(path.join(os.tmpdir(), "calventirasto-minimal-"));
  for (const [name, text] of Object.entries(minimalPage)) fs.writeFileSync(path.join(minimal, name), text);
  const servers = [];
  const browser = await launchBrowser();
  try {
    const page = await serveFolder(site);
    servers.push(page);
    const baseline = await serveFolder(minimal);
    servers.push(baseline);
    console.log(`bytes ${await firstVisitBytes(browser, page.url)}`);
    let best = { page: Infinity, minimal: Infinity };
    // Side by side, round by round, so both see the same load of the machine.
    for (let round = 0; round < rounds; ++round) {
      best = {
        page: Math.min(best.page, await firstFrameMs(browser, page.url)),
        minimal: Math.min(best.minimal, await firstFrameMs(browser, baseline.url)),
      };
    }
    console.log(`frame_ms ${best.page.toFixed(0)}\nminimal_ms ${best.minimal.toFixed(0)}`);
  } finally {
    fs.rmSync(minimal, { recursive: true, force: true });
    // Each bounded: a browser or server slow to go must not keep the run, nor be left behind.
    const within = (promise) => Promise.race([promise, new Promise((resolve) => setTimeout(resolve, 5000).unref())]);
    for (const server of servers) await within(server.close());
    await within(browser.close());
  }
})().then(
  () => process.exit(0),
  (error) => {
    console.error(error);
    process.exit(1);
  },
);
