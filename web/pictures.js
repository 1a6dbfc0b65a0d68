// "Immagine" and "GIF". The page keeps the session as the key texts it gives the program (and
// the link's script, replayed first), nothing else; their code (save.js) and the module that
// replays and encodes are fetched on the first press, so that a visit that saves nothing
// downloads neither.
import { canvas, progress, session, shownScreen } from "./page.js";

const status = document.getElementById("share-status");
// What save.js is given of the page.
const page = { canvas, progress, session, shownScreen };

let tools = null;
const load = () =>
  (tools ??= import("./save.js").catch((error) => {
    tools = null; // asked again at the next press
    throw error;
  }));
const onPress = (id, what) =>
  document.getElementById(id).addEventListener("click", () =>
    load().then(
      (save) => save[what](page),
      (error) => {
        console.error("save.js could not be loaded:", error);
        status.textContent = "Impossibile caricare il salvataggio";
      },
    ),
  );
onPress("save-picture", "picture");
onPress("save-gif", "gif");
