// Headless Chromium from the system, and the viewer's page driven one key at a time: each key
// is sent only once the program has taken every earlier key and waits again, as the snapshot
// tool feeds its keys.
const { execFileSync } = require("node:child_process");
const { chromium } = require("playwright-core");

const chromiumFlags = [
  "--headless",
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
  "<Tab>": "Tab",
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

class ViewerPage {
  constructor(page) {
    this.page = page;
    this.errors = [];
    page.on("pageerror", (error) => this.errors.push(error));
  }

  // A new page, once the program waits for its first key.
  static async open(browser, url, viewport = { width: 1024, height: 768 }) {
    const viewer = new ViewerPage(await browser.newPage({ viewport }));
    await viewer.page.goto(url);
    await viewer.waitForStart();
    return viewer;
  }

  waitForStart() {
    return this.page.waitForFunction(() => window.calventirasto?.state === "running", null, { timeout: waitTimeoutMs });
  }

  progress() {
    return this.page.evaluate(() => ({ ...window.calventirasto }));
  }

  // Presses the key of a key script word and waits until the program has taken it and waits
  // for the next key, or has ended.
  async press(word) {
    const sent = (await this.progress()).keysSent;
    await this.page.keyboard.press(pressedKey(word));
    await this.page.waitForFunction(
      (expected) => {
        const p = window.calventirasto;
        return p.keysSent === expected && (p.keysTaken === expected || p.state === "ended");
      },
      sent + 1,
      { timeout: waitTimeoutMs },
    );
  }

  async pressAll(keyScript) {
    for (const word of keyScriptWords(keyScript)) await this.press(word);
  }

  // The canvas's 640x350 backing pixels as RGBA.
  async frame() {
    const { width, height, base64 } = await this.page.evaluate(() => {
      const canvas = document.getElementById("screen");
      const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
      let bytes = "";
      for (let at = 0; at < data.length; at += 0x8000)
        bytes += String.fromCharCode.apply(null, data.subarray(at, at + 0x8000));
      return { width: canvas.width, height: canvas.height, base64: btoa(bytes) };
    });
    return { width, height, rgba: Buffer.from(base64, "base64") };
  }

  close() {
    return this.page.close();
  }
}

module.exports = { launchBrowser, ViewerPage };
