// The page's half of the web host: draws the frames the program presents on the canvas, sends
// it the keys typed, and says when it has ended. Part of calventirasto.js (em++ --pre-js), so
// it runs before the program starts and fills in the Module functions that web_main.cpp calls.

(() => {
  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d", { alpha: false });
  const image = context.createImageData(canvas.width, canvas.height);
  const imagePixels = new Uint32Array(image.data.buffer); // one 0xAABBGGRR word a pixel
  const endBox = document.getElementById("end");
  const endMessage = document.getElementById("end-message");

  // How far the program has got, for the page's tests: they wait on these instead of the clock.
  const progress = {
    keysSent: 0, // key texts handed to the program
    keysTaken: 0, // of those, how many it had taken when it last waited for a key
    framesShown: 0,
    firstFrameMs: null, // since navigation started
    state: "loading", // then "running" from the first key wait, then "ended"
    exitStatus: null,
  };
  window.calventirasto = progress;

  Module.showFrame = (rgb) => {
    for (let i = 0; i < rgb.length; ++i) {
      const c = rgb[i]; // 0xRRGGBB
      imagePixels[i] = 0xff000000 | ((c & 0xff) << 16) | (c & 0xff00) | ((c >> 16) & 0xff);
    }
    context.putImageData(image, 0, 0);
    if (progress.framesShown++ === 0) progress.firstFrameMs = performance.now();
  };

  Module.reachedKeyWait = (keysTaken) => {
    progress.state = "running";
    progress.keysTaken = keysTaken;
  };

  function showEnd(message) {
    progress.state = "ended";
    endMessage.textContent = message;
    endBox.hidden = false;
    document.getElementById("restart").focus();
  }

  Module.programEnded = (exitStatus) => {
    progress.exitStatus = exitStatus;
    showEnd("Programma terminato");
  };
  Module.onAbort = () => showEnd("Programma interrotto da un errore");

  function sendKey(bytes) {
    const at = Module._malloc(bytes.length);
    HEAPU8.set(bytes, at);
    Module._pushKey(at, bytes.length);
    Module._free(at);
    ++progress.keysSent;
  }

  // Only while the program runs: before, it cannot take keys; after, they belong to the page.
  window.addEventListener("keydown", (event) => {
    if (progress.state !== "running") return;
    const bytes = keyTextBytes(event);
    if (bytes === null) return;
    event.preventDefault(); // no scrolling on arrows, no leaving the canvas on Tab
    sendKey(bytes);
  });

  document.getElementById("restart").addEventListener("click", () => location.reload());
  canvas.focus();
})();
