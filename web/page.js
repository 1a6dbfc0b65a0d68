// The page's half of the web host: loads the WebAssembly, draws the frames the program presents,
// keeps the keys for it until it takes them, wakes it when one arrives, carries its text layer
// to screen readers, and restarts it in place after Q. Part of calventirasto.js (em++ --pre-js):
// it runs before the program starts and fills in the Module functions web_main.cpp calls.

const webPage = (() => {
  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d", { alpha: false });
  const image = context.createImageData(canvas.width, canvas.height);
  const imagePixels = new Uint32Array(image.data.buffer); // one 0xAABBGGRR word a pixel
  const message = document.getElementById("message");
  const endBox = document.getElementById("end");
  const endMessage = document.getElementById("end-message");
  const screenText = document.getElementById("screen-text");

  // How far the program has got, for the page's tests: they wait on these instead of the clock.
  const progress = {
    keysSent: 0, // key texts handed to the page for the program
    keysTaken: 0, // of those, how many it had taken when it last waited for a key
    framesShown: 0,
    firstFrameMs: null, // since navigation started
    state: "loading", // then "running" from the first key wait, "ended" after Q
    exitStatus: null,
    linkError: null, // why the #keys of the link were not replayed
  };
  window.calventirasto = progress;

  const pendingKeys = []; // key texts not yet taken by the program, oldest first
  let keysTaken = 0;
  let resumeProgram = null; // set while the program waits for a key
  let restartProgram = null; // set while it waits for "Ricomincia"

  // Blocks stay crisp at 640 device pixels across and more; below that, nearest neighbour would
  // drop whole pixel columns and rows (thin strokes of the letters vanish), so smooth instead.
  new ResizeObserver(([entry]) => {
    const across = Math.round(entry.contentRect.width * devicePixelRatio);
    canvas.style.imageRendering = across < canvas.width ? "auto" : "";
  }).observe(canvas);

  function showMessage(text) {
    message.textContent = text;
    message.hidden = text === "";
  }

  // The #keys=... of the address: a key script to replay at the start.
  Module.linkedKeyScript = (() => {
    const match = /^#keys=(.*)$/s.exec(location.hash);
    try {
      return match ? decodeURIComponent(match[1]) : "";
    } catch {
      return match[1];
    }
  })();
  Module.linkRefused = (reason) => {
    progress.linkError = reason;
    document.getElementById("share-status").textContent = `Collegamento non valido: ${reason}`;
  };

  Module.showFrame = (rgb) => {
    for (let i = 0; i < rgb.length; ++i) {
      const c = rgb[i]; // 0xRRGGBB
      imagePixels[i] = 0xff000000 | ((c & 0xff) << 16) | (c & 0xff00) | ((c >> 16) & 0xff);
    }
    context.putImageData(image, 0, 0);
    if (progress.framesShown++ === 0) {
      progress.firstFrameMs = performance.now();
      showMessage("");
    }
  };

  // One element a row, so that a screen reader reads them as lines.
  function announce(lines) {
    screenText.replaceChildren(
      ...lines.map((line) => {
        const row = document.createElement("div");
        row.textContent = line;
        return row;
      }),
    );
  }
  Module.showText = (text) => announce(text.split("\n").filter((line) => line !== ""));

  Module.takeKey = (buffer, capacity) => {
    const bytes = pendingKeys.shift();
    if (bytes === undefined) return 0;
    ++keysTaken;
    const length = Math.min(bytes.length, capacity);
    HEAPU8.set(bytes.slice(0, length), buffer);
    return length;
  };

  Module.waitForKey = (wakeUp) => {
    progress.state = "running";
    progress.keysTaken = keysTaken;
    if (pendingKeys.length > 0) wakeUp();
    else resumeProgram = wakeUp;
  };

  function showEnd(text, restart) {
    progress.state = "ended";
    restartProgram = restart;
    endMessage.textContent = text;
    endBox.hidden = false;
    announce([text]);
    document.getElementById("restart").focus();
  }

  Module.programEnded = (exitStatus, wakeUp) => {
    progress.exitStatus = exitStatus;
    showEnd("Programma terminato", wakeUp);
  };
  // Nothing the program does can abort it; if it happens, only a fresh page can run it again.
  Module.onAbort = () => showEnd("Programma interrotto da un errore", null);

  document.getElementById("restart").addEventListener("click", () => {
    if (restartProgram === null) {
      location.reload();
      return;
    }
    const restart = restartProgram;
    restartProgram = null;
    endBox.hidden = true;
    progress.state = "loading";
    progress.exitStatus = null;
    canvas.focus();
    restart();
  });

  // The WebAssembly: inside the page in the single-file build, else next to it.
  async function instantiateProgram(imports) {
    const embedded = document.getElementById("wasm-base64");
    if (embedded) {
      const bytes = Uint8Array.from(atob(embedded.textContent.trim()), (c) => c.charCodeAt(0));
      return (await WebAssembly.instantiate(bytes, imports)).instance;
    }
    const response = await fetch("calventirasto.wasm");
    if (!response.ok) throw new Error(`calventirasto.wasm: ${response.status}`);
    return (await WebAssembly.instantiateStreaming(response, imports)).instance;
  }

  Module.instantiateWasm = (imports, receiveInstance) => {
    instantiateProgram(imports).then(
      (instance) => receiveInstance(instance),
      () => {
        progress.state = "failed";
        showMessage(
          location.protocol === "file:"
            ? "Aperta da un file, questa pagina non può caricare il programma (calventirasto.wasm). " +
                "Servire la cartella, ad esempio con web/serve.sh, e aprire http://127.0.0.1:8080/; " +
                "oppure aprire calventirasto.html, che funziona anche da file."
            : "Impossibile caricare il programma (calventirasto.wasm): ricaricare la pagina.",
        );
      },
    );
    return {};
  };

  // After one visit the page works offline and can be installed; not from a file.
  if ("serviceWorker" in navigator && location.protocol.startsWith("http")) {
    navigator.serviceWorker.register("sw.js").catch(() => {});
  }

  canvas.focus();

  return {
    // Keys belong to the program while it loads and runs; after Q they are the page's.
    takesKeys: () => progress.state === "loading" || progress.state === "running",

    sendKey(bytes) {
      pendingKeys.push(bytes);
      ++progress.keysSent;
      if (resumeProgram !== null) {
        const resume = resumeProgram;
        resumeProgram = null;
        resume();
      }
    },

    // The shortest key script back to the view on the screen.
    viewScript: () => (progress.state === "running" ? UTF8ToString(Module._currentViewScript()) : ""),
  };
})();
