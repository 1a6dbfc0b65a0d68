// Keyboard events to key texts, as the window gives them (app/key_text.cpp), except the keys
// a page leaves to its browser.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
// The page's module itself (an ES module, so imported once before the tests).
let keyTextBytes, cp437Byte;
test.before(async () => ({ keyTextBytes, cp437Byte } = await import("../key_text.js")));

const keyDown = (key, modifiers = {}) => ({
  key,
  ctrlKey: false,
  altKey: false,
  metaKey: false,
  isComposing: false,
  ...modifiers,
});

const cases = [
  // Typed characters, case kept.
  ["q", keyDown("q"), [0x71]],
  ["Q", keyDown("Q"), [0x51]],
  ["space", keyDown(" "), [0x20]],
  ["tilde", keyDown("~"), [0x7e]],
  // The Italian accented letters in code page 437.
  ["à", keyDown("à"), [133]],
  ["è", keyDown("è"), [138]],
  ["é", keyDown("é"), [130]],
  ["ì", keyDown("ì"), [141]],
  ["ò", keyDown("ò"), [149]],
  ["ù", keyDown("ù"), [151]],
  ["the last byte, no-break space", keyDown("\u00a0"), [255]],
  // Keys that type control characters.
  ["Enter", keyDown("Enter"), [13]],
  ["Escape", keyDown("Escape"), [27]],
  ["Backspace", keyDown("Backspace"), [8]],
  // Keys that type nothing: 0 and the scan code.
  ["Up", keyDown("ArrowUp"), [0, 72]],
  ["Down", keyDown("ArrowDown"), [0, 80]],
  ["Left", keyDown("ArrowLeft"), [0, 75]],
  ["Right", keyDown("ArrowRight"), [0, 77]],
  ["Home", keyDown("Home"), [0, 71]],
  ["Delete", keyDown("Delete"), [0, 83]],
  ["F1", keyDown("F1"), [0, 59]],
  ["F4", keyDown("F4"), [0, 62]],
  ["F7", keyDown("F7"), [0, 65]],
  ["F10", keyDown("F10"), [0, 68]],
  // The browser's keys: no key text.
  ["Tab, which moves the focus", keyDown("Tab"), null],
  ["Shift+Tab", keyDown("Tab", { shiftKey: true }), null],
  ["F5, reload", keyDown("F5"), null],
  ["F6, the address bar", keyDown("F6"), null],
  ["F11, full screen", keyDown("F11"), null],
  ["F12, the developer tools", keyDown("F12"), null],
  ["Alt+Q", keyDown("q", { altKey: true }), null],
  ["Alt+Left, back", keyDown("ArrowLeft", { altKey: true }), null],
  ["Ctrl+Alt, also AltGr on some systems", keyDown("@", { ctrlKey: true, altKey: true }), null],
  ["Ctrl+R, reload", keyDown("r", { ctrlKey: true }), null],
  ["Ctrl+Enter", keyDown("Enter", { ctrlKey: true }), null],
  // No key text either.
  ["a modifier alone", keyDown("Shift"), null],
  ["a dead key", keyDown("Dead"), null],
  ["a character the code page lacks", keyDown("€"), null],
  ["a character outside the basic plane", keyDown("😀"), null],
  ["a Meta shortcut", keyDown("c", { metaKey: true }), null],
  ["input being composed", keyDown("a", { isComposing: true }), null],
  ["an object property name is no key", keyDown("toString"), null],
];

for (const [name, event, expected] of cases) {
  test(`key text of ${name}`, () => assert.deepEqual(keyTextBytes(event), expected));
}

// The font's own table says which character each byte shows on the screen.
test("each byte from 128 to 255 is typed by the character the screen's font shows for it", () => {
  const table = fs.readFileSync(path.join(__dirname, "../../src/display/cp437.h"), "utf8");
  const codePoints = [...table.matchAll(/0x([0-9A-Fa-f]{4})\b/g)].map((match) => parseInt(match[1], 16));
  assert.equal(codePoints.length, 256);
  for (let byte = 0x80; byte <= 0xff; ++byte)
    assert.equal(cp437Byte(String.fromCodePoint(codePoints[byte])), byte, `byte ${byte}`);
});
