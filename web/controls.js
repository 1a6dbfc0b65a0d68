// What the visitor does, turned into keys for the program: the keyboard (leaving the browser
// its own keys), the on-screen keys for touch, which repeat while held as a key does, the
// full-screen control, and the share control that gives a link to the current view.
import { keyTextBytes } from "./key_text.js";
import { canvas, caughtUp, sendKey, takesKeys, viewScript } from "./page.js";

const root = document.documentElement;
// The focus ring shows for the keyboard only: the last input tells which one is in use.
window.addEventListener("keydown", () => (root.dataset.input = "keyboard"), { capture: true });
window.addEventListener("pointerdown", () => (root.dataset.input = "pointer"), { capture: true });

// Enter and Space on a focused control press that control, as they always do.
const activatesControl = (event) =>
  event.target instanceof HTMLElement &&
  event.target.matches("button, a, input") &&
  (event.key === "Enter" || event.key === " ");

window.addEventListener("keydown", (event) => {
  if (!takesKeys() || activatesControl(event)) return;
  const bytes = keyTextBytes(event);
  if (bytes === null) return;
  event.preventDefault(); // no scrolling on arrows, no browser meaning for the program's keys
  sendKey(bytes);
});

// A held on-screen key repeats as a held key does: after a pause, then steadily, but never
// faster than the program takes the keys.
const repeatDelayMs = 500;
const repeatEveryMs = 50;
for (const button of document.querySelectorAll("#keys button[data-key]")) {
  const bytes = keyTextBytes({ key: button.dataset.key });
  const give = () => takesKeys() && !button.disabled && sendKey(bytes);
  let repeat = null;
  const stop = () => {
    clearTimeout(repeat);
    repeat = null;
  };
  const repeatAfter = (delay) => {
    repeat = setTimeout(() => {
      if (caughtUp()) give();
      repeatAfter(repeatEveryMs);
    }, delay);
  };
  // A tap or click gives the key without taking the keyboard focus from where it was; in a
  // frame that does not have it yet, the program's canvas takes it, so that keys follow.
  button.addEventListener("mousedown", (event) => event.preventDefault());
  button.addEventListener("pointerdown", (event) => {
    if (event.button !== 0) return;
    event.preventDefault();
    if (!document.hasFocus()) canvas.focus({ preventScroll: true });
    button.setPointerCapture(event.pointerId);
    give();
    stop();
    repeatAfter(repeatDelayMs);
  });
  for (const end of ["pointerup", "pointercancel", "lostpointercapture"]) button.addEventListener(end, stop);
  button.addEventListener("contextmenu", (event) => event.preventDefault());
  // Enter or Space on the focused key (a click with no pointer behind it).
  button.addEventListener("click", (event) => event.detail === 0 && give());
}

// Nothing over the program's screen or keys scrolls the page or drags it away; the rest of
// the page scrolls where it is taller than the window.
document.addEventListener(
  "touchmove",
  (event) => event.target instanceof Element && event.target.closest("#screen, #keys") && event.preventDefault(),
  { passive: false },
);

const fullscreen = document.getElementById("fullscreen");
if (document.fullscreenEnabled) {
  fullscreen.hidden = false;
  const toggle = () => (document.fullscreenElement ? document.exitFullscreen() : root.requestFullscreen());
  fullscreen.addEventListener("click", () => toggle().catch((error) => console.warn("Full screen refused:", error)));
  document.addEventListener("fullscreenchange", () => {
    fullscreen.textContent = document.fullscreenElement ? "Esci da schermo intero" : "Schermo intero";
  });
}

// The link is the page's own address with the view's keys, also in the address bar; where the
// clipboard is refused it is shown to select and take (in a frame, no bar shows it).
const shareStatus = document.getElementById("share-status");
document.getElementById("share").addEventListener("click", async () => {
  const script = viewScript();
  const link = new URL(location.href);
  link.hash = script === "" ? "" : `keys=${encodeURIComponent(script)}`;
  history.replaceState(null, "", link);
  try {
    await navigator.clipboard.writeText(link.href);
    shareStatus.textContent = "Collegamento alla vista copiato";
  } catch (error) {
    console.info("The clipboard is refused, the link is shown:", error.message);
    const anchor = document.createElement("a");
    anchor.href = link.href;
    anchor.target = "_blank";
    anchor.rel = "noopener";
    anchor.textContent = link.href;
    shareStatus.replaceChildren("Collegamento alla vista: ", anchor);
    getSelection().selectAllChildren(anchor);
  }
});
