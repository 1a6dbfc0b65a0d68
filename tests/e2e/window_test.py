#!/usr/bin/env python3
"""End-to-end tests of the real window under Xvfb.

Each case starts the viewer, types keys with xdotool, captures the window with ImageMagick's
import, samples the letterboxed 4:3 picture back to 640x350 at pixel centres, and requires it
to equal, pixel for pixel, the snapshot tool's image for the same keys. Also checked: how the
program ends (Q, closing the window from every screen, no display), and what waiting costs.

Usage: window_test.py VIEWER SNAPSHOT_TOOL
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

from Xlib import X, display as xdisplay, protocol

WIDTH, HEIGHT = 640, 350
WINDOW_TITLE = "CALVENTIRASTO"

# How xdotool types each word of a key script.
XDOTOOL_KEYS = {"<Up>": "Up", "<Down>": "Down", "<Left>": "Left", "<Right>": "Right",
                "<Enter>": "Return", "<Esc>": "Escape", "<F1>": "F1"}

SCREEN_CASES = [
    ("first frame", ""),
    ("axes", "R"),
    ("axes and lines", "R r"),
    ("names", "N"),
    ("axes, lines and names", "R R n"),
    ("editor", "V"),
    ("editor after turns", "V <Up> <Up> <Left> <Left> <Left>"),
    ("view after the editor", "v <Left> <Left> <Down> <Enter>"),
    ("view after the editor with lines and names", "R R N V <Right> <Up> <Up> <Enter>"),
    ("help page", "I"),
    ("diagram", "I x"),
    ("back from the information screen", "I <F1> <Up>"),
    ("keys outside the menu", "x H <Up> <Enter> <Esc>"),
]


class Failure(Exception):
    pass


class Session:
    """One Xvfb server and the processes started on it, all ended by pid."""

    def __init__(self, viewer, snapshot_tool, work):
        self.viewer, self.snapshot_tool, self.work = viewer, snapshot_tool, work
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1600x1200x24", "-nolisten", "tcp"],
            pass_fds=[write_fd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=":" + number)
        self.env.pop("SDL_VIDEODRIVER", None)
        self.x = xdisplay.Display(":" + number)
        self.processes = []
        self.first_frame = self.snapshot("")

    def close(self):
        for p in self.processes:
            if p.poll() is None:
                p.kill()
                p.wait()
        self.x.close()
        self.xvfb.terminate()
        self.xvfb.wait()

    def start_viewer(self):
        """Starts the viewer and waits, as a user would, until its first frame is shown."""
        started = time.monotonic()
        process = subprocess.Popen([self.viewer], env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=tempfile.TemporaryFile(dir=self.work))
        self.processes.append(process)
        window = self.run("xdotool", "search", "--sync", "--onlyvisible", "--name", WINDOW_TITLE).split()[0]
        wait_for(lambda: self.capture(window) == self.first_frame, 10, "the first frame")
        return process, window, time.monotonic() - started

    def run(self, *command):
        return subprocess.run(command, env=self.env, check=True, capture_output=True, text=True,
                              timeout=20).stdout

    def type_keys(self, window, script):
        for word in script.split():
            key = XDOTOOL_KEYS.get(word, word)
            if len(key) == 1 and key.isupper():
                key = "shift+" + key.lower()
            # A key that ends the program closes the window before xdotool is done with it, and
            # xdotool then leaves the key held down, repeating into the next viewer: release it.
            result = subprocess.run(["xdotool", "key", "--window", window, key], env=self.env, capture_output=True,
                                    timeout=20)
            if result.returncode != 0:
                subprocess.run(["xdotool", "keyup", key], env=self.env, capture_output=True, timeout=20)
            time.sleep(0.05)

    def capture(self, window):
        """The window's picture reduced to 640x350 RGB bytes, sampled at pixel centres."""
        png = os.path.join(self.work, "capture.png")
        self.run("import", "-window", window, png)
        w, h = map(int, self.run("identify", "-format", "%w %h", png).split())
        raw = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
        rx, ry, rw, rh = letterbox(w, h)
        out = bytearray()
        for y in range(HEIGHT):
            sy = ry + (2 * y + 1) * rh // (2 * HEIGHT)
            row = sy * w
            for x in range(WIDTH):
                sx = rx + (2 * x + 1) * rw // (2 * WIDTH)
                i = 3 * (row + sx)
                out += raw[i:i + 3]
        return bytes(out)

    def snapshot(self, script):
        out = tempfile.mkdtemp(dir=self.work)
        subprocess.run([self.snapshot_tool, "--keys", script, "--out", out, "--last"], check=False,
                       capture_output=True, timeout=30)
        pngs = sorted(f for f in os.listdir(out) if f.endswith(".png"))
        if len(pngs) != 1:
            raise Failure("the snapshot tool wrote %s for %r" % (pngs, script))
        return subprocess.run(["convert", os.path.join(out, pngs[0]), "-depth", "8", "rgb:-"], check=True,
                              capture_output=True).stdout

    def close_window(self, window):
        """Sends the delete request a window manager sends."""
        w = self.x.create_resource_object("window", int(window))
        protocols = self.x.intern_atom("WM_PROTOCOLS")
        delete = self.x.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=w, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        w.send_event(event, event_mask=X.NoEventMask)
        self.x.flush()


