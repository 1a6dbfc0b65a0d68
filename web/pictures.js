// "Immagine" and "GIF". The page keeps the session as the key texts it gives the program (and
// the link's script, replayed first), nothing else; their code (save.js) and the module that
// replays and encodes are fetched on the first press, so that a visit that saves nothing
// downloads neither. Part of calventirasto.js, after controls.js.

(() => {
  const status = document.getElementById("share-status");
  // The saver refuses a session past this many keys (session_replay.h), so no more are kept.
  const maxKeys = 10001;
  const session = { script: Module.linkedKeyScript, keys: [] };
  const takeKey = Module.takeKey;
  Module.takeKey = (buffer, capacity) => {
    const length = takeKey(buffer, capacity);
    if (length > 0 && session.keys.length < maxKeys) session.keys.push(HEAPU8.slice(buffer, buffer + length));
    return length;
  };
  // Ricomincia starts a new session, without the link's keys.
  document.getElementById("restart").addEventListener("click", () => {
    session.script = "";
    session.keys = [];
  });

  let tools = null;
  const load = () =>
    (tools ??= new Promise((resolve, reject) => {
      const script = document.createElement("script");
      script.src = "save.js";
      script.onload = () => resolve(window.calventirastoSave);
      script.onerror = () => {
        tools = null;
        script.remove();
        reject();
      };
      document.head.append(script);
    }));
  const onPress = (id, what) =>
    document.getElementById(id).addEventListener("click", () =>
      load().then(
        (save) => save[what](session),
        () => (status.textContent = "Impossibile caricare il salvataggio"),
      ),
    );
  onPress("save-picture", "picture");
  onPress("save-gif", "gif");
})();
