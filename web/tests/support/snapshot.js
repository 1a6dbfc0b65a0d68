// The snapshot tool's picture of the screen at the last key wait of a key script, as RGBA.
const { spawnSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { PNG } = require("pngjs");

// The tool's exit statuses that still leave a picture: the program ended, or it waits for a key.
const programEnded = 0;
const scriptRanOut = 3;

// The options that give the tool `keyScript`, in `folder`: a script holding a NUL, which no
// command line can carry, goes in a key file.
function keyOptions(folder, keyScript) {
  if (!keyScript.includes("\0")) return ["--keys", keyScript];
  const file = path.join(folder, "keys.txt");
  fs.writeFileSync(file, keyScript);
  return ["--keys-file", file];
}

function snapshotFrame(tool, keyScript) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "calventirasto-snapshot-"));
  try {
    const out = path.join(folder, "out");
    const run = spawnSync(tool, [...keyOptions(folder, keyScript), "--out", out, "--last"], { encoding: "utf8" });
    if (run.error) throw run.error;
    if (run.status !== programEnded && run.status !== scriptRanOut)
      throw new Error(`the snapshot tool failed on '${keyScript}' (status ${run.status}): ${run.stderr}`);
    const file = run.stdout.trim().split("\n").pop();
    const png = PNG.sync.read(fs.readFileSync(file));
    return { width: png.width, height: png.height, rgba: png.data, ended: run.status === programEnded };
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

module.exports = { snapshotFrame, keyOptions };
