#!/usr/bin/env python3
"""The viewer's start-up options in a real window, under openbox on Xvfb.

--keys 'R R N' must start on that view: the whole window, as captured, equals the snapshot
tool's picture of the same keys for a window of that size (--last --window WxH). --fullscreen
must open a window covering the screen, showing the same picture letterboxed. A key typed after
the script goes on from there.

Usage: start_options_test.py VIEWER SNAPSHOT_TOOL
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

from Xlib import X, display as xdisplay

# Room for the 1280x960 window and its frame, so that a capture is never cut at the screen edge.
SCREEN_W, SCREEN_H = 1600, 1200
WINDOW_TITLE = "CALVENTIRASTO"


class Failure(Exception):
    pass


def wait_for(predicate, seconds, what):
    deadline = time.monotonic() + seconds
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.1)


class Session:
    """An Xvfb server with openbox on it; every process started here is ended by its pid."""

    def __init__(self, viewer, snapshot_tool, work):
        self.viewer, self.snapshot_tool, self.work = viewer, snapshot_tool, work
        self.processes = []
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "%dx%dx24" % (SCREEN_W, SCREEN_H),
             "-nolisten", "tcp"], pass_fds=[write_fd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=":" + number)
        self.env.pop("SDL_VIDEODRIVER", None)
        self.window_manager = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL)
        x = xdisplay.Display(":" + number)
        try:
            check = x.intern_atom("_NET_SUPPORTING_WM_CHECK")
            wait_for(lambda: x.screen().root.get_full_property(check, X.AnyPropertyType), 10, "openbox to start")
        finally:
            x.close()

    def run(self, *command):
        return subprocess.run(command, env=self.env, check=True, capture_output=True, text=True, timeout=20).stdout

    def close(self):
        self.end_viewers()
        if self.window_manager.poll() is None:
            self.window_manager.kill()
            self.window_manager.wait()
        self.xvfb.terminate()
        self.xvfb.wait()

    def start_viewer(self, *args, script=None):
        """Starts the viewer (its standard input `script`, if given) and finds its window."""
        self.end_viewers()
        process = subprocess.Popen([self.viewer, *args], env=self.env, stdout=subprocess.DEVNULL,
                                   stdin=subprocess.DEVNULL if script is None else subprocess.PIPE,
                                   stderr=tempfile.TemporaryFile(dir=self.work))
        self.processes.append(process)
        if script is not None:
            process.stdin.write(script)
            process.stdin.close()
        window = self.run("xdotool", "search", "--sync", "--onlyvisible", "--pid", str(process.pid),
                          "--name", WINDOW_TITLE).split()[0]
        return process, window

    def end_viewers(self):
        """Ends, by pid, any viewer a failed check left running."""
        for p in self.processes:
            if p.poll() is None:
                p.kill()
                p.wait()

    def capture(self, window):
        """The window's whole picture: (width, height, RGB bytes)."""
        png = os.path.join(self.work, "capture.png")
        self.run("import", "-window", window, png)
        w, h = map(int, self.run("identify", "-format", "%w %h", png).split())
        raw = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
        return w, h, raw

    def snapshot(self, script, w, h):
        out = tempfile.mkdtemp(dir=self.work)
        subprocess.run([self.snapshot_tool, "--keys", script, "--out", out, "--last", "--window", "%dx%d" % (w, h)],
                       check=False, capture_output=True, timeout=30)
        pngs = sorted(f for f in os.listdir(out) if f.endswith(".png"))
        if len(pngs) != 1:
            raise Failure("the snapshot tool wrote %s for %r" % (pngs, script))
        return subprocess.run(["convert", os.path.join(out, pngs[0]), "-depth", "8", "rgb:-"], check=True,
                              capture_output=True).stdout

    def quit(self, process, window):
        # The window closes under xdotool, which then leaves q held down, repeating into the next
        # viewer: release it.
        result = subprocess.run(["xdotool", "key", "--window", window, "q"], env=self.env, capture_output=True,
                                timeout=20)
        if result.returncode != 0:
            subprocess.run(["xdotool", "keyup", "q"], env=self.env, capture_output=True, timeout=20)
        try:
            status = process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            raise Failure("the viewer did not end on q")
        if status != 0:
            process.stderr.seek(0)
            raise Failure("q gave status %s: %s" % (status, process.stderr.read().decode(errors="replace")))


def first_difference(actual, expected, w):
    if len(actual) != len(expected):
        return "sizes differ: %d and %d bytes" % (len(actual), len(expected))
    for i in range(0, len(expected), 3):
        if actual[i:i + 3] != expected[i:i + 3]:
            p = i // 3
            return "first difference at (%d, %d): window %s, snapshot %s" % (
                p % w, p // w, actual[i:i + 3].hex(), expected[i:i + 3].hex())
    return None


def expect_picture(session, window, script):
    """Waits until the window shows the snapshot tool's picture of `script` at the window's size."""
    last = ["nothing captured"]

    def matches():
        w, h, raw = session.capture(window)
        last[0] = first_difference(raw, session.snapshot(script, w, h), w)
        return last[0] is None

    try:
        wait_for(matches, 10, "the window to show the view of %r" % script)
    except Failure:
        raise Failure("%r in the %dx%d window: %s" % (script, *session.capture(window)[:2], last[0]))


def check_keys(session):
    process, window = session.start_viewer("--keys", "R R N")
    expect_picture(session, window, "R R N")
    # The keyboard takes over after the script: N hides the names again.
    session.run("xdotool", "key", "--window", window, "shift+n")
    expect_picture(session, window, "R R N N")
    session.quit(process, window)


def check_keys_file_from_standard_input(session):
    process, window = session.start_viewer("--keys-file", "-", script=b"V <Up> <Up>\n<Left> <Enter>\n")
    expect_picture(session, window, "V <Up> <Up> <Left> <Enter>")
    session.quit(process, window)


def check_fullscreen(session):
    process, window = session.start_viewer("--fullscreen", "--keys", "R")
    wait_for(lambda: session.capture(window)[:2] == (SCREEN_W, SCREEN_H), 10,
             "the window to cover the %dx%d screen" % (SCREEN_W, SCREEN_H))
    expect_picture(session, window, "R")
    session.quit(process, window)


def main():
    viewer, snapshot_tool = (os.path.abspath(p) for p in sys.argv[1:3])
    work = tempfile.mkdtemp(prefix="calventirasto-start-")
    session = Session(viewer, snapshot_tool, work)
    checks = [
        ("--keys 'R R N' starts on that view, then the keyboard goes on", lambda: check_keys(session)),
        ("--keys-file - reads the script from standard input", lambda: check_keys_file_from_standard_input(session)),
        ("--fullscreen covers the screen, the picture letterboxed", lambda: check_fullscreen(session)),
    ]
    passed = failed = 0
    try:
        for name, check in checks:
            try:
                check()
                passed += 1
                print("ok     " + name, flush=True)
            except (Failure, subprocess.SubprocessError) as e:
                failed += 1
                print("FAILED " + name + ": " + str(e), flush=True)
    finally:
        session.close()
        shutil.rmtree(work, ignore_errors=True)
    print("start options: %d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
