// The canvas that shows the program's screen. Its backing store has exactly the device pixels the
// canvas covers, in size and place, and the program's own picture scaler draws it (the window's,
// and the snapshot tool's --window picture for that size): no browser's smoothing or
// nearest-neighbour decides what is seen, in any engine. A frame redraws only the part the
// screen's change reaches; a resize or a change of devicePixelRatio (zoom, another monitor)
// draws it whole at the new size.

//   const view = startScreenView(canvas, room, hooks);  // hooks: the program's Module
//   view.beforeFrame();  // at each frame the program shows, before it paints

export function startScreenView(canvas, room, hooks) {
  const context = canvas.getContext("2d", { alpha: false });

  // The program paints what changed of the picture it keeps in its memory.
  hooks.paintCanvas = (image, x, y, width, height) => context.putImageData(image, 0, 0, x, y, width, height);

  // Whether `span` device pixels are a length engines lay out exactly at `ratio`: a whole number
  // of CSS pixels that is a whole number of device pixels too.
  const exact = (span, ratio) => Math.abs(Math.round(span / ratio) * ratio - span) < 1e-3;

  // The largest 4:3 size in device pixels (the height rounded) within across x down whose sides
  // are both exact, looked for a little below the largest; else the largest.
  function pictureSize(across, down, ratio) {
    const widest = Math.min(across, Math.floor((down * 4) / 3));
    for (let width = widest; width > Math.max(0, widest - 96); --width) {
      const height = Math.min(down, Math.round((width * 3) / 4));
      if (exact(width, ratio) && exact(height, ratio)) return [width, height];
    }
    return [widest, Math.min(down, Math.round((widest * 3) / 4))];
  }

  let fitted = false;
  let programRuns = false; // from its first frame on, the program can be told the canvas's size
  let programSize = null; // the size the program draws at, once it has been told one
  let shift = [0, 0];
  function fit() {
    fitted = true;
    const ratio = devicePixelRatio;
    // The room's own fractional size: its clientWidth is rounded, and may be a little more.
    const padding = parseFloat(getComputedStyle(room).paddingLeft) * 2;
    const roomBox = room.getBoundingClientRect();
    const across = Math.max(1, Math.floor((roomBox.width - padding) * ratio + 1e-6));
    const down = Math.max(1, Math.floor((roomBox.height - padding) * ratio + 1e-6));
    const [width, height] = pictureSize(across, down, ratio);
    canvas.style.width = `${width / ratio}px`;
    canvas.style.height = `${height / ratio}px`;
    // On whole device pixels in place too: the box's fraction of a device pixel taken back, by
    // a layout offset (a transform would be snapped to pixels again on its own).
    const box = canvas.getBoundingClientRect();
    shift = [box.left - shift[0], box.top - shift[1]].map((at) => (Math.round(at * ratio) - at * ratio) / ratio);
    canvas.style.left = `${shift[0]}px`;
    canvas.style.top = `${shift[1]}px`;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      programSize = null;
    }
    tellProgram();
  }
  function tellProgram() {
    if (programSize !== null || !programRuns) return;
    programSize = [canvas.width, canvas.height];
    hooks._showPictureAt(canvas.width, canvas.height);
  }

  new ResizeObserver(fit).observe(room);
  window.addEventListener("resize", fit);
  // A change of devicePixelRatio alone resizes nothing in CSS pixels: the canvas's size in device
  // pixels says so where an engine tells it, and a media query elsewhere.
  try {
    new ResizeObserver(fit).observe(canvas, { box: "device-pixel-content-box" });
  } catch (error) {
    console.info("Device-pixel sizes unobserved here, the media query stands in:", error.message);
  }
  function watchRatio() {
    matchMedia(`(resolution: ${devicePixelRatio}dppx)`).addEventListener(
      "change",
      () => {
        fit();
        watchRatio();
      },
      { once: true },
    );
  }
  watchRatio();

  return {
    // Called before each frame the program shows: the first tells it the canvas's size.
    beforeFrame() {
      programRuns = true;
      if (fitted) tellProgram();
      else fit(); // no observer has told the size yet
    },
  };
}
