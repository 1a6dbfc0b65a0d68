// The page's script: the page itself, what the visitor does, and saving; then the program.
import { startPage } from "./page.js";
import "./controls.js";
import "./pictures.js";

startPage();
