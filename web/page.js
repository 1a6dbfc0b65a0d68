// The page's half of the web host: loads the WebAssembly, draws the frames the program presents,
// keeps the keys for it until it takes them, wakes it when one arrives, tells screen readers
// what changed, and restarts it in place after Q. startPage() starts the program with the hooks
// web_main.cpp calls; the other modules reach the page through what this one exports.
import startProgram from "./calventirasto.js";
import { SessionRecord } from "./session.js";
import { startScreenView } from "./screen_view.js";
import { loadWasm } from "./wasm_loader.js";

export const canvas = document.getElementById("screen");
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
  } catch (error) {
    // Only a frame of another origin may not look at its top.
    console.info("The page is framed by another site:", error.message);
    return true;
  }
})();

// How far the program has got, for the page's tests (as window.calventirasto): they wait on
// these instead of the clock.
export const progress = {
  keysSent: 0, // key texts handed to the page for the program
  keysTaken: 0, // of those, how many it had taken when it last waited for a key
  framesShown: 0,
  firstFrameMs: null, // since navigation started
  state: "loading", // then "running" from the first key wait, "ended" after Q
  exitStatus: null,
  linkError: null, // why the #keys of the link were not replayed
};
window.calventirasto = progress;

// The keys of this session, for "GIF".
export const session = new SessionRecord();

// The program's own figures, told before its first frame (describeProgram).
let shownIndices = null; // the last frame's colour indices
let paletteColours = null; // 0xRRGGBB
// The hooks web_main.cpp calls, handed to the program as its Module.
const hooks = {};
// The program draws the canvas itself, at the device pixels it covers (screen_view.js).
const screenView = startScreenView(canvas, document.getElementById("display"), hooks);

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
    } catch (error) {
      if (!(error instanceof URIError)) throw error;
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
  session.begin(""); // a refused link was not replayed: its keys are no part of the session
  shareStatus.textContent = `Collegamento non valido: ${inert(reason)}`;
}
hooks.linkRefused = refuseLink;
hooks.linkedKeyScript = (() => {
  const match = /^#keys=(.*)$/s.exec(location.hash);
  if (!match) return "";
  const encoded = match[1];
  if (encoded.length > maxLinkLength) {
    refuseLink(`troppo lungo (${encoded.length} caratteri, al massimo ${maxLinkLength})`);
    return "";
  }
  try {
    return decodeURIComponent(encoded);
  } catch (error) {
    if (!(error instanceof URIError)) throw error;
    refuseLink(`codifica percentuale non valida: ${quoted(badPercentPart(encoded))}`);
    return "";
  }
})();
session.begin(hooks.linkedKeyScript);

hooks.describeProgram = (colours, maxSessionKeys) => {
  paletteColours = colours;
  session.limitTo(maxSessionKeys);
};

