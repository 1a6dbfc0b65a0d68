// "Immagine" and "GIF", fetched on the first press (pictures.js): the screen as a PNG, and the
// session so far as an animated GIF, each at the size the screen is shown (4:3, as the snapshot
// tool's --window makes it) and downloaded as a file. Both go through saver.wasm, a module of
// their own (saver/saver.cpp): the core's replay of the session's keys, the display services'
// picture at a window's size and the image files' GIF encoder. Sets window.calventirastoSave.

(() => {
  const status = document.getElementById("share-status");
  // The largest picture: 1600x1200.
  const maxQuarter = 400;
  const progress = window.calventirasto;

  // The size the canvas shows the screen at, in device pixels; a GIF past the largest picture
  // is made at the largest 4:3 size that fits the same height.
  function shownSize({ bounded }) {
    const { width, height } = webPage.canvas;
    if (!bounded || (width <= 4 * maxQuarter && height <= 3 * maxQuarter)) return [width, height];
    const quarter = Math.min(maxQuarter, Math.max(1, Math.round(height / 3)));
    return [4 * quarter, 3 * quarter];
  }

  function fileName(extension) {
    const now = new Date();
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
    const response = await fetch("saver.wasm");
    if (!response.ok) throw new Error(`saver.wasm: ${response.status}`);
    const streams = String(response.headers.get("Content-Type")).startsWith("application/wasm");
    const { instance } = streams
      ? await WebAssembly.instantiateStreaming(response, imports)
      : await WebAssembly.instantiate(await response.arrayBuffer(), imports);
    instance.exports._initialize();
    colours = Array.from(new Uint32Array(instance.exports.memory.buffer, instance.exports.saverPalette(), 16));
    return (saver = instance.exports);
  }
  const bytesAt = (at, length) => new Uint8Array(saver.memory.buffer, at, length);

  // The palette's 16 colours, 0xRRGGBB, from the display services' own table.
  let colours = null;
  // The screen the program shows, as colour indices.
  function screenIndices() {
    const index = new Map(colours.map((colour, i) => [colour, i]));
    return Uint8Array.from(webPage.screen(), (colour) => index.get(colour) ?? 0);
  }

  function pngOf(indices, width, height) {
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext("2d", { alpha: false });
    const image = context.createImageData(width, height);
    const pixels = new Uint32Array(image.data.buffer);
    for (let i = 0; i < indices.length; ++i) {
      const c = colours[indices[i]];
      pixels[i] = 0xff000000 | ((c & 0xff) << 16) | (c & 0xff00) | ((c >> 16) & 0xff);
    }
    context.putImageData(image, 0, 0);
    return new Promise((resolve, reject) => canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error("PNG"))), "image/png"));
  }

  const running = () => progress.state === "running" || progress.state === "ended";

  async function picture() {
    if (!running()) return void (status.textContent = "Nessuno schermo da salvare");
    try {
      await loadSaver();
      const [width, height] = shownSize({ bounded: false });
      bytesAt(saver.saverInput(640 * 350), 640 * 350).set(screenIndices());
      const indices = bytesAt(saver.saverPicture(width, height), width * height).slice();
      download(await pngOf(indices, width, height), fileName("png"));
    } catch {
      saver = null; // a trap leaves the module unusable: a fresh one next time
      status.textContent = "Impossibile salvare l'immagine";
    }
  }

  const gifButton = document.getElementById("save-gif");
  async function gif(session) {
    if (!running()) return void (status.textContent = "Nessuna sessione da salvare");
    gifButton.disabled = true;
    status.textContent = "Preparazione della GIF…";
    try {
      await loadSaver();
      // A refused link was not replayed: its keys are no part of the session.
      const script = new TextEncoder().encode(progress.linkError === null ? session.script : "");
      const length = session.keys.reduce((sum, key) => sum + 1 + key.length, script.length + 1);
      const input = bytesAt(saver.saverInput(length), length);
      input.set(script);
      let at = script.length + 1;
      for (const key of session.keys) {
        input[at] = key.length;
        input.set(key, at + 1);
        at += 1 + key.length;
      }
      const [width, height] = shownSize({ bounded: true });
      const started = performance.now();
      const screens = saver.saverGif(width, height);
      const bytes = bytesAt(saver.saverOutput(), saver.saverOutputSize()).slice();
      progress.lastGif = { screens, width, height, ms: performance.now() - started };
      if (screens === 0) status.textContent = "Sessione troppo lunga per la GIF";
      else download(new Blob([bytes], { type: "image/gif" }), fileName("gif"));
    } catch {
      saver = null;
      status.textContent = "Impossibile creare la GIF";
    } finally {
      gifButton.disabled = false;
    }
  }

  window.calventirastoSave = { picture, gif };
})();
