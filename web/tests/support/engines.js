// One small driver over the three browser engines the page is tested in, so that each test is
// written once: Chromium (playwright-core over its DevTools protocol), Firefox ESR (puppeteer-core
// over WebDriver BiDi) and WebKitGTK (selenium-webdriver with WebKitWebDriver, under an Xvfb of
// its own). All three show real scrollbars, which take room, as most desktops do.
//   const engine = await launchEngine("firefox");
//   const tab = await engine.open(url, { width: 360, height: 640, ratio: 2 });
//   await tab.evaluate((id) => document.getElementById(id).width, "screen");
const { spawn, execFileSync } = require("node:child_process");
const fs = require("node:fs");
const net = require("node:net");
const os = require("node:os");
const path = require("node:path");
const { PNG } = require("pngjs");

const allEngines = ["chromium", "firefox", "webkit"];
// CALVENTIRASTO_ENGINES=firefox,webkit runs only those.
const engineNames = (process.env.CALVENTIRASTO_ENGINES ?? allEngines.join(","))
  .split(",")
  .filter((name) => name !== "");
for (const name of engineNames) if (!allEngines.includes(name)) throw new Error(`no engine named ${name}`);

// Long enough for a slow machine; a wait that runs out means the page never got there.
const waitTimeoutMs = 20000;
const pollMs = 25;

const systemProgram = (name) => execFileSync("which", [name], { encoding: "utf8" }).trim();

// What the browser shows as RGBA, from a PNG.
function decodePng(bytes) {
  const png = PNG.sync.read(bytes);
  return { width: png.width, height: png.height, rgba: png.data };
}

