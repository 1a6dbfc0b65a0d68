// The session the page keeps for "GIF" (session.js): what it hands the saver, byte for byte as
// saver/saver.cpp reads it, and where it stops keeping keys.
const test = require("node:test");
const assert = require("node:assert/strict");

let SessionRecord;
test.before(async () => ({ SessionRecord } = await import("../session.js")));

const recorded = (script, keys) => {
  const session = new SessionRecord();
  session.begin(script);
  for (const key of keys) session.record(key);
  return session;
};

// The link's script in UTF-8, a 0 byte, then each key text as its length and its bytes.
const encodings = [
  ["no link, no keys", "", [], [0]],
  ["a link and keys", "R N", [[0x56], [0, 72], [13]], [0x52, 0x20, 0x4e, 0, 1, 0x56, 2, 0, 72, 1, 13]],
  ["a link in UTF-8", "é", [], [0xc3, 0xa9, 0]],
  // A NUL alone is a key of its own: written as its byte, so that it cannot end the script.
  ["a NUL key in the link", "R \0 N", [], [...Buffer.from("R <0> N"), 0]],
];

for (const [name, script, keys, bytes] of encodings) {
  test(`the saver's input: ${name}`, () => assert.deepEqual([...recorded(script, keys).encoded()], bytes));
}

test("the keys are kept up to one past the program's bound, so that the saver sees the session is too long", () => {
  const session = new SessionRecord();
  session.limitTo(10000);
  for (let i = 0; i < 10005; ++i) session.record([0x52]);
  assert.equal(session.keys.length, 10001);
});

test("a new session forgets the keys and the link of the one before", () => {
  const session = recorded("R R", [[0x4e]]);
  session.begin("");
  assert.deepEqual([...session.encoded()], [0]);
});

test("a key kept is a copy: the bytes given may be reused", () => {
  const bytes = [0x56];
  const session = recorded("", [bytes]);
  bytes[0] = 0x51;
  assert.deepEqual([...session.encoded()], [0, 1, 0x56]);
});
