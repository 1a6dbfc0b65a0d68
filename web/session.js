// The session as the page keeps it for "GIF": the key script of the link it was opened with,
// replayed first, then each key text the program took, in order. Nothing else is kept: the
// saver replays these to draw the screens again.
export class SessionRecord {
  constructor() {
    this.script = "";
    this.keys = [];
    // One past the most keys a session may hold, once the program has said how many: the saver
    // then sees the session is too long, and no more are kept.
    this.keyLimit = Infinity;
  }

  // A new session after `script` (the link's keys; "" for none).
  begin(script) {
    this.script = script;
    this.keys = [];
  }

  limitTo(maxSessionKeys) {
    this.keyLimit = maxSessionKeys + 1;
  }

  record(bytes) {
    if (this.keys.length < this.keyLimit) this.keys.push(Uint8Array.from(bytes));
  }

  // The saver's input: the script, a 0 byte, then each key text as its length and its bytes.
  // A NUL the script holds is a key of its own (the rest is refused), written as its byte.
  encoded() {
    const script = new TextEncoder().encode(this.script.replaceAll("\0", "<0>"));
    const input = new Uint8Array(this.keys.reduce((sum, key) => sum + 1 + key.length, script.length + 1));
    input.set(script);
    let at = script.length + 1;
    for (const key of this.keys) {
      input[at] = key.length;
      input.set(key, at + 1);
      at += 1 + key.length;
    }
    return input;
  }
}
