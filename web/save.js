// "Immagine" and "GIF", fetched on the first press (pictures.js): the screen as a PNG, and the
// session so far as an animated GIF, each at the size the screen is shown (4:3, as the snapshot
// tool's --window makes it) and downloaded as a file. Both go through saver.wasm, a module of
// their own (saver/saver.cpp): the core's replay of the session's keys, the display services'
// picture at a window's size and the image files' GIF encoder. Each is given the page:
// { canvas, progress, session, shownScreen } (pictures.js).
import { paintIndices, pixelWords } from "./palette.js";
import { loadWasm } from "./wasm_loader.js";

const status = document.getElementById("share-status");
const gifButton = document.getElementById("save-gif");
// The largest picture: 1600x1200.
const maxQuarter = 400;

// The 4:3 size the canvas is shown at, in device pixels: 4k x 3k.
function shownSize(canvas) {
  const box = canvas.getBoundingClientRect();
  const quarter = Math.min(maxQuarter, Math.max(1, Math.round((box.height * devicePixelRatio) / 3)));
  return [4 * quarter, 3 * quarter];
}

// calventirasto-YYYY-MM-DD-hh-mm-ss.EXTENSION, at the local time `now`.
export function fileName(extension, now = new Date()) {
  const two = (n) => String(n).padStart(2, "0");
  const date = `${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())}`;
  return `calventirasto-${date}-${two(now.getHours())}-${two(now.getMinutes())}-${two(now.getSeconds())}.${extension}`;
}

function download(blob, name) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  status.textContent = `Salvato: ${name}`;
}

// The saver's imports: it writes no file and prints nothing, and a failure traps.
const refuse = () => 8; // WASI's EBADF
const imports = {
  env: new Proxy({}, { get: () => () => 0 }), // emscripten_notify_memory_growth and the like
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
  if (saver) return saver;
  const instance = await loadWasm("saver.wasm", imports);
  instance.exports._initialize();
  return (saver = instance.exports);
}
const bytesAt = (at, length) => new Uint8Array(saver.memory.buffer, at, length);

function pngOf(indices, width, height, colours) {
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext("2d", { alpha: false });
  const image = context.createImageData(width, height);
  paintIndices(image, indices, pixelWords(colours));
  context.putImageData(image, 0, 0);
  return new Promise((resolve, reject) => canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error("no PNG"))), "image/png"));
}

const running = (progress) => progress.state === "running" || progress.state === "ended";

export async function picture({ canvas, progress, shownScreen }) {
  const screen = shownScreen();
  if (!running(progress) || screen === null) return void (status.textContent = "Nessuno schermo da salvare");
  try {
    await loadSaver();
    const [width, height] = shownSize(canvas);
    bytesAt(saver.saverInput(screen.indices.length), screen.indices.length).set(screen.indices);
    const indices = bytesAt(saver.saverPicture(width, height), width * height).slice();
    download(await pngOf(indices, width, height, screen.colours), fileName("png"));
  } catch (error) {
    console.error("No picture:", error);
    saver = null; // a trap leaves the module unusable: a fresh one next time
    status.textContent = "Impossibile salvare l'immagine";
  }
}

export async function gif({ canvas, progress, session }) {
  if (!running(progress)) return void (status.textContent = "Nessuna sessione da salvare");
  gifButton.disabled = true;
  status.textContent = "Preparazione della GIF…";
  try {
    await loadSaver();
    const encoded = session.encoded();
    bytesAt(saver.saverInput(encoded.length), encoded.length).set(encoded);
    const [width, height] = shownSize(canvas);
    const started = performance.now();
    const screens = saver.saverGif(width, height);
    const bytes = bytesAt(saver.saverOutput(), saver.saverOutputSize()).slice();
    progress.lastGif = { screens, width, height, ms: performance.now() - started };
    if (screens === 0) status.textContent = "Sessione troppo lunga per la GIF";
    else download(new Blob([bytes], { type: "image/gif" }), fileName("gif"));
  } catch (error) {
    console.error("No GIF:", error);
    saver = null;
    status.textContent = "Impossibile creare la GIF";
  } finally {
    gifButton.disabled = false;
  }
}
