#!/usr/bin/env python3
"""The Windows program's real window under Wine, in the X server of DISPLAY (an Xvfb).

Keys are typed with xdotool and the window is captured with ImageMagick's import; its picture
must equal the snapshot tool's --window picture of the same keys at the window's size, before
and after F11 (fullscreen, the whole screen's size). F12's file must appear in the Wine
prefix's own Pictures folder, its path printed, byte for byte the snapshot tool's PNG at the
window's whole scale, and F9's file the snapshot tool's GIF of the session at that scale; q
ends the program with 0, and so does a close. Every wait is for what is awaited (the window,
its picture, a line, the exit), bounded in time.

Usage: window_test.py VIEWER.exe SDL2.dll SNAPSHOT_TOOL   (WINEPREFIX, DISPLAY set)
"""

import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from Xlib import X, display as xdisplay, protocol

TITLE = "CALVENTIRASTO"
WAIT = 60  # seconds for anything awaited


class Failure(Exception):
    pass


def until(what, check, seconds=WAIT):
    """Returns check()'s first true value, asked again as the awaited thing may come."""
    deadline = time.monotonic() + seconds
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("waited %d s for %s" % (seconds, what))
        time.sleep(0.05)


def rgb_bytes(png):
    return subprocess.run(["convert", png, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout


class Viewer:
    """The program under Wine, its standard output read line by line on a thread."""

    def __init__(self, test, *arguments):
        self.test = test
        self.process = subprocess.Popen(["wine", test.viewer, *arguments], stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        self.lines = []
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.window = until("the window", self._find)

    def _read(self):
        for line in self.process.stdout:
            self.lines.append(line.decode("utf-8").rstrip("\r\n"))

    def _find(self):
        def walk(window):
            for child in window.query_tree().children:
                try:
                    name = child.get_wm_name()
                    attributes = child.get_attributes()
                except Exception:
                    continue
                if name == TITLE and attributes.map_state == X.IsViewable:
                    return child
                found = walk(child)
                if found:
                    return found
            return None
        return walk(self.test.x.screen().root)

    def size(self):
        g = self.window.get_geometry()
        return g.width, g.height

    def capture(self):
        png = os.path.join(self.test.work, "capture.png")
        subprocess.run(["import", "-window", str(self.window.id), png], check=True, capture_output=True, timeout=60)
        return rgb_bytes(png)

    def keys(self, *names):
        subprocess.run(["xdotool", "windowfocus", "--sync", str(self.window.id)], check=True, timeout=60,
                       capture_output=True)
        for name in names:
            subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True, timeout=60)

    def shows(self, script):
        """Waits until the window shows the snapshot tool's picture of `script` at its size."""
        def same():
            width, height = self.size()
            return self.capture() == self.test.snapshot(script, "--window", "%dx%d" % (width, height))
        until("the picture of %r at the window's size" % script, same)

    def close(self):
        protocols = self.test.x.intern_atom("WM_PROTOCOLS")
        delete = self.test.x.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=self.window, client_type=protocols,
                                             data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        self.window.send_event(event, event_mask=X.NoEventMask)
        self.test.x.flush()

    def end(self):
        """Ends the program if it still runs, whatever a case left it doing."""
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def status(self):
        try:
            return self.process.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise Failure("the program did not end")


class WindowTest:
    def __init__(self, viewer, sdl, snapshot_tool):
        self.work = tempfile.mkdtemp(prefix="calventirasto-windows-window-")
        self.viewer = os.path.join(self.work, "calventirasto.exe")
        shutil.copy(viewer, self.viewer)
        shutil.copy(sdl, self.work)
        self.snapshot_tool = snapshot_tool
        self.x = xdisplay.Display()
        self.screen = (self.x.screen().width_in_pixels, self.x.screen().height_in_pixels)
        self.pictures = self.pictures_folder()

    def pictures_folder(self):
        out = subprocess.run(["wine", "cmd", "/c", "echo %USERPROFILE%"], check=True, capture_output=True, text=True)
        profile = subprocess.run(["winepath", "-u", out.stdout.strip()], check=True, capture_output=True, text=True)
        folder = os.path.join(profile.stdout.strip(), "Pictures")
        prefix = os.path.realpath(os.environ["WINEPREFIX"])
        if not os.path.realpath(folder).startswith(prefix + os.sep):
            raise Failure("the prefix's Pictures folder %s is outside the prefix" % folder)
        return folder

    def snapshot(self, script, *options):
        out = tempfile.mkdtemp(dir=self.work)
        subprocess.run([self.snapshot_tool, "--keys", script, "--out", out, "--last", *options],
                       capture_output=True, timeout=60)
        pngs = sorted(f for f in os.listdir(out) if f.endswith(".png"))
        if len(pngs) != 1:
            raise Failure("the snapshot tool wrote %s for %r" % (pngs, script))
        path = os.path.join(out, pngs[0])
        data = rgb_bytes(path) if "--scale" not in options else open(path, "rb").read()
        shutil.rmtree(out)
        return data

    def snapshot_gif(self, script, *options):
        out = os.path.join(tempfile.mkdtemp(dir=self.work), "session.gif")
        subprocess.run([self.snapshot_tool, "--keys", script, "--gif", out, *options], capture_output=True, timeout=60)
        data = open(out, "rb").read()
        shutil.rmtree(os.path.dirname(out))
        return data

    def keys_fullscreen_f12_f9_and_q(self, viewer):
        viewer.shows("")
        viewer.keys("r", "r", "n")
        viewer.shows("R R N")
        viewer.keys("F11")
        until("fullscreen at the screen's size", lambda: viewer.size() == self.screen)
        viewer.shows("R R N")
        before = set(os.listdir(self.pictures))
        viewer.keys("F12")
        path = until("F12's path on standard output", lambda: viewer.lines and viewer.lines[0])
        unix = subprocess.run(["winepath", "-u", path], check=True, capture_output=True, text=True).stdout.strip()
        if os.path.dirname(os.path.realpath(unix)) != os.path.realpath(self.pictures):
            raise Failure("F12 wrote %s, not into %s" % (unix, self.pictures))
        if set(os.listdir(self.pictures)) - before != {os.path.basename(unix)}:
            raise Failure("F12 left %s" % (set(os.listdir(self.pictures)) - before))
        # The 4:3 look at the largest whole scale the window shows.
        scale = max(1, min(self.screen[0] * 3 // 4, self.screen[1]) // 480)
        if open(unix, "rb").read() != self.snapshot("R R N", "--scale", str(scale)):
            raise Failure("F12's file is not the snapshot tool's PNG at scale %d" % scale)
        os.remove(unix)
        # F9: the session so far, replayed, as an animated GIF at F12's size.
        viewer.keys("F9")
        path = until("F9's path on standard output", lambda: len(viewer.lines) > 1 and viewer.lines[1])
        unix = subprocess.run(["winepath", "-u", path], check=True, capture_output=True, text=True).stdout.strip()
        if os.path.dirname(os.path.realpath(unix)) != os.path.realpath(self.pictures):
            raise Failure("F9 wrote %s, not into %s" % (unix, self.pictures))
        if open(unix, "rb").read() != self.snapshot_gif("R R N", "--scale", str(scale)):
            raise Failure("F9's file is not the snapshot tool's GIF at scale %d" % scale)
        os.remove(unix)
        viewer.keys("q")
        status = viewer.status()
        if status != 0:
            raise Failure("q ended with %d" % status)

    def close_ends_with_0(self, viewer):
        viewer.shows("V")
        viewer.close()
        status = viewer.status()
        if status != 0:
            raise Failure("a close ended with %d" % status)

    def run(self):
        failures = 0
        for case, arguments in ((self.keys_fullscreen_f12_f9_and_q, []), (self.close_ends_with_0, ["--keys", "V"])):
            name = case.__name__.replace("_", " ")
            viewer = None
            try:
                viewer = Viewer(self, *arguments)
                case(viewer)
                print("ok   %s" % name)
            except Failure as failure:
                failures += 1
                print("FAIL %s: %s" % (name, failure))
            finally:
                if viewer:
                    viewer.end()
        shutil.rmtree(self.work, ignore_errors=True)
        return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(WindowTest(*sys.argv[1:]).run())
