// Keyboard events turned into the key texts that the program polls, as the window gives them:
// a typed character as its code page 437 byte, a key that types nothing as 0 and its scan code.
// Part of calventirasto.js (em++ --pre-js); Node's tests load it as a CommonJS module.

// The Unicode character of each code page 437 byte from 128 to 255, sixteen to a row.
const cp437UpperHalf =
  "ÇüéâäàåçêëèïîìÄÅ" +
  "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ" +
  "áíóúñÑªº¿⌐¬½¼¡«»" +
  "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐" +
  "└┴┬├─┼╞╟╚╔╩╦╠═╬╧" +
  "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀" +
  "αßΓπΣσµτΦΘΩδ∞φε∩" +
  "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";

const controlCharacters = new Map([
  ["Enter", 13],
  ["Escape", 27],
  ["Backspace", 8],
]);

// The keypad gives these names too when num lock is off. F5 and F6 are left out: they reload
// and reach the address bar.
const scanCodes = new Map([
  ["ArrowUp", 72],
  ["ArrowDown", 80],
  ["ArrowLeft", 75],
  ["ArrowRight", 77],
  ["Home", 71],
  ["End", 79],
  ["PageUp", 73],
  ["PageDown", 81],
  ["Insert", 82],
  ["Delete", 83],
  ...[1, 2, 3, 4, 7, 8, 9, 10].map((n) => [`F${n}`, 58 + n]),
]);

// The code page 437 byte that shows `character`, or null: printable ASCII is itself, and
// control characters have no byte of their own.
function cp437Byte(character) {
  const code = character.codePointAt(0);
  if (code >= 0x20 && code <= 0x7e) return code;
  const at = cp437UpperHalf.indexOf(character);
  return at < 0 ? null : 0x80 + at;
}

// The bytes of the key text of a keydown event, or null when the key is the browser's: anything
// held with Ctrl, Alt or Meta, Tab (focus moves on), F5, F6, F11, F12, modifiers, dead keys,
// composed input and characters the code page lacks.
function keyTextBytes(event) {
  if (event.isComposing || event.ctrlKey || event.altKey || event.metaKey) return null;
  const key = event.key;
  if (controlCharacters.has(key)) return [controlCharacters.get(key)];
  if (scanCodes.has(key)) return [0, scanCodes.get(key)];
  if ([...key].length !== 1) return null;
  const byte = cp437Byte(key);
  return byte === null ? null : [byte];
}

if (typeof module === "object" && module.exports) module.exports = { keyTextBytes, cp437Byte };