hooks.showFrame = (indices, width, height) => {
  screenView.beforeFrame();
  shownIndices = { indices: indices.slice(), width, height };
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
hooks.showText = (text) => announce((shownText = text).split("\n").filter((line) => line !== ""));

// After each key, a few words on what it changed; and the view the canvas shows, described.
// Where the program is shows in its text layer.
// Where the program is shows in its text layer; the diagram page is looked for before the help
// page, in case its text is still there.
const [menu, editor, diagramPage, helpPage] = [1, 2, 3, 4];
const placeTexts = ["V - PUNTO DI VISTA", "Muovi con i tasti", "Disposizione delle", "Premi un tasto"];
const angles = (now) => `azimut ${now.azimuthDeg}°, elevazione ${now.elevationDeg}°`;
const names = (now) => `nomi ${now.namesShown ? "mostrati" : "nascosti"}`;
const references = (now) =>
  `riferimenti: ${["nessuno", "assi cartesiani", "assi cartesiani e linee di collegamento"][now.referenceMode - 1]}`;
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
let shownViewScript = "";
hooks.tellListener = (now, viewScript) => {
  shownViewScript = viewScript;
  now.place = placeTexts.findIndex((text) => shownText.includes(text)) + 1;
  const words = heard === null ? "" : change(heard, now);
  if (words !== "") spoken.textContent = words;
  viewDescription.textContent = descriptions[now.place] ? descriptions[now.place](now) : "";
  heard = now;
};

// The next key text for the program, undefined when there is none.
hooks.takeKey = () => {
  const bytes = pendingKeys.shift();
  if (bytes === undefined) return undefined;
  ++keysTaken;
  session.record(bytes);
  return bytes;
};

// Between slices of a link's keys the program only hands the browser a turn: a message to
// itself, which runs after the input and painting already waiting.
const turn = new MessageChannel();
let afterTurn = null;
turn.port1.onmessage = () => afterTurn();

hooks.waitForKey = (wakeUp, yieldFirst) => {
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
  viewDescription.textContent = text;
  for (const key of programKeys) key.disabled = true;
  focusQuietly(document.getElementById("restart"));
}

hooks.programEnded = (exitStatus, wakeUp) => {
  progress.exitStatus = exitStatus;
  showEnd("Programma terminato", wakeUp);
};
// Nothing the program does can abort it; if it happens, only a fresh page can run it again.
hooks.onAbort = (what) => {
  console.error("The program stopped:", what);
  showEnd("Programma interrotto da un errore", null);
};

document.getElementById("restart").addEventListener("click", () => {
  if (restartProgram === null) {
    location.reload();
    return;
  }
  const restart = restartProgram;
  restartProgram = null;
  // A clean session: the link's keys are not replayed again, nor kept in the address, where a
  // reload would replay them.
  session.begin("");
  if (location.hash !== "") history.replaceState(null, "", location.pathname + location.search);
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

// The WebAssembly is asked for at once (index.html preloads it beside this script); the
// single-file build carries it inside.
async function instantiateProgram(imports) {
  const embedded = document.getElementById("wasm-base64");
  if (!embedded) return loadWasm("calventirasto.wasm", imports, handOver);
  const bytes = Uint8Array.from(atob(embedded.textContent.trim()), (c) => c.charCodeAt(0));
  return (await WebAssembly.instantiate(bytes, imports)).instance;
}

hooks.instantiateWasm = (imports, receiveInstance) => {
  instantiateProgram(imports).then(
    (instance) => {
      receiveInstance(instance);
      registerWorker();
    },
    (error) => {
      registerWorker();
      console.error("The program could not be loaded:", error);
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
const offline = "serviceWorker" in navigator && location.protocol.startsWith("http");
const hadWorker = offline && navigator.serviceWorker.controller !== null;
if (offline)
  navigator.serviceWorker.addEventListener("controllerchange", () => {
    if (!hadWorker) return;
    document.getElementById("update").hidden = false;
  });
// A first visit hands the worker the WebAssembly it has just downloaded (cache "fetched"), so
// that its install does not download it again where no HTTP cache answers; the worker is
// registered once the program is loaded, so its install takes nothing from the first frame.
// Without a download to hand, nothing an older visit left there is handed on.
let handedOver = offline && !hadWorker && self.caches ? caches.delete("fetched") : null;
const handOver =
  handedOver &&
  ((response) =>
    (handedOver = handedOver
      .then(() => caches.open("fetched"))
      .then((kept) => kept.put("calventirasto.wasm", response))));
function registerWorker() {
  if (offline)
    Promise.resolve(handedOver)
      .catch(() => {})
      .then(() => navigator.serviceWorker.register("sw.js"))
      .catch((error) => console.warn("No offline copy:", error));
}
document.getElementById("reload").addEventListener("click", () => location.reload());

if (!framed) focusQuietly(canvas);

// Starts the program; once, after the other modules have set up what they add to the page.
export function startPage() {
  startProgram(hooks).catch((error) => console.error("The program did not start:", error));
}

// Keys belong to the program while it loads and runs; after Q they are the page's.
export const takesKeys = () => progress.state === "loading" || progress.state === "running";

// Whether the program has taken every key given so far.
export const caughtUp = () => pendingKeys.length === 0;

export function sendKey(bytes) {
  pendingKeys.push(bytes);
  ++progress.keysSent;
  if (resumeProgram !== null) {
    const resume = resumeProgram;
    resumeProgram = null;
    resume();
  }
}

// The shortest key script back to the view on the screen, "" when no program runs.
export const viewScript = () => (progress.state === "running" ? shownViewScript : "");

// The screen as last shown: its colour indices, width and height, and the palette's colours
// (0xRRGGBB); null before the first frame.
export const shownScreen = () => (shownIndices === null ? null : { ...shownIndices, colours: paletteColours });
// The tests read the 640x350 screen from here, not from the canvas, which shows it scaled.
Object.defineProperty(progress, "screen", { value: shownScreen, enumerable: false });
