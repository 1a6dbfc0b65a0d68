// The viewer's page driven through any engine's tab (engines.js): each key is sent only once the
// program has taken every earlier key and waits again, as the snapshot tool feeds its keys; and
// what the page shows, read back.
const { until } = require("./engines");
const { keyScriptWords, pressedKey } = require("./viewer_page");

const progress = (tab) => tab.evaluate(() => ({ ...window.calventirasto }));

function waitForStart(tab) {
  return tab.waitFor(() => window.calventirasto?.state === "running", null, "the program's first key wait");
}

// Gives the program one key with `give` and waits until it has taken it and waits again, or ended.
async function deliver(tab, give) {
  const sent = (await progress(tab)).keysSent;
  await give();
  await tab.waitFor(
    (count) => {
      const p = window.calventirasto;
      return p.keysSent === count && (p.keysTaken === count || p.state === "ended");
    },
    sent + 1,
    `key ${sent + 1} taken`,
  );
}

async function pressAll(tab, script) {
  for (const word of keyScriptWords(script)) await deliver(tab, () => tab.press(pressedKey(word)));
}

// The canvas's backing store as RGBA, with its box on the page in CSS pixels.
async function canvasPicture(tab) {
  const { width, height, base64, box, ratio } = await tab.evaluate(() => {
    const canvas = document.getElementById("screen");
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let bytes = "";
    for (let at = 0; at < data.length; at += 0x8000)
      bytes += String.fromCharCode.apply(null, data.subarray(at, at + 0x8000));
    const r = canvas.getBoundingClientRect();
    return {
      width: canvas.width,
      height: canvas.height,
      base64: btoa(bytes),
      box: { x: r.x, y: r.y, width: r.width, height: r.height },
      ratio: devicePixelRatio,
    };
  });
  return { width, height, rgba: Buffer.from(base64, "base64"), box, ratio };
}

// Files the page hands the browser to download, kept in the page instead: their names and bytes.
// The blob behind each link is taken where the page makes its address (the page's policy lets
// nothing fetch it back).
function keepDownloads(tab) {
  return tab.evaluate(() => {
    window.keptDownloads = [];
    const blobs = new Map();
    const makeUrl = URL.createObjectURL;
    URL.createObjectURL = (blob) => {
      const url = makeUrl.call(URL, blob);
      blobs.set(url, blob);
      return url;
    };
    HTMLAnchorElement.prototype.click = function () {
      if (!this.download || !blobs.has(this.href)) return;
      const name = this.download;
      blobs
        .get(this.href)
        .arrayBuffer()
        .then((buffer) => {
          let bytes = "";
          const view = new Uint8Array(buffer);
          for (let at = 0; at < view.length; at += 0x8000)
            bytes += String.fromCharCode.apply(null, view.subarray(at, at + 0x8000));
          window.keptDownloads.push({ name, base64: btoa(bytes) });
        });
    };
  });
}

// The next file kept by keepDownloads, as { name, bytes }.
async function nextDownload(tab, count) {
  const kept = await tab.waitFor(
    (n) => window.keptDownloads.length >= n && window.keptDownloads[n - 1],
    count,
    "a download",
  );
  return { name: kept.name, bytes: Buffer.from(kept.base64, "base64") };
}

module.exports = {
  canvasPicture,
  deliver,
  keepDownloads,
  nextDownload,
  pressAll,
  progress,
  until,
  waitForStart,
};