def letterbox(w, h):
    if 3 * w <= 4 * h:
        rw, rh = w, 3 * w // 4
    else:
        rw, rh = 4 * h // 3, h
    return (w - rw) // 2, (h - rh) // 2, rw, rh


def first_difference(actual, expected):
    for i in range(0, len(expected), 3):
        if actual[i:i + 3] != expected[i:i + 3]:
            p = i // 3
            return "first difference at (%d, %d): window %s, snapshot %s" % (
                p % WIDTH, p // WIDTH, actual[i:i + 3].hex(), expected[i:i + 3].hex())
    return "sizes differ"


def wait_for(predicate, seconds, what):
    deadline = time.monotonic() + seconds
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.05)


def error_output(process):
    process.stderr.seek(0)
    return process.stderr.read().decode(errors="replace").strip()


def wait_exit(process, seconds):
    try:
        return process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        raise Failure("the viewer did not end within %s s" % seconds)


def check_screen(session, script):
    expected = session.snapshot(script)
    process, window, _ = session.start_viewer()
    session.type_keys(window, script)
    last = [b""]

    def matches():
        last[0] = session.capture(window)
        return last[0] == expected

    try:
        wait_for(matches, 5, "the window to show the snapshot's image")
    except Failure:
        raise Failure(first_difference(last[0], expected))
    session.close_window(window)
    if wait_exit(process, 5) != 0:
        raise Failure("closing the window gave status %s: %s" % (process.returncode, error_output(process)))


def check_quit(session):
    for key in ("q", "Q"):
        process, window, _ = session.start_viewer()
        session.type_keys(window, key)
        started = time.monotonic()
        status = wait_exit(process, 1)
        if status != 0:
            raise Failure("%s gave status %s: %s" % (key, status, error_output(process)))
        if time.monotonic() - started > 1:
            raise Failure("%s took more than a second" % key)


def check_close_from_every_screen(session):
    for script in ("", "V", "V <Up>", "I", "I x"):
        process, window, _ = session.start_viewer()
        session.type_keys(window, script)
        time.sleep(0.3)
        session.close_window(window)
        status = wait_exit(process, 3)
        if status != 0:
            raise Failure("closing the window after %r gave status %s: %s" % (script, status, error_output(process)))


def check_no_display(session):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    for extra in ({}, {"DISPLAY": ":9999"}):
        result = subprocess.run([session.viewer], env=dict(env, **extra), capture_output=True, text=True, timeout=10)
        lines = result.stderr.strip().splitlines()
        if result.returncode != 1 or len(lines) != 1:
            raise Failure("with no display %s: status %s, stderr %r" % (extra, result.returncode, result.stderr))


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def peak_rss_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def measure_idle(session, figures):
    """CPU of the waiting viewer over 5 s, time to the first presented frame, peak memory."""
    process, window, first_frame_seconds = session.start_viewer()
    figures["start to first frame seen (s, includes capturing it)"] = round(first_frame_seconds, 3)
    time.sleep(1)
    before, t0 = cpu_seconds(process.pid), time.monotonic()
    time.sleep(5)
    used, elapsed = cpu_seconds(process.pid) - before, time.monotonic() - t0
    figures["idle CPU at the menu (% of a core)"] = round(100 * used / elapsed, 2)
    figures["peak RSS (MiB)"] = round(peak_rss_kib(process.pid) / 1024, 1)
    session.close_window(window)
    wait_exit(process, 5)
    if 100 * used / elapsed >= 1:
        raise Failure("waiting at the menu cost %.2f%% of a core" % (100 * used / elapsed))


def main():
    viewer, snapshot_tool = (os.path.abspath(p) for p in sys.argv[1:3])
    work = tempfile.mkdtemp(prefix="calventirasto-e2e-")
    session = Session(viewer, snapshot_tool, work)
    passed = failed = 0
    figures = {}
    checks = [("screen: " + name, lambda script=script: check_screen(session, script)) for name, script in SCREEN_CASES]
    checks += [
        ("Q and q end with status 0 within a second", lambda: check_quit(session)),
        ("closing the window ends with status 0 from every screen", lambda: check_close_from_every_screen(session)),
        ("no display: one line and status 1", lambda: check_no_display(session)),
        ("idle cost and start-up", lambda: measure_idle(session, figures)),
    ]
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
    for name, value in figures.items():
        print("  %s: %s" % (name, value))
    print("window: %d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