// Resolves when `check` (an async function) gives something other than false, null or
// undefined, with that; throws with `what` when the time runs out.
async function until(check, what, timeoutMs = waitTimeoutMs) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const result = await check();
    if (result !== false && result !== null && result !== undefined) return result;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${typeof what === "function" ? what() : what}`);
    await new Promise((resolve) => setTimeout(resolve, pollMs));
  }
}

// The expression that calls a function's source with `arg`: evaluated by the driver itself, so the
// page's Content-Security-Policy, which allows no eval, does not stop it.
const call = (source, arg) => `(${source})(${JSON.stringify(arg)})`;

// A tab of any engine. Subclasses give run(source, arg), which evaluates a function's source
// with one JSON argument and resolves to its (awaited) JSON result, and the input and shots.
class Tab {
  constructor() {
    this.frameOffset = null; // where the page's frame is in the viewport, once inside it
  }

  // `fn` runs in the page with `arg`; its promise is awaited.
  evaluate(fn, arg = null) {
    return this.run(fn.toString(), arg);
  }

  // Polls `fn` in the page until it is truthy, and gives that. A page being replaced (a reload,
  // a navigation) answers nothing meanwhile; the last such error is told if time runs out.
  waitFor(fn, arg = null, what = fn.toString()) {
    let lastError = null;
    return until(
      () =>
        this.evaluate(fn, arg).catch((error) => {
          lastError = error;
          return false;
        }),
      () => (lastError ? `${what} (last: ${lastError.message})` : what),
    );
  }

  // The device pixels of the CSS box `rect` ({ x, y, width, height } in CSS pixels of the
  // viewport) as the engine shows them. Engines round a box's place to device pixels each their
  // own way: where `expected` is given, the crop that equals it within a device pixel or two of
  // the place is taken, so that only a picture resampled (not one placed a pixel over) differs.
  async shown(rect, expected = null) {
    const shot = await this.screenshot();
    const ratio = await this.evaluate(() => devicePixelRatio);
    if (this.frameOffset !== null) rect = { ...rect, x: rect.x + this.frameOffset.x, y: rect.y + this.frameOffset.y };
    const [x, y] = [Math.round(rect.x * ratio), Math.round(rect.y * ratio)];
    const [width, height] = [Math.round(rect.width * ratio), Math.round(rect.height * ratio)];
    const crop = (left, top) => {
      if (left < 0 || top < 0 || left + width > shot.width || top + height > shot.height) return null;
      const rgba = Buffer.alloc(width * height * 4);
      for (let row = 0; row < height; ++row)
        shot.rgba.copy(
          rgba,
          row * width * 4,
          ((top + row) * shot.width + left) * 4,
          ((top + row) * shot.width + left + width) * 4,
        );
      return { width, height, rgba };
    };
    const placed = crop(x, y);
    if (placed === null)
      throw new Error(`${width}x${height} at ${x},${y} is outside the ${shot.width}x${shot.height} screenshot`);
    if (expected === null || placed.rgba.equals(expected.rgba)) return placed;
    for (const dy of [0, -1, 1, -2, 2])
      for (const dx of [0, -1, 1, -2, 2]) {
        const near = crop(x + dx, y + dy);
        if (near !== null && near.rgba.equals(expected.rgba)) return near;
      }
    return placed;
  }

  // From now on evaluates in the first frame of the page, the viewer framed by another page.
  async enterFrame() {
    this.frameOffset = await this.evaluate(() => {
      const box = document.querySelector("iframe").getBoundingClientRect();
      return { x: box.x, y: box.y };
    });
    await this.switchToFrame();
  }
}

// A tab driven through a page object: playwright's (Chromium) and puppeteer's (Firefox) take
// these calls alike, in a browser context of the tab's own.
class PageTab extends Tab {
  constructor(context, page) {
    super();
    this.context = context;
    this.page = page;
    this.errors = [];
    page.on("pageerror", (error) => this.errors.push(String(error)));
  }
  run(source, arg) {
    return (this.frame ?? this.page).evaluate(call(source, arg));
  }
  goto(url) {
    return this.page.goto(url);
  }
  press(key) {
    return this.page.keyboard.press(key);
  }
  click(selector) {
    return (this.frame ?? this.page).click(selector);
  }
  async switchToFrame() {
    this.frame = await until(() => this.page.mainFrame().childFrames()[0], "the framed page");
  }
  close() {
    return this.context.close();
  }
}

// --- Chromium ---

class ChromiumTab extends PageTab {
  // Once the ratio has been changed through the DevTools protocol, the screenshot is taken
  // through it too: playwright's own would put back the ratio the tab was opened with.
  async screenshot() {
    if (!this.ratioChanged) return decodePng(await this.page.screenshot());
    const { data } = await (await this.devtools()).send("Page.captureScreenshot", { format: "png" });
    return decodePng(Buffer.from(data, "base64"));
  }
  async devtools() {
    this.session ??= await this.context.newCDPSession(this.page);
    return this.session;
  }
  // A new viewport, and with `ratio` a new device-pixel ratio, for the open page.
  async resize({ width, height, ratio }) {
    if (ratio === undefined) return this.page.setViewportSize({ width, height });
    await (
      await this.devtools()
    ).send("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: ratio, mobile: false });
    this.ratioChanged = true;
    // An idle headless page draws no frame of its own, and the rendering steps that tell the
    // page (its media queries, its observers) run only with one: one is drawn.
    await this.screenshot();
  }
}

async function launchChromium() {
  const { chromium } = require("playwright-core");
  const { chromiumFlags } = require("./viewer_page");
  const browser = await chromium.launch({
    executablePath: systemProgram("chromium"),
    args: chromiumFlags,
    ignoreDefaultArgs: ["--hide-scrollbars"],
  });
  return {
    name: "chromium",
    ratios: () => true,
    changesRatio: true,
    async open(url, { width = 1024, height = 768, ratio = 1 } = {}) {
      const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: ratio });
      const tab = new ChromiumTab(context, await context.newPage());
      await tab.goto(url);
      return tab;
    },
    close: () => browser.close(),
  };
}

// --- Firefox ---

class FirefoxTab extends PageTab {
  async screenshot() {
    return decodePng(Buffer.from(await this.page.screenshot({ encoding: "base64" }), "base64"));
  }
  async resize({ width, height, ratio }) {
    const deviceScaleFactor = ratio ?? (await this.page.evaluate("devicePixelRatio"));
    await this.page.setViewport({ width, height, deviceScaleFactor });
  }
}

async function launchFirefox() {
  const puppeteer = require("puppeteer-core");
  const browser = await puppeteer.launch({
    browser: "firefox",
    executablePath: systemProgram("firefox-esr"),
    headless: true,
    extraPrefsFirefox: {
      "widget.gtk.overlay-scrollbars.enabled": false,
      "network.http.http3.enable": false,
      "browser.shell.checkDefaultBrowser": false,
    },
  });
  return {
    name: "firefox",
    ratios: () => true,
    changesRatio: true,
    async open(url, { width = 1024, height = 768, ratio = 1 } = {}) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({ width, height, deviceScaleFactor: ratio });
      const tab = new FirefoxTab(context, page);
      await tab.goto(url);
      return tab;
    },
    close: () => browser.close(),
  };
}

// --- WebKitGTK ---

// Keys by the names the other two drivers take, as WebDriver's key codes.
const webDriverKeys = {
  ArrowUp: "\uE013",
  ArrowDown: "\uE015",
  ArrowLeft: "\uE012",
  ArrowRight: "\uE014",
  Enter: "\uE007",
  Escape: "\uE00C",
  Backspace: "\uE003",
  Tab: "\uE004",
};

class WebKitTab extends Tab {
  constructor(driver) {
    super();
    this.driver = driver;
    this.errors = []; // WebDriver tells no page errors; the tests' own checks see them
  }
  run(source, arg) {
    return this.driver.executeScript(`return (${source})(arguments[0]);`, arg);
  }
  goto(url) {
    return this.driver.get(url);
  }
  press(key) {
    return this.driver
      .actions()
      .sendKeys(webDriverKeys[key] ?? key)
      .perform();
  }
  async click(selector) {
    const { By } = require("selenium-webdriver");
    await (await this.driver.findElement(By.css(selector))).click();
  }
  async screenshot() {
    const inFrame = this.frameOffset !== null;
    if (inFrame) await this.driver.switchTo().defaultContent();
    const shot = await this.driver.takeScreenshot();
    if (inFrame) await this.switchToFrame();
    return decodePng(Buffer.from(shot, "base64"));
  }
  switchToFrame() {
    return this.driver.switchTo().frame(0);
  }
  // The window sized until its viewport is width x height; false when it cannot be so narrow.
  async resize({ width, height, ratio }) {
    if (ratio !== undefined) throw new Error("WebKitGTK's ratio is its process's");
    const window = this.driver.manage().window();
    await window.setRect({ width, height });
    for (let attempt = 0; attempt < 3; ++attempt) {
      const [innerWidth, innerHeight] = await this.evaluate(() => [innerWidth, innerHeight]);
      if (innerWidth === width && innerHeight === height) return true;
      const rect = await window.getRect();
      await window.setRect({ width: rect.width + width - innerWidth, height: rect.height + height - innerHeight });
    }
    const [innerWidth, innerHeight] = await this.evaluate(() => [innerWidth, innerHeight]);
    return innerWidth === width && innerHeight === height;
  }
  close() {
    return this.driver.quit();
  }
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// An Xvfb on a display number it picks itself; resolves to { display, close() }.
function startXvfb() {
  const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "2600x2600x24", "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "ignore", "pipe"],
  });
  return new Promise((resolve, reject) => {
    xvfb.once("error", reject);
    xvfb.once("exit", (code) => reject(new Error(`Xvfb ended with status ${code}`)));
    let text = "";
    xvfb.stdio[3].on("data", (data) => {
      text += data;
      if (!text.includes("\n")) return;
      resolve({
        display: `:${text.trim()}`,
        close: () =>
          new Promise((done) => {
            xvfb.removeAllListeners("exit");
            xvfb.once("exit", done);
            xvfb.kill();
          }),
      });
    });
  });
}

// One WebKitWebDriver for each device-pixel ratio (GTK takes a whole scale from GDK_SCALE, for
// the whole browser process); started when first needed.
async function startWebKitDriver(display, home, scale) {
  const port = await freePort();
  const driver = spawn(systemProgram("WebKitWebDriver"), [`--port=${port}`, "--host=127.0.0.1"], {
    stdio: "ignore",
    env: {
      ...process.env,
      DISPLAY: display,
      HOME: home,
      XDG_CONFIG_HOME: path.join(home, "config"),
      XDG_CACHE_HOME: path.join(home, "cache"),
      XDG_DATA_HOME: path.join(home, "data"),
      GDK_SCALE: String(scale),
      GDK_BACKEND: "x11",
      NO_AT_BRIDGE: "1",
    },
  });
  const exited = new Promise((resolve) => driver.once("exit", resolve));
  const url = `http://127.0.0.1:${port}`;
  await until(async () => {
    if (driver.exitCode !== null) throw new Error(`WebKitWebDriver ended with status ${driver.exitCode}`);
    try {
      return (await fetch(`${url}/status`)).ok;
    } catch {
      return false;
    }
  }, "WebKitWebDriver to listen");
  return {
    url,
    close: async () => {
      if (driver.exitCode === null) driver.kill();
      await exited;
    },
  };
}

