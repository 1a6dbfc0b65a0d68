// The program's pictures are colour indices into its 16-colour palette; a canvas takes RGBA.
// The palette is turned into the canvas's pixel words once, and every picture goes through it.

// 0xRRGGBB colours as the 0xAABBGGRR words of an ImageData's pixels on a little-endian machine
// (every machine a browser runs on).
export function pixelWords(colours) {
  return Uint32Array.from(colours, (c) => 0xff000000 | ((c & 0xff) << 16) | (c & 0xff00) | ((c >> 16) & 0xff));
}

// Fills `image` (an ImageData of the pictures's size) with the colours of `indices`.
export function paintIndices(image, indices, words) {
  const pixels = new Uint32Array(image.data.buffer);
  for (let i = 0; i < indices.length; ++i) pixels[i] = words[indices[i]];
}
