// Comparing two RGBA frames pixel for pixel, saying where they first differ.
function hex(rgba, at) {
  return "#" + [0, 1, 2].map((i) => rgba[at + i].toString(16).padStart(2, "0")).join("");
}

// null when the frames are equal, else a sentence naming the first differing pixel.
function frameDifference(expected, actual) {
  if (expected.width !== actual.width || expected.height !== actual.height)
    return `size ${actual.width}x${actual.height}, expected ${expected.width}x${expected.height}`;
  let differing = 0;
  let first = -1;
  for (let at = 0; at < expected.rgba.length; at += 4) {
    if ([0, 1, 2, 3].some((i) => expected.rgba[at + i] !== actual.rgba[at + i])) {
      if (first < 0) first = at;
      ++differing;
    }
  }
  if (differing === 0) return null;
  const pixel = first / 4;
  const x = pixel % expected.width;
  const y = Math.floor(pixel / expected.width);
  return `${differing} pixels differ; first at (${x}, ${y}): expected ${hex(expected.rgba, first)}, got ${hex(actual.rgba, first)}`;
}

// The 640x350 screen the program shows, as RGBA, from the program's side (the canvas shows it
// scaled to its device pixels): `page` is anything that evaluates a function in the page.
async function programScreen(page) {
  const { width, height, base64 } = await page.evaluate(() => {
    const { indices, width, height, colours } = window.calventirasto.screen();
    let bytes = "";
    for (const index of indices) {
      const c = colours[index];
      bytes += String.fromCharCode(c >> 16, (c >> 8) & 0xff, c & 0xff, 0xff);
    }
    return { width, height, base64: btoa(bytes) };
  });
  return { width, height, rgba: Buffer.from(base64, "base64") };
}

module.exports = { frameDifference, programScreen };
