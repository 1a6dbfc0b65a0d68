// The page's half of the web host: loads the WebAssembly, draws the frames the program presents,
// keeps the keys for it until it takes them, wakes it when one arrives, tells screen readers
// what changed, and restarts it in place after Q. Part of calventirasto.js (em++ --pre-js): it
// runs before the program starts and fills in the Module functions web_main.cpp calls.

const webPage = (() => {
  const canvas = screenView.canvas;
  const message = document.getElementById("message");
  const endBox = document.getElementById("end");
  const endMessage = document.getElementById("end-message");
  const screenText = document.getElementById("screen-text");
  const spoken = document.getElementById("spoken");
  const viewDescription = document.getElementById("view-description");
  const shareStatus = document.getElementById("share-status");
  const programKeys = document.querySelectorAll("#keys button[data-key]");

  // Inside another page (a course page, say) the page waits to be clicked into: it takes no
  // focus and scrolls nothing on its own.
  const framed = (() => {
    try {
      return window.self !== window.top;
    } catch {
      return true;
    }
  })();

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

  // Bidirectional controls in a text the page shows would reorder what is around them: they are
  // written as their bytes, as the program's messages write other control characters.
  const bidiControls = /[\u061C\u200E\u200F\u202A-\u202E\u2066-\u2069]/gu;
  const inert = (text) => text.replace(bidiControls, (c) => encodeURIComponent(c).replace(/%/g, "\\x").toLowerCase());
  // At most a few dozen characters of what the visitor gave, in a message.
  const quoted = (text) => `«${inert(text.length > 32 ? `${text.slice(0, 32)}…` : text)}»`;

  function showMessage(text) {
    message.textContent = text;
    message.hidden = text === "";
  }

  // The first piece of `encoded` that decodeURIComponent refuses: the %XX of one character
  // (a lead byte and its continuation bytes) that are no UTF-8, or a % that starts no %XX.
  function badPercentPart(encoded) {
    for (const found of encoded.matchAll(/%[0-9A-Fa-f]{2}(?:%[89ABab][0-9A-Fa-f])*|%.{0,2}/gsu)) {
      try {
        decodeURIComponent(found[0]);
      } catch {
        return found[0];
      }
    }
    return encoded;
  }

  // The #keys=... of the address: a key script to replay at the start. A longer one is no
  // link anyone shares, and would only keep the page busy.
  const maxLinkLength = 60000;
  function refuseLink(reason) {
    progress.linkError = reason;
    shareStatus.textContent = `Collegamento non valido: ${inert(reason)}`;
  }
  Module.linkRefused = refuseLink;
  Module.linkedKeyScript = (() => {
    const match = /^#keys=(.*)$/s.exec(location.hash);
    if (!match) return "";
    const encoded = match[1];
    if (encoded.length > maxLinkLength) {
      refuseLink(`troppo lungo (${encoded.length} caratteri, al massimo ${maxLinkLength})`);
      return "";
    }
    try {
      return decodeURIComponent(encoded);
    } catch {
      refuseLink(`codifica percentuale non valida: ${quoted(badPercentPart(encoded))}`);
      return "";
    }
  })();

  // The program draws the canvas itself (screen_view.js); the page keeps the 640x350 screen's
  // colours, for saving and for the tests.
  let shownScreen = null;
  Module.showFrame = (rgb) => {
    screenView.beforeFrame();
    shownScreen = rgb.slice();
    if (progress.framesShown++ === 0) {
      progress.firstFrameMs = performance.now();
      showMessage("");
    }
  };

  // One element a row, so that a screen reader reads them as lines.
  let shownText = "";
  function announce(lines) {
    screenText.replaceChildren(
      ...lines.map((line) => {
        const row = document.createElement("div");
        row.textContent = line;
        return row;
      }),
    );
  }
  Module.showText = (text) => announce((shownText = text).split("\n").filter((line) => line !== ""));

  // After each key, a few words on what it changed; and the view the canvas shows, described.
  // Where the program is shows in its text layer.
  // Where the program is shows in its text layer; the diagram page is looked for before the help
  // page, in case its text is still there.
  const [menu, editor, diagramPage, helpPage] = [1, 2, 3, 4];
  const placeTexts = ["V - PUNTO DI VISTA", "Muovi con i tasti", "Disposizione delle", "Premi un tasto"];
  const angles = (now) => `azimut ${now.azimuthDeg}°, elevazione ${now.elevationDeg}°`;
  const names = (now) => `nomi ${now.namesShown ? "mostrati" : "nascosti"}`;
  const references = (now) => `riferimenti: ${["nessuno", "assi cartesiani", "assi cartesiani e linee di collegamento"][now.referenceMode - 1]}`;
  const capitalised = (words) => words[0].toUpperCase() + words.slice(1);
  const pages = { [helpPage]: "Informazioni, pagina 1 di 2", [diagramPage]: "Informazioni, pagina 2 di 2" };
  const descriptions = {
    [menu]: (now) => `Le sette stelle del Grande Carro viste da ${angles(now)}; ${names(now)}; ${references(now)}`,
    [editor]: (now) => `Punto di vista: assi X, Y e Z visti da ${angles(now)}`,
    [helpPage]: () => `${pages[helpPage]}: i tasti del programma`,
    [diagramPage]: () => `${pages[diagramPage]}: disposizione delle stelle rispetto alla Terra`,
  };
  function change(before, now) {
    if (now.place !== before.place) {
      if (now.place === editor) return `Punto di vista: ${angles(now)}. Frecce per girare, Invio per confermare`;
      if (now.place === menu) return before.place === editor ? `Vista da ${angles(now)}` : "Menu";
      return pages[now.place] || "";
    }
    if (now.place === editor && angles(now) !== angles(before)) return capitalised(angles(now));
    if (now.namesShown !== before.namesShown) return capitalised(names(now));
    if (now.referenceMode !== before.referenceMode) return capitalised(references(now));
    return "";
  }
  let heard = null; // nothing is said at the first key wait: the text layer is read then
  Module.tellListener = (now) => {
    now.place = placeTexts.findIndex((text) => shownText.includes(text)) + 1;
    const words = heard === null ? "" : change(heard, now);
    if (words !== "") spoken.textContent = words;
    viewDescription.textContent = descriptions[now.place] ? descriptions[now.place](now) : "";
    heard = now;
  };

  Module.takeKey = (buffer, capacity) => {
    const bytes = pendingKeys.shift();
    if (bytes === undefined) return 0;
    ++keysTaken;
    const length = Math.min(bytes.length, capacity);
    HEAPU8.set(bytes.slice(0, length), buffer);
    return length;
  };

  // Between slices of a link's keys the program only hands the browser a turn: a message to
  // itself, which runs after the input and painting already waiting.
  const turn = new MessageChannel();
  let afterTurn = null;
  turn.port1.onmessage = () => afterTurn();

  Module.waitForKey = (wakeUp, yieldFirst) => {
    if (yieldFirst) {
      afterTurn = wakeUp;
      turn.port2.postMessage(null);
      return;
    }
    progress.state = "running";
    progress.keysTaken = keysTaken;
    if (pendingKeys.length > 0) wakeUp();
    else resumeProgram = wakeUp;
  };

  function focusQuietly(element) {
    element.focus({ preventScroll: true });
  }

  function showEnd(text, restart) {
    progress.state = "ended";
    restartProgram = restart;
    endMessage.textContent = text;
    endBox.hidden = false;
    announce([text]);
    for (const key of programKeys) key.disabled = true;
    focusQuietly(document.getElementById("restart"));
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
    for (const key of programKeys) key.disabled = false;
    heard = null;
    spoken.textContent = "";
    progress.state = "loading";
    progress.exitStatus = null;
    focusQuietly(canvas);
    restart();
  });

  // A link to another view opened where the page already is changes only the hash: start again
  // on that view.
  window.addEventListener("hashchange", () => location.reload());

  // The WebAssembly is asked for at once (index.html preloads it beside this script). A host
  // that calls it application/octet-stream cannot stream it: then it is compiled from its bytes.
  async function instantiateProgram(imports) {
    const embedded = document.getElementById("wasm-base64");
    if (embedded) {
      const bytes = Uint8Array.from(atob(embedded.textContent.trim()), (c) => c.charCodeAt(0));
      return (await WebAssembly.instantiate(bytes, imports)).instance;
    }
    const response = await fetch("calventirasto.wasm");
    if (!response.ok) throw new Error(`calventirasto.wasm: ${response.status}`);
    const streams = String(response.headers.get("Content-Type")).startsWith("application/wasm");
    return streams
      ? (await WebAssembly.instantiateStreaming(response, imports)).instance
      : (await WebAssembly.instantiate(await response.arrayBuffer(), imports)).instance;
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

  // After one visit the page works offline and can be installed; not from a file. A new build
  // takes charge as soon as it is cached, and the page says so then.
  if ("serviceWorker" in navigator && location.protocol.startsWith("http")) {
    const hadWorker = navigator.serviceWorker.controller !== null;
    navigator.serviceWorker.addEventListener("controllerchange", () => {
      if (!hadWorker) return;
      document.getElementById("update").hidden = false;
    });
    navigator.serviceWorker.register("sw.js").catch(() => {});
  }
  document.getElementById("reload").addEventListener("click", () => location.reload());

  if (!framed) focusQuietly(canvas);

  return {
    canvas,

    // The 640x350 screen the program shows now, its pixels as 0xRRGGBB; null before the first.
    screen: () => shownScreen,

    // Keys belong to the program while it loads and runs; after Q they are the page's.
    takesKeys: () => progress.state === "loading" || progress.state === "running",

    // Whether the program has taken every key given so far.
    caughtUp: () => pendingKeys.length === 0,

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
