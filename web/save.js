// "Immagine" and "GIF", fetched on the first press (pictures.js): the screen as a PNG, and the
// session so far as an animated GIF, each at the size the screen is shown (4:3, as the snapshot
// tool's --window makes it) and downloaded as a file. Both are made by saver.wasm in a worker
// of its own (saver_worker.js, saver/saver.cpp): the core's replay of the session's keys, the
// display services' picture at a window's size and the image files' GIF encoder; the page only
// turns the picture's colour indices into a PNG and shows how far the GIF has got. Each is
// given the page: { canvas, progress, session, shownScreen } (pictures.js).
import { paintIndices, pixelWords } from "./palette.js";

const status = document.getElementById("share-status");
const gifButton = document.getElementById("save-gif");
// The largest picture: 1600x1200.
const maxQuarter = 400;

// The size the canvas shows the screen at: its backing store, the device pixels it covers. A GIF
// past the largest picture is made at the largest 4:3 size no higher than the canvas.
function shownSize(canvas, { bounded }) {
  const { width, height } = canvas;
  if (!bounded || (width <= 4 * maxQuarter && height <= 3 * maxQuarter)) return [width, height];
  const quarter = Math.min(maxQuarter, Math.max(1, Math.floor(height / 3)));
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

// The saver's worker (saver_worker.js), started on the first save; each request is answered
// by its id. A worker that cannot start or run fails every request it holds.
let worker = null;
const waiting = new Map(); // id -> { resolve, reject, onProgress }
let lastId = 0;
function saverWorker() {
  if (worker !== null) return worker;
  worker = new Worker("saver_worker.js");
  worker.addEventListener("message", ({ data }) => {
    const request = waiting.get(data.id);
    if (request === undefined) return;
    if ("done" in data) return void request.onProgress(data.done, data.total);
    waiting.delete(data.id);
    if ("error" in data) request.reject(new Error(data.error));
    else request.resolve(data);
  });
  worker.addEventListener("error", (event) => {
    console.error("The saver's worker failed:", event.message);
    for (const request of waiting.values()) request.reject(new Error(event.message || "saver_worker.js"));
    waiting.clear();
    worker = null;
  });
  return worker;
}

function ask(message, onProgress = () => {}) {
  return new Promise((resolve, reject) => {
    const id = ++lastId;
    waiting.set(id, { resolve, reject, onProgress });
    saverWorker().postMessage({ id, ...message }, [message.input.buffer]);
  });
}

function pngOf(indices, width, height, colours) {
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext("2d", { alpha: false });
  const image = context.createImageData(width, height);
  paintIndices(image, indices, pixelWords(colours));
  context.putImageData(image, 0, 0);
  return new Promise((resolve, reject) =>
    canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error("no PNG"))), "image/png"),
  );
}

const running = (progress) => progress.state === "running" || progress.state === "ended";

export async function picture({ canvas, progress, shownScreen }) {
  const screen = shownScreen();
  if (!running(progress) || screen === null) return void (status.textContent = "Nessuno schermo da salvare");
  try {
    const [width, height] = shownSize(canvas, { bounded: false });
    const { bytes } = await ask({ kind: "picture", input: screen.indices.slice(), width, height });
    download(await pngOf(bytes, width, height, screen.colours), fileName("png"));
  } catch (error) {
    console.error("No picture:", error);
    status.textContent = "Impossibile salvare l'immagine";
  }
}

export async function gif({ canvas, progress, session }) {
  if (!running(progress)) return void (status.textContent = "Nessuna sessione da salvare");
  gifButton.disabled = true;
  status.textContent = "Preparazione della GIF…";
  try {
    const [width, height] = shownSize(canvas, { bounded: true });
    const showProgress = (done, total) =>
      (status.textContent = `Preparazione della GIF… ${Math.floor((100 * done) / total)}%`);
    const started = performance.now();
    const { bytes, screens } = await ask({ kind: "gif", input: session.encoded(), width, height }, showProgress);
    // From the press to the file's bytes on the page, the worker's start and messages included.
    progress.lastGif = { screens, width, height, ms: performance.now() - started };
    if (screens === 0) status.textContent = "Sessione troppo lunga per la GIF";
    else download(new Blob([bytes], { type: "image/gif" }), fileName("gif"));
  } catch (error) {
    console.error("No GIF:", error);
    status.textContent = "Impossibile creare la GIF";
  } finally {
    gifButton.disabled = false;
  }
}
