// What the visitor does, turned into keys for the program: the keyboard (leaving the browser
// its own keys), the on-screen keys for touch, and the share control that puts a link to the
// current view in the address bar and the clipboard. Part of calventirasto.js (em++ --pre-js),
// after page.js.

(() => {
  // Enter and Space on a focused control press that control, as they always do.
  const activatesControl = (event) =>
    event.target instanceof HTMLElement && event.target.matches("button, a, input") && (event.key === "Enter" || event.key === " ");

  window.addEventListener("keydown", (event) => {
    if (!webPage.takesKeys() || activatesControl(event)) return;
    const bytes = keyTextBytes(event);
    if (bytes === null) return;
    event.preventDefault(); // no scrolling on arrows, no browser meaning for the program's keys
    webPage.sendKey(bytes);
  });

  for (const button of document.querySelectorAll("#keys button[data-key]")) {
    // A tap or click gives the key without taking the keyboard focus from where it was.
    button.addEventListener("mousedown", (event) => event.preventDefault());
    button.addEventListener("click", () => {
      if (webPage.takesKeys()) webPage.sendKey(keyTextBytes({ key: button.dataset.key }));
    });
  }

  // Nothing over the program scrolls the page or drags it away, whatever the browser allows.
  document.addEventListener("touchmove", (event) => event.preventDefault(), { passive: false });

  const shareStatus = document.getElementById("share-status");
  document.getElementById("share").addEventListener("click", async () => {
    const script = webPage.viewScript();
    const link = new URL(location.href);
    link.hash = script === "" ? "" : `keys=${encodeURIComponent(script)}`;
    history.replaceState(null, "", link);
    try {
      await navigator.clipboard.writeText(link.href);
      shareStatus.textContent = "Collegamento alla vista copiato";
    } catch {
      shareStatus.textContent = "Collegamento alla vista nella barra degli indirizzi";
    }
  });
})();