async function launchWebKit() {
  const { Builder, Capabilities } = require("selenium-webdriver");
  const home = fs.mkdtempSync(path.join(os.tmpdir(), "calventirasto-webkit-"));
  // GTK's own setting for scrollbars that take room rather than float over the page.
  fs.mkdirSync(path.join(home, "config", "gtk-3.0"), { recursive: true });
  fs.writeFileSync(path.join(home, "config", "gtk-3.0", "settings.ini"), "[Settings]\ngtk-overlay-scrolling = false\n");
  const xvfb = await startXvfb();
  const drivers = new Map();
  const miniBrowser = [
    ...fs
      .readdirSync("/usr/lib")
      .flatMap((dir) => [`/usr/lib/${dir}/webkit2gtk-4.1/MiniBrowser`, `/usr/lib/${dir}/webkitgtk-6.0/MiniBrowser`]),
  ].find((file) => fs.existsSync(file));
  return {
    name: "webkit",
    ratios: (ratio) => Number.isInteger(ratio),
    changesRatio: false,
    async open(url, { width = 1024, height = 768, ratio = 1 } = {}) {
      if (!Number.isInteger(ratio)) throw new Error(`WebKitGTK takes only whole device-pixel ratios, not ${ratio}`);
      if (!drivers.has(ratio)) drivers.set(ratio, startWebKitDriver(xvfb.display, home, ratio));
      const server = await drivers.get(ratio);
      const capabilities = new Capabilities({ browserName: "MiniBrowser" });
      if (miniBrowser) capabilities.set("webkitgtk:browserOptions", { binary: miniBrowser, args: ["--automation"] });
      const driver = await new Builder().usingServer(server.url).withCapabilities(capabilities).build();
      const tab = new WebKitTab(driver);
      // The window's size less the browser's own bars is the viewport: sized until it is exact.
      if (await tab.resize({ width, height })) {
        await tab.goto(url);
        return tab;
      }
      // The browser's window is wider than its toolbar allows to be narrowed: a frame of the
      // size stands in for the viewport (the page then takes keys once clicked into).
      await driver
        .manage()
        .window()
        .setRect({ width: Math.max(width, 800), height: Math.max(height, 600) + 100 });
      await tab.goto(await framingPage(url, { width, height }));
      await tab.enterFrame();
      tab.framed = true;
      return tab;
    },
    // A first visit as a user's WebKitGTK makes it, with website data and an HTTP cache on disk
    // (webkit_visit.py), which the automation session above never keeps: resolves to the names
    // of the caches the page left beside the service worker's own once the worker is in charge.
    async visitAsUser(url) {
      const data = fs.mkdtempSync(path.join(home, "visit-"));
      const visit = spawn("/usr/bin/python3", [path.join(__dirname, "webkit_visit.py"), url, data], {
        stdio: ["ignore", "pipe", "inherit"],
        env: { ...process.env, DISPLAY: xvfb.display, HOME: home, GDK_BACKEND: "x11", NO_AT_BRIDGE: "1" },
      });
      let printed = "";
      visit.stdout.on("data", (chunk) => (printed += chunk));
      const status = await new Promise((resolve) => visit.once("exit", resolve));
      fs.rmSync(data, { recursive: true, force: true });
      if (status !== 0) throw new Error(`webkit_visit.py ended with status ${status}`);
      return JSON.parse(printed);
    },
    async close() {
      for (const server of drivers.values()) await (await server).close();
      await xvfb.close();
      fs.rmSync(home, { recursive: true, force: true });
    },
  };
}

