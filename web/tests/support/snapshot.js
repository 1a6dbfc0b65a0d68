// The snapshot tool's picture of the screen at the last key wait of a key script, as RGBA.
const { spawnSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { PNG } = require("pngjs");

// The options that give the tool `keyScript`, in `folder`: a script holding a NUL, which no
// command line can carry, goes in a key file.
function keyOptions(folder, keyScript) {
  if (!keyScript.includes("\0")) return ["--keys", keyScript];
  const file = path.join(folder, "keys.txt");
  fs.writeFileSync(file, keyScript);
  return ["--keys-file", file];
}

// With `window` ([width, height]) the picture of a window of that size, as --window makes it.
function snapshotFrame(tool, keyScript, { window = null } = {}) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "calventirasto-snapshot-"));
  try {
    const size = window === null ? [] : ["--window", `${window[0]}x${window[1]}`];
    const out = path.join(folder, "out");
    const run = spawnSync(tool, [...keyOptions(folder, keyScript), "--out", out, "--last", ...size], {
      encoding: "utf8",
    });
    if (run.error) throw run.error;
    if (run.status !== 0)
      throw new Error(`the snapshot tool failed on '${keyScript}' (status ${run.status}): ${run.stderr}`);
    const file = run.stdout.trim().split("\n").pop();
    const png = PNG.sync.read(fs.readFileSync(file));
    // The last file is NNN-end.png when the program ended, NNN-waiting.png when it waits for a key.
    return { width: png.width, height: png.height, rgba: png.data, ended: file.endsWith("-end.png") };
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

module.exports = { snapshotFrame, keyOptions };
