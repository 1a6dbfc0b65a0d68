// Headless Chromium from the system, and the viewer's page driven one key at a time: each key
// is sent only once the program has taken every earlier key and waits again, as the snapshot
// tool feeds its keys.
const { execFileSync } = require("node:child_process");
const { chromium } = require("playwright-core");
const { programScreen } = require("./frames");

const chromiumFlags = [
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

// Long enough for a slow machine; a wait that runs out means the page never got there.
const waitTimeoutMs = 15000;

function launchBrowser() {
  const executablePath = execFileSync("which", ["chromium"], { encoding: "utf8" }).trim();
  return chromium.launch({ executablePath, args: chromiumFlags });
}

// Snapshot key script words as the keys a person presses.
const namedKeys = {
  "<Up>": "ArrowUp",
  "<Down>": "ArrowDown",
  "<Left>": "ArrowLeft",
  "<Right>": "ArrowRight",
  "<Enter>": "Enter",
  "<Esc>": "Escape",
  "<Backspace>": "Backspace",
};

function keyScriptWords(script) {
  return script.split(/\s+/).filter((word) => word !== "");
}

function pressedKey(word) {
  if (word.length === 1) return word;
  if (word in namedKeys) return namedKeys[word];
  throw new Error(`no key for the key script word ${word}`);
}

// Installed before the page's own scripts: counts every timer and animation frame callback
// that runs, and every Content-Security-Policy violation.
function watchPage() {
  const watched = { timerCallbacks: 0, violations: [] };
  window.pageWatch = watched;
  const counted = (callback) =>
    typeof callback === "function"
      ? function (...args) {
          ++watched.timerCallbacks;
          return callback.apply(this, args);
        }
      : callback;
  for (const name of ["setTimeout", "setInterval", "requestAnimationFrame", "requestIdleCallback"]) {
    const original = window[name];
    if (original) window[name] = (callback, ...rest) => original.call(window, counted(callback), ...rest);
  }
  document.addEventListener("securitypolicyviolation", (event) =>
    watched.violations.push(`${event.violatedDirective} ${event.blockedURI}`),
  );
}

class ViewerPage {
  constructor(page, ownsContext) {
    this.page = page;
    this.ownsContext = ownsContext;
    this.errors = [];
    page.on("pageerror", (error) => this.errors.push(error));
  }

  // A new page at `url`, once the program waits for its first key (unless `wait` is false):
  // of `owner`'s own context when it is a browser, else of the context `owner` (which keeps its
  // own viewport).
  static async open(owner, url, { viewport = { width: 1024, height: 768 }, wait = true } = {}) {
    const ownsContext = typeof owner.newContext === "function";
    const page = ownsContext ? await owner.newPage({ viewport }) : await owner.newPage();
    await page.addInitScript(watchPage);
    const viewer = new ViewerPage(page, ownsContext);
    await page.goto(url);
    if (wait) await viewer.waitForStart();
    return viewer;
  }

  waitForStart() {
    return this.page.waitForFunction(() => window.calventirasto?.state === "running", null, { timeout: waitTimeoutMs });
  }

  progress() {
    return this.page.evaluate(() => ({ ...window.calventirasto }));
  }

  // Waits until the program has taken `count` keys and waits for the next, or has ended.
  waitForKeysTaken(count) {
    return this.page.waitForFunction(
      (expected) => {
        const p = window.calventirasto;
        return p.keysSent === expected && (p.keysTaken === expected || p.state === "ended");
      },
      count,
      { timeout: waitTimeoutMs },
    );
  }

  // Gives the program one key with `give` (a key press, a tap) and waits until it has taken
  // it and waits for the next key, or has ended.
  async deliver(give) {
    const sent = (await this.progress()).keysSent;
    await give();
    await this.waitForKeysTaken(sent + 1);
  }

  press(word) {
    return this.deliver(() => this.page.keyboard.press(pressedKey(word)));
  }

  async pressAll(keyScript) {
    for (const word of keyScriptWords(keyScript)) await this.press(word);
  }

  // The text the screen reader's live region holds, a line a row.
  screenText() {
    return this.page.evaluate(() => [...document.getElementById("screen-text").children].map((row) => row.textContent));
  }

  watched() {
    return this.page.evaluate(() => ({ ...window.pageWatch }));
  }

  // The 640x350 screen the program shows, as RGBA, from the page's side of the program.
  frame() {
    return programScreen(this.page);
  }

  close() {
    return this.ownsContext ? this.page.context().close() : this.page.close();
  }
}

module.exports = { chromiumFlags, launchBrowser, ViewerPage, keyScriptWords, pressedKey, waitTimeoutMs };
