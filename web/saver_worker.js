// The saver's own thread: saver.wasm (saver/saver.cpp) replays a session and encodes its GIF,
// or scales a screen for a picture, here, so that the page keeps answering while it works.
// In: { id, kind: "gif" | "picture", input, width, height }, the input as saver.cpp reads it.
// Out: { id, done, total } after each screen of a GIF, then { id, bytes, screens } (for a
// picture, bytes are its colour indices) or { id, error }.
import { loadWasm } from "./wasm_loader.js";

let asking = null; // the id of the request being made, for its progress
// The saver's imports: it writes no file and prints nothing, and a failure traps.
const refuse = () => 8; // WASI's EBADF
const imports = {
  env: new Proxy(
    { saverProgress: (done, total) => postMessage({ id: asking, done, total }) },
    { get: (known, name) => known[name] ?? (() => 0) }, // emscripten_notify_memory_growth and the like
  ),
  wasi_snapshot_preview1: new Proxy(
    {
      proc_exit: (code) => {
        throw new Error(`saver.wasm: exit ${code}`);
      },
    },
    { get: (known, name) => known[name] ?? refuse },
  ),
};

let saver = null;
async function loadSaver() {
  if (saver === null) {
    const instance = await loadWasm("saver.wasm", imports);
    instance.exports._initialize();
    saver = instance.exports;
  }
  return saver;
}

function make(exports, { kind, input, width, height }) {
  const bytesAt = (at, length) => new Uint8Array(exports.memory.buffer, at, length);
  bytesAt(exports.saverInput(input.length), input.length).set(input);
  if (kind === "picture")
    return { bytes: bytesAt(exports.saverPicture(width, height), width * height).slice(), screens: 1 };
  const screens = exports.saverGif(width, height);
  return { bytes: bytesAt(exports.saverOutput(), exports.saverOutputSize()).slice(), screens };
}

self.addEventListener("message", async ({ data }) => {
  try {
    const exports = await loadSaver();
    asking = data.id;
    const { bytes, screens } = make(exports, data);
    postMessage({ id: data.id, bytes, screens }, [bytes.buffer]);
  } catch (error) {
    console.error("The saver failed:", error);
    saver = null; // a trap leaves the module unusable: a fresh one next time
    postMessage({ id: data.id, error: String(error) });
  }
});
