#!/usr/bin/env python3
"""Decodes a GIF with Pillow, a decoder independent of the one that wrote it.

gif_frames.py GIF RAW prints "size W H", "loop N" (or "loop none") and one line per frame,
"frame LEFT TOP RIGHT BOTTOM DURATION_MS DISPOSAL", and writes every frame as shown, composed
over the ones before, to RAW as 8-bit RGB, frame after frame.
"""
import sys

from PIL import Image, ImageSequence

with Image.open(sys.argv[1]) as gif, open(sys.argv[2], "wb") as raw:
    print("size", *gif.size)
    print("loop", gif.info.get("loop", "none"))
    for frame in ImageSequence.Iterator(gif):
        left, top, right, bottom = frame.dispose_extent
        print("frame", left, top, right, bottom, frame.info.get("duration", 0), frame.disposal_method)
        raw.write(frame.convert("RGB").tobytes())