// A page of another origin (this machine under another name) that frames `url` at exactly
// width x height CSS pixels in its top left corner, as a course page frames the viewer.
let framingServer = null;
async function framingPage(url, { width, height }) {
  if (framingServer === null) {
    framingServer = require("node:http").createServer((request, response) => {
      const query = new URL(request.url, "http://localhost").searchParams;
      if (!query.has("src")) return void response.writeHead(404).end();
      const src = query.get("src").replace(/"/g, "&quot;");
      response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
      response.end(
        `<!doctype html><html><body style="margin:0"><iframe src="${src}" title="CALVENTIRASTO" ` +
          `style="display:block;border:0;width:${Number(query.get("width"))}px;height:${Number(query.get("height"))}px" ` +
          `allow="fullscreen; clipboard-write"></iframe>` +
          // The framed page may ask for another size: the course page's layout changing.
          `<script>addEventListener("message", ({ data }) => { const frame = document.querySelector("iframe"); ` +
          `frame.style.width = data.width + "px"; frame.style.height = data.height + "px"; });</script></body></html>`,
      );
    });
    await new Promise((resolve) => framingServer.listen(0, "127.0.0.1", resolve));
    framingServer.unref();
  }
  const query = new URLSearchParams({ src: url, width, height });
  return `http://localhost:${framingServer.address().port}/frame.html?${query}`;
}

const launchers = { chromium: launchChromium, firefox: launchFirefox, webkit: launchWebKit };

function launchEngine(name) {
  return launchers[name]();
}

module.exports = { engineNames, framingPage, launchEngine, until, waitTimeoutMs };
