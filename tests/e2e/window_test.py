#!/usr/bin/env python3
"""End-to-end tests of the real window under Xvfb.

Each case starts the viewer, types keys with xdotool, captures the window with ImageMagick's
import, samples the letterboxed 4:3 picture back to 640x350 at pixel centres, and requires it
to equal, pixel for pixel, the snapshot tool's image for the same keys. The whole window is
compared with the snapshot tool's --window picture at many sizes. Also checked: how the program
ends (Q, closing the window from every screen and at once, another program destroying it, a lost
X server, signals, no display), a broken GL driver, what waiting costs, and under openbox the
window's habits: fullscreen keys, minimum size, icon and F12 screenshots.

Usage: window_test.py VIEWER SNAPSHOT_TOOL ICON_DIR   (E2E_ONLY=WORDS runs only the checks named so)
"""

import os
import signal
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from summary import summary_line, summary_status  # noqa: E402  (tests/summary.py)
from Xlib import X, XK, display as xdisplay, protocol
from Xlib.ext import xtest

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


SCREEN_SIZE = (1600, 1200)


def start_xvfb(size=SCREEN_SIZE):
    """An Xvfb server of its own: the process and its display name."""
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "%dx%dx24" % size, "-nolisten", "tcp"],
        pass_fds=[write_fd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        number = f.readline().strip()
    if not number:
        raise Failure("Xvfb did not start")
    return xvfb, ":" + number


class Session:
    """One Xvfb server, with openbox on it when asked, and the processes started on it, all
    ended by pid."""

    def __init__(self, viewer, snapshot_tool, work, window_manager=False, size=SCREEN_SIZE):
        self.viewer, self.snapshot_tool, self.work = viewer, snapshot_tool, work
        self.xvfb, name = start_xvfb(size)
        self.env = dict(os.environ, DISPLAY=name)
        self.env.pop("SDL_VIDEODRIVER", None)
        self.x = xdisplay.Display(name)
        self.processes = []
        if window_manager:
            self.processes.append(subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            check = self.x.intern_atom("_NET_SUPPORTING_WM_CHECK")
            wait_for(lambda: self.x.screen().root.get_full_property(check, X.AnyPropertyType), 10, "openbox")
        self.first_frame = self.snapshot("")

    def close(self):
        for p in reversed(self.processes):
            if p.poll() is None:
                p.kill()
                p.wait()
        self.x.close()
        self.xvfb.terminate()
        self.xvfb.wait()

    def launch(self, extra_env=None, display=None, args=(), stdin=None):
        """Starts the viewer with its standard output and error kept in files, and `stdin` (bytes)
        as its standard input when given."""
        env = dict(self.env, **(extra_env or {}))
        if display:
            env["DISPLAY"] = display
        out, err = tempfile.TemporaryFile(dir=self.work), tempfile.TemporaryFile(dir=self.work)
        source = subprocess.DEVNULL
        if stdin is not None:
            source = tempfile.TemporaryFile(dir=self.work)
            source.write(stdin)
            source.seek(0)
        process = subprocess.Popen([self.viewer, *args], env=env, stdin=source, stdout=out, stderr=err)
        process.out_file, process.err_file = out, err
        self.processes.append(process)
        return process

    def start_viewer(self, extra_env=None):
        """Starts the viewer and waits, as a user would, until its first frame is shown."""
        started = time.monotonic()
        process = self.launch(extra_env)
        window = self.run("xdotool", "search", "--sync", "--onlyvisible", "--name", WINDOW_TITLE).split()[0]
        wait_for(lambda: self.capture(window) == self.first_frame, 10, "the first frame")
        return process, window, time.monotonic() - started

    def run(self, *command):
        # A bound for a machine under load (the sanitizer build starts slowly), never a wait.
        return subprocess.run(command, env=self.env, check=True, capture_output=True, text=True,
                              timeout=60).stdout

    def type_keys(self, window, script, focused=False):
        """Types the words of a key script (or xdotool key names) into the window; with `focused`,
        as a keyboard does, to the window that has the focus."""
        for word in script.split():
            key = XDOTOOL_KEYS.get(word, word)
            if len(key) == 1 and key.isupper():
                key = "shift+" + key.lower()
            # A key that ends the program closes the window before xdotool is done with it, and
            # xdotool then leaves the key held down, repeating into the next viewer: release it.
            target = [] if focused else ["--window", window]
            result = subprocess.run(["xdotool", "key"] + target + [key], env=self.env, capture_output=True,
                                    timeout=20)
            if result.returncode != 0:
                subprocess.run(["xdotool", "keyup", key], env=self.env, capture_output=True, timeout=20)
            time.sleep(0.05)

    def capture_whole(self, window):
        """The whole window's picture: its width, its height and its RGB bytes."""
        png = os.path.join(self.work, "capture.png")
        self.run("import", "-window", window, png)
        w, h = map(int, self.run("identify", "-format", "%w %h", png).split())
        return w, h, rgb_bytes(png)

    def capture(self, window):
        """The window's picture reduced to 640x350 RGB bytes, sampled at pixel centres."""
        w, h, raw = self.capture_whole(window)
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

    def snapshot(self, script, *options):
        """The snapshot tool's RGB bytes of the last screen of `script`, with its options."""
        out = tempfile.mkdtemp(dir=self.work)
        subprocess.run([self.snapshot_tool, "--keys", script, "--out", out, "--last", *options], check=False,
                       capture_output=True, timeout=30)
        pngs = sorted(f for f in os.listdir(out) if f.endswith(".png"))
        if len(pngs) != 1:
            raise Failure("the snapshot tool wrote %s for %r" % (pngs, script))
        return rgb_bytes(os.path.join(out, pngs[0]))

    def geometry(self, window):
        g = self.x.create_resource_object("window", int(window)).get_geometry()
        return g.width, g.height

    def property(self, window, name):
        w = self.x.create_resource_object("window", int(window))
        return w.get_full_property(self.x.intern_atom(name), X.AnyPropertyType)

    def title(self, window):
        name = self.property(window, "_NET_WM_NAME")
        return name.value.decode() if name is not None else ""

    def is_fullscreen(self, window):
        state = self.property(window, "_NET_WM_STATE")
        return state is not None and self.x.intern_atom("_NET_WM_STATE_FULLSCREEN") in state.value

    def change_state(self, window, action, atoms):
        """Asks the window manager to add (1) or remove (0) window states, as a pager does."""
        w = self.x.create_resource_object("window", int(window))
        event = protocol.event.ClientMessage(window=w, client_type=self.x.intern_atom("_NET_WM_STATE"),
                                             data=(32, [action, atoms[0], atoms[1] if len(atoms) > 1 else 0, 2, 0]))
        self.x.screen().root.send_event(event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.x.flush()

    def close_window(self, window):
        """Sends the delete request a window manager sends."""
        w = self.x.create_resource_object("window", int(window))
        protocols = self.x.intern_atom("WM_PROTOCOLS")
        delete = self.x.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=w, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        w.send_event(event, event_mask=X.NoEventMask)
        self.x.flush()


def rgb_bytes(png):
    return subprocess.run(["convert", png, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout


def differing_pixels(a, b):
    return sum(a[i:i + 3] != b[i:i + 3] for i in range(0, min(len(a), len(b)), 3)) + abs(len(a) - len(b)) // 3


def letterbox(w, h):
    if 3 * w <= 4 * h:
        rw, rh = w, 3 * w // 4
    else:
        rw, rh = 4 * h // 3, h
    return (w - rw) // 2, (h - rh) // 2, rw, rh


def first_difference(actual, expected, width=WIDTH):
    for i in range(0, len(expected), 3):
        if actual[i:i + 3] != expected[i:i + 3]:
            p = i // 3
            return "first difference at (%d, %d): window %s, snapshot %s" % (
                p % width, p // width, actual[i:i + 3].hex(), expected[i:i + 3].hex())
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
    process.err_file.seek(0)
    return process.err_file.read().decode(errors="replace").strip()


def standard_output(process):
    process.out_file.seek(0)
    return process.out_file.read().decode(errors="replace").strip()


def wait_exit(process, seconds):
    try:
        return process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        raise Failure("the viewer did not end within %s s" % seconds)


def check_screen(session, script, extra_env=None):
    expected = session.snapshot(script)
    process, window, _ = session.start_viewer(extra_env)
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
        expected = session.snapshot(script)
        process, window, _ = session.start_viewer()
        session.type_keys(window, script)
        wait_for(lambda: session.capture(window) == expected, 5, "the screen of %r" % script)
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


# Window sizes tried against the snapshot tool's --window picture: odd ones, both shapes, the
# three that a scaler of another rounding got wrong, and the extremes of the screen.
WINDOW_SIZES = [(880, 890), (1436, 456), (1001, 751), (640, 480), (641, 481), (643, 483), (1280, 960),
                (1279, 959), (1281, 961), (1599, 1199), (1600, 1200), (701, 1111), (1111, 701), (999, 500),
                (1023, 767), (1025, 769), (853, 480), (640, 1200), (1600, 481), (777, 777), (1366, 768),
                (1440, 900), (1333, 999), (1234, 567)]
SIZES_SCRIPT = "R R N"


def check_sizes(session):
    process, window, _ = session.start_viewer()
    session.type_keys(window, SIZES_SCRIPT)
    # import captures only what is on the screen: the largest sizes fill it from the corner.
    session.run("xdotool", "windowmove", window, "0", "0")
    wrong = []
    for w, h in WINDOW_SIZES:
        expected = session.snapshot(SIZES_SCRIPT, "--window", "%dx%d" % (w, h))
        session.run("xdotool", "windowsize", window, str(w), str(h))
        last = [None]

        def matches():
            last[0] = session.capture_whole(window)
            return last[0][:2] == (w, h) and last[0][2] == expected

        try:
            wait_for(matches, 5, "%dx%d" % (w, h))
        except Failure:
            got_w, got_h, raw = last[0]
            wrong.append("%dx%d: %s" % (w, h, "window %dx%d" % (got_w, got_h) if (got_w, got_h) != (w, h)
                                        else "%d pixels differ" % differing_pixels(raw, expected)))
    session.close_window(window)
    wait_exit(process, 5)
    if wrong:
        raise Failure("; ".join(wrong))


def check_close_at_once(session):
    """A close sent the moment the first window is mapped is honoured, and it is the only window."""
    watcher = xdisplay.Display(session.env["DISPLAY"])
    root = watcher.screen().root
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    watcher.sync()
    for attempt in range(10):
        process = session.launch()
        created = set()
        deadline = time.monotonic() + 10
        mapped = None
        while mapped is None:
            if time.monotonic() > deadline:
                raise Failure("no window was mapped")
            while watcher.pending_events():
                event = watcher.next_event()
                if event.type == X.CreateNotify:
                    created.add(event.window.id)
                elif event.type == X.MapNotify and mapped is None:
                    mapped = event.window
            time.sleep(0.001)
        session.close_window(str(mapped.id))
        status = wait_exit(process, 3)
        while watcher.pending_events():
            event = watcher.next_event()
            if event.type == X.CreateNotify:
                created.add(event.window.id)
        if status != 0:
            raise Failure("attempt %d: status %s: %s" % (attempt, status, error_output(process)))
        if len(created) != 1:
            raise Failure("attempt %d: %d windows were created" % (attempt, len(created)))
    watcher.close()


def check_destroyed_from_outside(session):
    process, window, _ = session.start_viewer()
    session.run("xdotool", "windowclose", window)
    status = wait_exit(process, 3)
    if status != 0 or error_output(process):
        raise Failure("status %s, stderr %r" % (status, error_output(process)))


def check_signals(session):
    editor = session.snapshot("V")
    for number, expected in ((signal.SIGINT, 130), (signal.SIGTERM, 143), (signal.SIGHUP, 129)):
        process, window, _ = session.start_viewer()
        session.type_keys(window, "V")
        wait_for(lambda: session.capture(window) == editor, 5, "the editor")
        process.send_signal(number)
        status = wait_exit(process, 3)
        if status != expected or error_output(process):
            raise Failure("%s: status %s (not %s), stderr %r" % (signal.Signals(number).name, status, expected,
                                                                 error_output(process)))


def check_session_gif_at_the_end(session):
    """F9, then at once SIGTERM, a close or Q: the end waits for the GIF, prints its path and ends
    with the usual status; the GIF is whole."""
    keys_file = os.path.join(session.work, "gif-keys.txt")
    with open(keys_file, "w") as f:
        # 60 screens that differ, ending on the axes and lines: long enough to be still in the
        # making when the end comes, short enough for the sanitizer build to finish it in time.
        f.write("R " * 59)
    lines = session.snapshot("R R")
    for name, end, expected in (("SIGTERM", lambda p, w: p.send_signal(signal.SIGTERM), 143),
                                ("a close", lambda p, w: session.close_window(w), 0),
                                ("Q", lambda p, w: session.type_keys(w, "Q", focused=True), 0)):
        pictures = os.path.join(session.work, "gif-pictures-" + str(expected) + name[0])
        process = session.launch({"XDG_PICTURES_DIR": pictures}, args=["--keys-file", keys_file])
        window = find_window(session, process)
        wait_for(lambda: session.capture(window) == lines and not os.path.exists(pictures), 60, "the replay's end")
        session.type_keys(window, "F9", focused=True)
        wait_for(lambda: "GIF" in session.title(window), 10, "F9 said in the title")
        end(process, window)
        status = wait_exit(process, 30)
        saved = [line for line in standard_output(process).splitlines() if line]
        if status != expected or error_output(process) or len(saved) != 1 or not saved[0].endswith(".gif"):
            raise Failure("F9 then %s: status %s (not %s), stdout %r, stderr %r" % (
                name, status, expected, saved, error_output(process)))
        if os.listdir(pictures) != [os.path.basename(saved[0])]:
            raise Failure("F9 then %s left %r" % (name, os.listdir(pictures)))
        with open(saved[0], "rb") as gif:
            data = gif.read()
        if not data.startswith(b"GIF89a") or not data.endswith(b";"):
            raise Failure("F9 then %s: the GIF is not whole (%d bytes)" % (name, len(data)))


def check_lost_x_server(session):
    """The X server killed under the viewer: one line, a failure status, within 3 s."""
    xvfb, name = start_xvfb()
    try:
        process = session.launch(display=name)
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", WINDOW_TITLE],
                       env=dict(session.env, DISPLAY=name), check=True, capture_output=True, timeout=20)
        time.sleep(0.3)
        xvfb.kill()
        status = wait_exit(process, 3)
    finally:
        if xvfb.poll() is None:
            xvfb.kill()
        xvfb.wait()
    lines = error_output(process).splitlines()
    if status == 0 or len(lines) != 1 or not lines[0].startswith("calventirasto: "):
        raise Failure("status %s, stderr %r" % (status, lines))


def wake_ups(pid):
    """Context switches of all the process's threads so far: each is a wake-up or a preemption."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/status" % (pid, task)) as f:
            for line in f:
                if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                    total += int(line.split()[1])
    return total


def check_wake_ups(session, figures):
    """Fewer than one wake-up a second at each kind of key wait."""
    for name, script in (("menu", ""), ("editor", "V"), ("help page", "I"), ("diagram", "I x")):
        process, window, _ = session.start_viewer()
        session.type_keys(window, script)
        time.sleep(0.5)
        before = wake_ups(process.pid)
        time.sleep(3)
        per_second = (wake_ups(process.pid) - before) / 3
        figures["wake-ups a second waiting at the " + name] = round(per_second, 2)
        session.close_window(window)
        wait_exit(process, 5)
        if per_second >= 1:
            raise Failure("%.2f wake-ups a second at the %s" % (per_second, name))


def check_fullscreen_keys(session):
    """F11 and either Alt with either Enter go fullscreen and back; the program sees none of them."""
    script = "V <Up>"
    process, window, _ = session.start_viewer()
    session.type_keys(window, script)
    wait_for(lambda: session.capture(window) == session.snapshot(script), 5, "the editor")
    windowed = session.geometry(window)
    whole = session.snapshot(script, "--window", "%dx%d" % SCREEN_SIZE)
    for key in ("F11", "alt+Return", "alt+KP_Enter", "Alt_R+Return", "Alt_R+KP_Enter"):
        session.type_keys(window, key, focused=True)
        wait_for(lambda: session.is_fullscreen(window) and session.geometry(window) == SCREEN_SIZE, 5,
                 "fullscreen after " + key)
        wait_for(lambda: session.capture_whole(window)[2] == whole, 5, "the fullscreen picture after " + key)
        session.type_keys(window, key, focused=True)
        wait_for(lambda: not session.is_fullscreen(window) and session.geometry(window) == windowed, 5,
                 "the window back after " + key)
    # Enter would have left the editor: its screen must still be there, and take keys.
    session.type_keys(window, "<Up>", focused=True)
    wait_for(lambda: session.capture(window) == session.snapshot(script + " <Up>"), 5, "the editor unchanged")
    session.close_window(window)
    wait_exit(process, 5)


def check_keypad_keys(session):
    """The keypad's arrows and Enter, num lock off, are the main ones: the editor turns and is left
    by them, and the menu takes the key after."""
    typed = "V KP_Up KP_Up KP_Left KP_Right KP_Right KP_Down KP_Enter R"
    expected = session.snapshot("V <Up> <Up> <Left> <Right> <Right> <Down> <Enter> R")
    process, window, _ = session.start_viewer()
    session.type_keys(window, typed)
    wait_for(lambda: session.capture(window) == expected, 5, "the screen after the keypad's keys")
    session.close_window(window)
    wait_exit(process, 5)


def check_minimum_size(session):
    process, window, _ = session.start_viewer()
    session.type_keys(window, SIZES_SCRIPT)
    session.run("xdotool", "windowsize", window, "1000", "400")
    wait_for(lambda: session.geometry(window) == (1000, 480), 5, "1000x480 for 1000x400")
    session.run("xdotool", "windowsize", window, "300", "200")
    wait_for(lambda: session.geometry(window) == (640, 480), 5, "640x480 for 300x200")
    expected = session.snapshot(SIZES_SCRIPT, "--window", "640x480")
    wait_for(lambda: session.capture_whole(window)[2] == expected, 5, "the 640x480 picture")
    session.close_window(window)
    wait_exit(process, 5)


ICON_SIZES = [16, 32, 48, 64, 128, 256]


def desktop_entry_id():
    """The desktop entry's id (its file name), and the StartupWMClass it gives."""
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging")
    name = next(f for f in os.listdir(folder) if f.endswith(".desktop"))
    with open(os.path.join(folder, name), encoding="utf-8") as f:
        wm_class = next((line.split("=", 1)[1].strip() for line in f if line.startswith("StartupWMClass=")), None)
    return name[:-len(".desktop")], wm_class


def check_icon(session, icons):
    """_NET_WM_ICON holds every installed size of the generated icon, pixel for pixel; WM_CLASS is
    the desktop entry's id, which the entry names as its StartupWMClass."""
    process, window, _ = session.start_viewer()
    entry, startup_class = desktop_entry_id()
    wm_class = session.x.create_resource_object("window", int(window)).get_wm_class()
    if wm_class != (entry, entry) or startup_class != entry:
        raise Failure("WM_CLASS %s, StartupWMClass %s, the entry's id %s" % (wm_class, startup_class, entry))
    # Every size follows the first frame.
    total = sum(2 + size * size for size in ICON_SIZES)
    icon = wait_for(lambda: (lambda p: p if p is not None and len(p.value) == total else None)(
        session.property(window, "_NET_WM_ICON")), 5, "every icon size")
    session.close_window(window)
    wait_exit(process, 5)
    if icon is None or len(icon.value) < 2:
        raise Failure("no _NET_WM_ICON")
    values, at, sizes = icon.value, 0, []
    while at + 2 <= len(values):
        w, h = values[at], values[at + 1]
        argb = values[at + 2:at + 2 + w * h]
        at += 2 + w * h
        sizes.append(w)
        icon_png = os.path.join(icons, "%dx%d" % (w, h), "apps", "calventirasto.png")
        if w != h or not os.path.exists(icon_png):
            raise Failure("an icon of %dx%d, which the package does not install" % (w, h))
        if any(p >> 24 != 0xFF for p in argb):
            raise Failure("the %dx%d icon is not opaque" % (w, h))
        got = b"".join(bytes(((p >> 16) & 255, (p >> 8) & 255, p & 255)) for p in argb)
        expected = rgb_bytes(icon_png)
        if got != expected:
            raise Failure("%d icon pixels differ from %s" % (differing_pixels(got, expected), icon_png))
    if sorted(sizes) != ICON_SIZES:
        raise Failure("icon sizes %s, not %s" % (sizes, ICON_SIZES))


def check_screenshot_key(session):
    """F12 prints the path of a new PNG equal to the snapshot tool's picture; the program goes on."""
    script = "R N"
    pictures = os.path.join(session.work, "pictures", "not yet there")
    process, window, _ = session.start_viewer({"XDG_PICTURES_DIR": pictures})
    session.type_keys(window, script)
    wait_for(lambda: session.capture(window) == session.snapshot(script), 5, "the screen")
    paths = []
    for _ in range(2):
        session.type_keys(window, "F12", focused=True)
        paths = wait_for(lambda: [line for line in standard_output(process).splitlines() if line][len(paths):] and
                         standard_output(process).splitlines(), 5, "the screenshot's path")
    if len(set(paths)) != 2 or any(os.path.dirname(p) != pictures for p in paths):
        raise Failure("screenshots %r, not two files in %s" % (paths, pictures))
    # The title says it too, for a few seconds.
    wait_for(lambda: paths[-1] in session.title(window), 5, "the title to name " + paths[-1])
    wait_for(lambda: session.title(window) == WINDOW_TITLE, 10, "the title back")
    _, h = session.geometry(window)
    scale = max(1, letterbox(*session.geometry(window))[3] // 480)
    expected = session.snapshot(script, "--scale", str(scale))
    for path in paths:
        if rgb_bytes(path) != expected:
            raise Failure("%s differs from the snapshot tool's picture at scale %d" % (path, scale))
    # A folder that cannot be made: one line on standard error, and the program goes on.
    blocker = os.path.join(session.work, "a file")
    open(blocker, "w").close()
    session.close_window(window)
    wait_exit(process, 5)
    process, window, _ = session.start_viewer({"XDG_PICTURES_DIR": os.path.join(blocker, "pictures")})
    session.type_keys(window, "F12", focused=True)
    lines = wait_for(lambda: error_output(process).splitlines(), 5, "the error line")
    if len(lines) != 1 or not lines[0].startswith("calventirasto: "):
        raise Failure("the failed screenshot said %r" % lines)
    wait_for(lambda: session.title(window) == WINDOW_TITLE + " - " + lines[0][len("calventirasto: "):], 5,
             "the title to say why")
    session.type_keys(window, "R")
    wait_for(lambda: session.capture(window) == session.snapshot("R"), 5, "the program going on")
    session.close_window(window)
    wait_exit(process, 5)


def check_minimised(session):
    """Minimised and restored, the window shows its screen again at once and still takes keys."""
    script = "R N"
    process = session.launch(args=["--keys", script])
    window = find_window(session, process)
    expect_whole_window(session, window, script)
    x_window = session.x.create_resource_object("window", int(window))
    session.run("xdotool", "windowminimize", "--sync", window)
    wait_for(lambda: x_window.get_attributes().map_state != X.IsViewable, 5, "the window to be minimised")
    restored = time.monotonic()
    session.run("xdotool", "windowactivate", "--sync", window)
    expect_whole_window(session, window, script)
    if time.monotonic() - restored > 3:
        raise Failure("the restored window took %.1f s to show its screen" % (time.monotonic() - restored))
    session.type_keys(window, "N", focused=True)
    expect_whole_window(session, window, script + " N")
    session.close_window(window)
    if wait_exit(process, 5) != 0:
        raise Failure("closing gave status %s: %s" % (process.returncode, error_output(process)))


def start_replaying(session, keys_file):
    """Starts the viewer on a long script and waits until its window is seen changing by itself."""
    process = session.launch(args=["--keys-file", keys_file])
    window = find_window(session, process)
    first = session.capture(window)
    wait_for(lambda: session.capture(window) != first, 20, "the window to show the replay")
    return process, window


def check_replay_stays_alive(session, figures):
    """While a long script replays, the window takes F11, a close and SIGTERM at once."""
    keys_file = os.path.join(session.work, "long-keys.txt")
    with open(keys_file, "w") as f:
        f.write("N " * 2000000)
    process, window = start_replaying(session, keys_file)
    session.type_keys(window, "F11", focused=True)
    wait_for(lambda: session.is_fullscreen(window), 5, "fullscreen after F11 during the replay")
    figures["peak RSS replaying a 4 MB script (MiB)"] = round(peak_rss_kib(process.pid) / 1024, 1)
    session.close_window(window)
    if wait_exit(process, 5) != 0 or error_output(process):
        raise Failure("closed during the replay: status %s, %r" % (process.returncode, error_output(process)))
    process, window = start_replaying(session, keys_file)
    process.send_signal(signal.SIGTERM)
    if wait_exit(process, 5) != 143:
        raise Failure("SIGTERM during the replay gave status %s" % process.returncode)


def check_standard_output_gone(session):
    """With its standard output's reader gone, F12 still saves and the viewer goes on, silent."""
    pictures = os.path.join(session.work, "pictures-no-reader")
    reader, writer = os.pipe()
    os.close(reader)
    err = tempfile.TemporaryFile(dir=session.work)
    process = subprocess.Popen([session.viewer], env=dict(session.env, XDG_PICTURES_DIR=pictures),
                               stdin=subprocess.DEVNULL, stdout=writer, stderr=err)
    os.close(writer)
    process.err_file = err
    session.processes.append(process)
    window = find_window(session, process)
    for count in (1, 2):
        session.type_keys(window, "F12", focused=True)
        wait_for(lambda: os.path.isdir(pictures) and len(os.listdir(pictures)) == count, 5, "screenshot %d" % count)
    session.type_keys(window, "R")
    wait_for(lambda: session.capture(window) == session.snapshot("R"), 5, "the program going on")
    session.close_window(window)
    if wait_exit(process, 5) != 0 or error_output(process):
        raise Failure("status %s, stderr %r" % (process.returncode, error_output(process)))


# Layouts, the raw key positions (X key codes of a US keyboard) pressed, the key script they
# must amount to, and the position of the layout's Q. Non-Latin layouts give the US letters of
# the positions; Latin ones the letters they type, whatever their position: Dvorak's apostrophe
# at Q and its p at R do nothing, and its R is at O.
LAYOUT_CASES = [
    ("ru", [27, 57], "R N", 24),
    ("gr", [27, 57], "R N", 24),  # Greek types ";" at Q
    ("dvorak", [24, 27, 32], "R", 53),
    ("fr", [27, 57], "R N", 38),
    ("de", [29, 27], "R", 24),  # z at Y, no menu letter
]


def press_keycodes(session, keycodes):
    """Presses and releases keys by position, through XTest, to the window with the focus."""
    for code in keycodes:
        xtest.fake_input(session.x, X.KeyPress, code)
        xtest.fake_input(session.x, X.KeyRelease, code)
        session.x.sync()


def keyboard_group(session):
    """The X server's keyboard group in effect (0 for the first layout of us,ru), through Xlib's XKB."""
    import ctypes
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XkbGetState.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = xlib.XOpenDisplay(session.env["DISPLAY"].encode())
    state = (ctypes.c_ubyte * 64)()  # XkbStateRec, whose first member is the group
    try:
        xlib.XkbGetState(connection, 0x100, state)  # XkbUseCoreKbd
        return state[0]
    finally:
        xlib.XCloseDisplay(connection)


def switch_group(session, group, layouts):
    """Alt+Shift, as a user switches layouts, until the X server reports `group`."""
    for code, kind in ((64, X.KeyPress), (50, X.KeyPress), (50, X.KeyRelease), (64, X.KeyRelease)):
        xtest.fake_input(session.x, kind, code)
    session.x.sync()
    wait_for(lambda: keyboard_group(session) == group, 5, "%s: group %d" % (layouts, group))


# Two layouts switched with Alt+Shift while the viewer runs (SDL keeps the first group's key
# symbols and says nothing), the key positions then pressed, and the key script they amount to;
# then the key at Q must quit: on Greek and Hebrew it types ";" and "/", and is the first key.
SWITCHED_LAYOUT_CASES = [
    ("us,ru", [27, 57], "R N"),
    ("us,gr", [], ""),
    ("us,il", [], ""),
    ("ru,us", [27, 57], "R N"),
]


def check_switched_layouts(session):
    try:
        for layouts, keycodes, script in SWITCHED_LAYOUT_CASES:
            session.run("setxkbmap", "-layout", layouts, "-option", "", "-option", "grp:alt_shift_toggle")
            if keyboard_group(session) != 0:  # the group locked by the case before
                switch_group(session, 0, layouts)
            process, window, _ = session.start_viewer()
            session.run("xdotool", "windowfocus", "--sync", window)
            switch_group(session, 1, layouts)
            if keycodes:
                press_keycodes(session, keycodes)
                expected = session.snapshot(script)
                wait_for(lambda: session.capture(window) == expected, 5, "%s: the screen of %r" % (layouts, script))
            press_keycodes(session, [24])
            status = wait_exit(process, 3)
            if status != 0:
                raise Failure("%s: Q gave status %s: %s" % (layouts, status, error_output(process)))
    finally:
        session.run("setxkbmap", "-layout", "us", "-option", "")


def check_layouts(session):
    try:
        for layout, keycodes, script, quit_keycode in LAYOUT_CASES:
            session.run("setxkbmap", layout)
            process, window, _ = session.start_viewer()
            session.run("xdotool", "windowfocus", "--sync", window)
            press_keycodes(session, keycodes)
            expected = session.snapshot(script)
            wait_for(lambda: session.capture(window) == expected, 5, "%s: the screen of %r" % (layout, script))
            press_keycodes(session, [quit_keycode])
            status = wait_exit(process, 3)
            if status != 0:
                raise Failure("%s: Q gave status %s: %s" % (layout, status, error_output(process)))
        # A layout switched while the viewer runs: the key at N types b on Dvorak, and after the
        # switch to Russian gives N.
        session.run("setxkbmap", "dvorak")
        process, window, _ = session.start_viewer()
        session.run("xdotool", "windowfocus", "--sync", window)
        session.run("setxkbmap", "ru")
        press_keycodes(session, [57])
        expected = session.snapshot("N")
        wait_for(lambda: session.capture(window) == expected, 5, "dvorak then ru: the screen of N")
        press_keycodes(session, [24])
        if wait_exit(process, 3) != 0:
            raise Failure("dvorak then ru: Q gave status %s" % process.returncode)
    finally:
        session.run("setxkbmap", "us")


def run_checks(checks):
    """Runs the checks, or with E2E_ONLY set only those whose names contain it."""
    passed = failed = 0
    only = os.environ.get("E2E_ONLY", "")
    for name, check in checks:
        if only not in name:
            continue
        try:
            check()
            passed += 1
            print("ok     " + name, flush=True)
        except (Failure, subprocess.SubprocessError) as e:
            failed += 1
            print("FAILED " + name + ": " + str(e), flush=True)
    return passed, failed


def expect_whole_window(session, window, script):
    """Waits until the whole window, bars included, is the snapshot tool's picture of `script` at
    the window's size."""
    last = ["nothing captured"]

    def matches():
        w, h, raw = session.capture_whole(window)
        expected = session.snapshot(script, "--window", "%dx%d" % (w, h))
        last[0] = None if raw == expected else "%dx%d: %s" % (w, h, first_difference(raw, expected, w))
        return last[0] is None

    try:
        wait_for(matches, 10, "the window to show the view of %r" % script)
    except Failure:
        raise Failure("%r: %s" % (script, last[0]))


def find_window(session, process):
    return session.run("xdotool", "search", "--sync", "--onlyvisible", "--pid", str(process.pid),
                       "--name", WINDOW_TITLE).split()[0]


def check_start_keys(session):
    """--keys starts on that view, then the keyboard goes on; --keys-file - reads standard input."""
    process = session.launch(args=["--keys", "R R N"])
    window = find_window(session, process)
    expect_whole_window(session, window, "R R N")
    session.type_keys(window, "N")
    expect_whole_window(session, window, "R R N N")
    session.close_window(window)
    wait_exit(process, 5)
    process = session.launch(args=["--keys-file", "-"], stdin=b"V <Up> <Up>\r\n<Left> <Enter>\n")
    window = find_window(session, process)
    expect_whole_window(session, window, "V <Up> <Up> <Left> <Enter>")
    session.close_window(window)
    if wait_exit(process, 5) != 0:
        raise Failure("closing gave status %s: %s" % (process.returncode, error_output(process)))


def check_kiosk_fullscreen(session):
    """With no window manager --fullscreen and F11 cover the screen, the whole picture in it;
    F11 again gives the window back."""
    process = session.launch(args=["--fullscreen", "--keys", "R"])
    window = find_window(session, process)
    wait_for(lambda: session.geometry(window) == SCREEN_SIZE, 10, "--fullscreen to cover the screen")
    expect_whole_window(session, window, "R")
    session.run("xdotool", "windowfocus", "--sync", window)
    session.type_keys(window, "F11", focused=True)
    wait_for(lambda: session.geometry(window) != SCREEN_SIZE, 10, "the window back after F11")
    windowed = session.geometry(window)
    session.type_keys(window, "F11", focused=True)
    wait_for(lambda: session.geometry(window) == SCREEN_SIZE, 10, "F11 to cover the screen")
    expect_whole_window(session, window, "R")
    session.type_keys(window, "F11", focused=True)
    wait_for(lambda: session.geometry(window) == windowed, 10, "the same window back")
    session.close_window(window)
    wait_exit(process, 5)


def bypasses_compositor(session, window):
    bypass = session.property(window, "_NET_WM_BYPASS_COMPOSITOR")
    return bypass is not None and list(bypass.value) == [1]


def check_fullscreen_round_trips(session):
    """Maximized comes back maximized; two F11 at once end where they started; the compositor
    is bypassed only while fullscreen."""
    process, window, _ = session.start_viewer()
    maximized = [session.x.intern_atom("_NET_WM_STATE_MAXIMIZED_" + axis) for axis in ("VERT", "HORZ")]

    def is_maximized():
        state = session.property(window, "_NET_WM_STATE")
        return state is not None and all(atom in state.value for atom in maximized)

    if bypasses_compositor(session, window):
        raise Failure("the window bypasses the compositor")
    session.run("xdotool", "windowfocus", "--sync", window)
    session.change_state(window, 1, maximized)
    wait_for(is_maximized, 5, "the window maximized")
    size = wait_for(lambda: session.geometry(window) if is_maximized() else None, 5, "the maximized size")
    session.type_keys(window, "F11", focused=True)
    wait_for(lambda: session.is_fullscreen(window) and session.geometry(window) == SCREEN_SIZE, 5, "fullscreen")
    if not bypasses_compositor(session, window):
        raise Failure("fullscreen does not bypass the compositor")
    session.type_keys(window, "F11", focused=True)
    wait_for(lambda: not session.is_fullscreen(window) and is_maximized() and session.geometry(window) == size, 5,
             "the window maximized again")
    if bypasses_compositor(session, window):
        raise Failure("back from fullscreen, the window still bypasses the compositor")
    for attempt in range(6):
        session.run("xdotool", "key", "--delay", "0", "F11", "F11")
        # A third press shows when both were taken: fullscreen only if the pair ended windowed.
        session.type_keys(window, "F11", focused=True)
        wait_for(lambda: session.is_fullscreen(window), 5, "attempt %d: fullscreen after three F11" % attempt)
        session.type_keys(window, "F11", focused=True)
        wait_for(lambda: not session.is_fullscreen(window) and session.geometry(window) == size, 5,
                 "attempt %d: the window back" % attempt)
    session.close_window(window)
    wait_exit(process, 5)


def check_maximized_one_way(session):
    """Maximized vertically only, or horizontally only: after F11 twice, so again, at the same size."""
    for axes in (("VERT",), ("HORZ",)):
        process, window, _ = session.start_viewer()
        atoms = [session.x.intern_atom("_NET_WM_STATE_MAXIMIZED_" + axis) for axis in axes]
        others = [session.x.intern_atom("_NET_WM_STATE_MAXIMIZED_" + axis) for axis in ("VERT", "HORZ")
                  if axis not in axes]

        def maximized_so():
            state = session.property(window, "_NET_WM_STATE")
            value = state.value if state is not None else []
            return all(a in value for a in atoms) and not any(a in value for a in others)

        session.run("xdotool", "windowfocus", "--sync", window)
        windowed = session.geometry(window)
        session.change_state(window, 1, atoms)
        # Maximized one way: that side grows to the screen's, the other stays.
        size = wait_for(lambda: (lambda g: g if maximized_so() and g != windowed else None)(session.geometry(window)),
                        5, "maximized %s" % axes)
        session.type_keys(window, "F11", focused=True)
        wait_for(lambda: session.is_fullscreen(window) and session.geometry(window) == SCREEN_SIZE, 5, "fullscreen")
        session.type_keys(window, "F11", focused=True)
        wait_for(lambda: not session.is_fullscreen(window) and maximized_so() and session.geometry(window) == size, 5,
                 "maximized %s again at %dx%d, not %s" % (axes, size[0], size[1], session.geometry(window)))
        expected = session.snapshot("", "--window", "%dx%d" % size)
        wait_for(lambda: session.capture_whole(window)[2] == expected, 5, "the picture at %dx%d" % size)
        session.close_window(window)
        wait_exit(process, 5)


def check_screen_saver(session):
    """The X screen saver starts while the viewer waits for keys."""
    from Xlib.ext import screensaver
    process, window, _ = session.start_viewer()
    session.x.set_screen_saver(1, 1, X.DefaultBlanking, X.DefaultExposures)
    try:
        wait_for(lambda: session.x.screen().root.screensaver_query_info().state == screensaver.StateOn,
                 10, "the screen saver")
    finally:
        session.x.set_screen_saver(0, 0, X.DefaultBlanking, X.DefaultExposures)
        session.x.force_screen_saver(X.ScreenSaverReset)
        session.x.sync()
    session.close_window(window)
    wait_exit(process, 5)


def check_start_fullscreen(session):
    """--fullscreen covers the screen, the picture letterboxed in it."""
    process = session.launch(args=["--fullscreen", "--keys", "R"])
    window = find_window(session, process)
    wait_for(lambda: session.geometry(window) == SCREEN_SIZE, 10, "the window to cover the screen")
    expect_whole_window(session, window, "R")
    session.close_window(window)
    wait_exit(process, 5)


WESTON_OUTPUT = (1024, 768)
POINTER_BOX = 32


class WestonSession:
    """A Wayland compositor (weston, drawing with pixman into a window of its own Xvfb), and the
    viewer started on it with no X display at all. Keys go in through the X server's XTest."""

    def __init__(self, viewer, snapshot_tool, work, output=WESTON_OUTPUT, scale=1):
        """`output` in device pixels, at the output scale `scale`."""
        self.viewer, self.snapshot_tool, self.work = viewer, snapshot_tool, work
        self.output_size, self.scale = output, scale
        self.xvfb, name = start_xvfb()
        self.x = xdisplay.Display(name)
        runtime = tempfile.mkdtemp(dir=work)
        socket = "calventirasto-e2e"
        env = dict(os.environ, DISPLAY=name, XDG_RUNTIME_DIR=runtime)
        self.weston = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--use-pixman", "--socket=" + socket, "--idle-time=0",
             "--width=%d" % (output[0] // scale), "--height=%d" % (output[1] // scale), "--scale=%d" % scale],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.output = wait_for(self.weston_window, 20, "weston's output window")
        wait_for(lambda: os.path.exists(os.path.join(runtime, socket)), 20, "weston's socket")
        self.x_env = env
        self.env = {k: v for k, v in env.items() if k not in ("DISPLAY", "SDL_VIDEODRIVER")}
        self.env["WAYLAND_DISPLAY"] = socket
        # In the sanitizer build: Mesa's EGL, libdecor and fontconfig keep allocations to the end,
        # some in libraries already unloaded (so no suppression can name them); memory errors
        # are still caught, and leaks are checked on X11.
        self.env["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"]))

    def weston_window(self):
        children = self.x.screen().root.query_tree().children
        return children[0].id if children else None

    def close(self):
        if self.weston.poll() is None:
            self.weston.kill()
        self.weston.wait()
        self.x.close()
        self.xvfb.terminate()
        self.xvfb.wait()

    def launch(self, args=(), extra_env=None):
        out, err = tempfile.TemporaryFile(dir=self.work), tempfile.TemporaryFile(dir=self.work)
        process = subprocess.Popen([self.viewer, *args], env=dict(self.env, **(extra_env or {})),
                                   stdin=subprocess.DEVNULL, stdout=out, stderr=err)
        process.out_file, process.err_file = out, err
        return process

    def capture(self):
        """The whole output of the compositor, what a user of that desktop sees, but the pointer."""
        png = os.path.join(self.work, "output.png")
        subprocess.run(["import", "-window", str(self.output), png], env=self.x_env, check=True,
                       capture_output=True, timeout=20)
        return self.without_pointer(rgb_bytes(png))

    def snapshot(self, script, size):
        return self.without_pointer(Session.snapshot(self, script, "--window", "%dx%d" % size))

    def without_pointer(self, rgb):
        """The picture with the corners that weston draws its pointer in blacked out: the pointer
        is kept in the output's bottom right corner, or at the top left before weston has seen
        it move; no screen of this test has anything there."""
        w, h = self.output_size
        box = POINTER_BOX * self.scale
        out = bytearray(rgb)
        for y in range(box):
            out[3 * y * w:3 * (y * w + box)] = bytes(3 * box)
        for y in range(h - box, h):
            out[3 * (y * w + w - box):3 * (y + 1) * w] = bytes(3 * box)
        return bytes(out)

    def park_pointer(self):
        """Moves the pointer into the corner: by two steps, so that weston sees a motion even when
        it is there already, but has not taken the earlier one (while starting up)."""
        w, h = self.output_size
        for x, y in ((w - 2, h - 2), (w - 1, h - 1)):
            subprocess.run(["xdotool", "mousemove", str(x), str(y)], env=self.x_env, check=True, timeout=20)

    def shows(self, expected):
        self.park_pointer()
        return self.capture() == expected

    def press(self, key):
        """A key pressed and released on the X server, which weston hands to the focused client."""
        codes = [self.x.keysym_to_keycode(XK.string_to_keysym(name)) for name in key.split("+")]
        for code in codes:
            xtest.fake_input(self.x, X.KeyPress, code)
        for code in reversed(codes):
            xtest.fake_input(self.x, X.KeyRelease, code)
        self.x.sync()


def check_wayland(session):
    """Started with only a Wayland display: the snapshot tool's picture fullscreen, keys, F11 to
    a window and back, F12, Q with status 0."""
    process = session.launch(["--fullscreen"], {"XDG_PICTURES_DIR": os.path.join(session.work, "wayland pictures")})
    try:
        expected = session.snapshot("", WESTON_OUTPUT)
        try:
            wait_for(lambda: session.shows(expected), 20, "the first frame covering the output")
        except Failure:
            raise Failure("no first frame; status %s, stderr %r" % (process.poll(), error_output(process)))
        session.press("r")
        session.press("shift+n")
        expected = session.snapshot("R N", WESTON_OUTPUT)
        wait_for(lambda: session.shows(expected), 10, "the screen of R N")
        session.press("F11")
        wait_for(lambda: session.capture() != expected, 10, "a window after F11")
        session.press("F11")
        wait_for(lambda: session.shows(expected), 10, "fullscreen again after F11")
        session.press("F12")
        wait_for(lambda: standard_output(process), 10, "F12's picture")
        path = standard_output(process)
        # The output is 768 pixels high: the largest whole scale is 1.
        if rgb_bytes(path) != Session.snapshot(session, "R N", "--scale", "1"):
            raise Failure("F12's picture %s differs from the snapshot tool's" % path)
        session.press("q")
        status = wait_exit(process, 5)
        if status != 0:
            raise Failure("Q gave status %s: %s" % (status, error_output(process)))
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def check_wayland_output_scale(viewer, snapshot_tool, work):
    """At an output scale of 2: the picture drawn at the output's device pixels, exact, not blown up
    from half the size; F12 saves at the size shown (1600x1200 pixels: 1280x960)."""
    output = (1600, 1200)
    session = WestonSession(viewer, snapshot_tool, work, output=output, scale=2)
    process = None
    try:
        pictures = os.path.join(work, "scaled pictures")
        process = session.launch(["--fullscreen"], {"XDG_PICTURES_DIR": pictures})
        first = session.snapshot("", output)
        wait_for(lambda: session.shows(first), 20, "the first frame at 1600x1200 device pixels")
        session.press("r")
        expected = session.snapshot("R", output)
        try:
            wait_for(lambda: session.shows(expected), 20, "the picture of R at 1600x1200 device pixels")
        except Failure:
            raise Failure("%s; status %s, stderr %r" % (
                first_difference(session.capture(), expected, output[0]), process.poll(), error_output(process)))
        session.press("F12")
        path = wait_for(lambda: standard_output(process), 10, "F12's picture")
        if rgb_bytes(path) != Session.snapshot(session, "R", "--scale", "2"):
            raise Failure("F12's picture %s is not the snapshot tool's at scale 2" % path)
        session.press("q")
        if wait_exit(process, 5) != 0:
            raise Failure("Q gave status %s" % process.returncode)
    finally:
        if process is not None and process.poll() is None:
            process.kill()
            process.wait()
        session.close()


CRASH_LINE = "calventirasto: arresto anomalo (segnale "


# Under the sanitizers a crash is theirs to report, unless told to leave it to the program.
CRASHES_TO_THE_PROGRAM = "handle_segv=0:handle_sigbus=0:handle_abort=0:handle_sigill=0:handle_sigfpe=0"


def crashed_with_its_line(process):
    """Whether the viewer died of a signal having said so in one line, as it must where SDL crashes."""
    lines = error_output(process).splitlines()
    return process.returncode < 0 and len(lines) == 1 and lines[0].startswith(CRASH_LINE)


def check_wayland_small_output_fullscreen(viewer, snapshot_tool, work):
    """Fullscreen on a 640x480 output, from the start and by F11 from a window: the whole output is
    the snapshot tool's picture, centred, not shifted by a frame's worth."""
    output = (640, 480)
    session = WestonSession(viewer, snapshot_tool, work, output=output)
    process = None
    try:
        expected = session.snapshot("", output)

        def covers(what):
            try:
                wait_for(lambda: session.shows(expected), 20, what)
            except Failure as failure:
                raise Failure("%s: %s; status %s" % (failure, first_difference(session.capture(), expected, output[0]),
                                                     process.poll()))

        process = session.launch(["--fullscreen"])
        covers("the picture covering the 640x480 output")
        session.press("q")
        wait_exit(process, 5)
        process = session.launch(extra_env={"WAYLAND_DEBUG": "1"})
        # The window has the keyboard once weston says so.
        wait_for(lambda: any("wl_keyboard@" in line and ".enter(" in line
                             for line in error_output(process).splitlines()), 20, "the keyboard's focus")
        session.press("F11")
        covers("the picture covering the output after F11")
        session.press("q")
        if wait_exit(process, 5) != 0:
            raise Failure("Q gave status %s" % process.returncode)
    finally:
        if process is not None and process.poll() is None:
            process.kill()
            process.wait()
        session.close()


def check_wayland_without_a_seat(viewer, work):
    """A compositor with no keyboard at all (weston's headless backend), where Debian 12's SDL
    crashes as it starts: the viewer runs its keys and ends with 0, or dies saying why in one line."""
    runtime = tempfile.mkdtemp(dir=work)
    weston = subprocess.Popen(["weston", "--backend=headless-backend.so", "--socket=headless", "--idle-time=0"],
                              env=dict(os.environ, XDG_RUNTIME_DIR=runtime), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    try:
        wait_for(lambda: os.path.exists(os.path.join(runtime, "headless")), 20, "weston's socket")
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "SDL_VIDEODRIVER")}
        env.update(XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY="headless", ASAN_OPTIONS=":".join(
            filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0", CRASHES_TO_THE_PROGRAM])))
        err = tempfile.TemporaryFile(dir=work)
        process = subprocess.Popen([viewer, "--keys", "R N q"], env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=err)
        process.err_file = err
        status = wait_exit(process, 20)
        if status != 0 and not crashed_with_its_line(process):
            raise Failure("status %s, stderr %r" % (status, error_output(process)))
    finally:
        weston.kill()
        weston.wait()


WESTON_PANEL = 32


def check_wayland_room_for_panel(session):
    """SDL tells no panel on Wayland: the window with its title bar (the geometry it gives weston)
    fits below weston's 32-pixel panel, so that weston places its title bar in sight."""
    process = session.launch(extra_env={"WAYLAND_DEBUG": "1"})
    try:
        # The geometry of the window's first frame, sent with the first configure acknowledged.
        wait_for(lambda: "set_window_geometry(" in error_output(process), 20, "the window's geometry")
    finally:
        process.kill()
        process.wait()
    geometries = [line.split("set_window_geometry(")[1].split(")")[0] for line in error_output(process).splitlines()
                  if "set_window_geometry(" in line]
    w, h = (int(v) for v in geometries[-1].split(",")[2:4])
    if w > WESTON_OUTPUT[0] or h > WESTON_OUTPUT[1] - WESTON_PANEL:
        raise Failure("a window of %dx%d with its title bar, on a %dx%d output with a %d-pixel panel"
                      % ((w, h) + WESTON_OUTPUT + (WESTON_PANEL,)))


def check_wayland_without_presenting(session):
    """With the window surface refused, one line and status 1, never a process running unseen."""
    process = session.launch(extra_env={"SDL_FRAMEBUFFER_ACCELERATION": "0"})
    status = wait_exit(process, 10)
    lines = error_output(process).splitlines()
    if status != 1 or len(lines) != 1 or not lines[0].startswith("calventirasto: "):
        raise Failure("status %s, stderr %r" % (status, lines))


def check_wayland_compositor_lost(viewer, snapshot_tool, work):
    """The compositor killed under the viewer: one line and status 1, as for a lost X server, not
    the quiet 0 of a close."""
    session = WestonSession(viewer, snapshot_tool, work)
    try:
        process = session.launch(["--fullscreen"])
        expected = session.snapshot("", WESTON_OUTPUT)
        wait_for(lambda: session.shows(expected), 20, "the first frame")
        session.weston.kill()
        session.weston.wait()
        status = wait_exit(process, 5)
        lines = error_output(process).splitlines()
        if status != 1 or lines != ["calventirasto: connessione al server grafico perduta"]:
            raise Failure("status %s, stderr %r" % (status, lines))
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        session.close()


def frame_rect(session, window):
    """The window's frame as the window manager put it: its top level below the root."""
    w = session.x.create_resource_object("window", int(window))
    root = session.x.screen().root
    while True:
        parent = w.query_tree().parent
        if parent == root:
            break
        w = parent
    g = w.get_geometry()
    return g.x, g.y, g.width, g.height


# Screens, and the window's inside expected on them under openbox.
START_SIZE_CASES = [((640, 480), None), ((800, 600), None), ((1024, 768), None), ((1366, 768), None),
                    ((3840, 2160), (1920, 1440)), ((1600, 1200), (1280, 960))]


def work_area(session):
    """The usable area the window manager says, x, y, width and height."""
    area = session.x.screen().root.get_full_property(session.x.intern_atom("_NET_WORKAREA"), X.AnyPropertyType)
    return tuple(area.value[:4]) if area is not None else None


def check_start_sizes(viewer, snapshot_tool, work):
    """The first window and its frame inside the usable area, 4:3; larger on a large screen; on
    small screens with tint2's panel too."""
    for screen, inside, panel in [case + (False,) for case in START_SIZE_CASES] + [((640, 480), None, True),
                                                                                  ((800, 600), None, True)]:
        session = Session(viewer, snapshot_tool, work, window_manager=True, size=screen)
        try:
            usable = (0, 0) + screen
            if panel:
                session.processes.append(subprocess.Popen(["tint2"], env=session.env, stdout=subprocess.DEVNULL,
                                                          stderr=subprocess.DEVNULL))
                usable = wait_for(lambda: (lambda a: a if a and a[3] < screen[1] else None)(work_area(session)), 10,
                                  "tint2's panel in the work area")
            process = session.launch()
            window = find_window(session, process)
            size = wait_for(lambda: session.geometry(window), 5, "the window's size")
            x, y, w, h = wait_for(lambda: frame_rect(session, window), 5, "the frame")
            ux, uy, uw, uh = usable
            if x < ux or y < uy or x + w > ux + uw or y + h > uy + uh:
                raise Failure("on %dx%d (usable %s) the frame is %dx%d at %d,%d" % (screen + (usable, w, h, x, y)))
            if inside and size != inside or abs(3 * size[0] - 4 * size[1]) > 4:
                raise Failure("on %dx%d the window is %dx%d" % (screen + size))
            # Below 640x480 on a small screen: still the whole picture, at the size it has.
            expected = session.snapshot("", "--window", "%dx%d" % size)
            wait_for(lambda: session.capture_whole(window)[2] == expected, 10,
                     "on %dx%d the snapshot tool's %dx%d picture" % (screen + size))
            session.close_window(window)
            wait_exit(process, 5)
        finally:
            session.close()


def main():
    viewer, snapshot_tool, icons = (os.path.abspath(p) for p in sys.argv[1:4])
    work = tempfile.mkdtemp(prefix="calventirasto-e2e-")
    figures = {}
    broken_gl = {"LIBGL_DRIVERS_PATH": "/nonexistent", "LIBGL_ALWAYS_INDIRECT": "1"}
    passed = failed = 0
    try:
        session = Session(viewer, snapshot_tool, work)
        checks = [("screen: " + name, lambda script=script: check_screen(session, script))
                  for name, script in SCREEN_CASES]
        checks += [
            ("the whole window equals the snapshot tool's at %d sizes" % len(WINDOW_SIZES),
             lambda: check_sizes(session)),
            ("a broken GL driver changes nothing", lambda: check_screen(session, "R R N", broken_gl)),
            ("Q and q end with status 0 within a second", lambda: check_quit(session)),
            ("closing the window ends with status 0 from every screen", lambda: check_close_from_every_screen(session)),
            ("a close sent to the first window mapped ends with 0; one window", lambda: check_close_at_once(session)),
            ("the window destroyed by another program ends with 0", lambda: check_destroyed_from_outside(session)),
            ("SIGINT, SIGTERM, SIGHUP end with 130, 143, 129", lambda: check_signals(session)),
            ("F9 then SIGTERM, a close or Q: the GIF is finished, its path printed",
             lambda: check_session_gif_at_the_end(session)),
            ("a lost X server: one line and a failure status within 3 s", lambda: check_lost_x_server(session)),
            ("no display: one line and status 1", lambda: check_no_display(session)),
            ("letters by position on non-Latin layouts, as typed on Latin ones", lambda: check_layouts(session)),
            ("the keypad's arrows and Enter act as the main ones", lambda: check_keypad_keys(session)),
            ("two layouts switched with Alt+Shift: R, N and Q by position on the second",
             lambda: check_switched_layouts(session)),
            ("no window manager: --fullscreen and F11 cover the screen", lambda: check_kiosk_fullscreen(session)),
            ("the screen saver starts while the viewer waits", lambda: check_screen_saver(session)),
            ("idle cost and start-up", lambda: measure_idle(session, figures)),
            ("no wake-ups while waiting", lambda: check_wake_ups(session, figures)),
        ]
        try:
            passed, failed = run_checks(checks)
        finally:
            session.close()
        managed = Session(viewer, snapshot_tool, work, window_manager=True)
        try:
            more = run_checks([
                ("openbox: F11 and Alt+Enter, either Alt with either Enter, toggle fullscreen, unseen by the program",
                 lambda: check_fullscreen_keys(managed)),
                ("openbox: never smaller than 640x480", lambda: check_minimum_size(managed)),
                ("openbox: maximized after F11 F11, quick pairs of F11 undone, bypass only fullscreen",
                 lambda: check_fullscreen_round_trips(managed)),
                ("openbox: maximized one way only, so again after F11 F11", lambda: check_maximized_one_way(managed)),
                ("openbox: the window's icon is the generated one in every size, its class the entry's id",
                 lambda: check_icon(managed, icons)),
                ("openbox: F12 saves the snapshot tool's picture", lambda: check_screenshot_key(managed)),
                ("openbox: minimised and restored, the window shows its screen again",
                 lambda: check_minimised(managed)),
                ("openbox: --keys and --keys-file - start on that view, then the keyboard goes on",
                 lambda: check_start_keys(managed)),
                ("openbox: --fullscreen covers the screen, the picture letterboxed",
                 lambda: check_start_fullscreen(managed)),
                ("openbox: a long replay takes F11, a close and SIGTERM at once",
                 lambda: check_replay_stays_alive(managed, figures)),
                ("openbox: with standard output's reader gone, F12 saves and the viewer goes on",
                 lambda: check_standard_output_gone(managed)),
            ])
        finally:
            managed.close()
        passed, failed = passed + more[0], failed + more[1]
        passed, failed = [a + b for a, b in zip((passed, failed), run_checks([
            ("openbox: the first window and its frame fit the usable area (tint2's too), larger on large screens",
             lambda: check_start_sizes(viewer, snapshot_tool, work))]))]
        wayland = WestonSession(viewer, snapshot_tool, work)
        try:
            more = run_checks([
                ("wayland: the snapshot's picture, keys, F11, F12 and Q", lambda: check_wayland(wayland)),
                ("wayland: no way to present is one line and status 1",
                 lambda: check_wayland_without_presenting(wayland)),
                ("wayland: the window with its title bar fits below weston's panel",
                 lambda: check_wayland_room_for_panel(wayland)),
            ])
        finally:
            wayland.close()
        passed, failed = passed + more[0], failed + more[1]
        passed, failed = [a + b for a, b in zip((passed, failed), run_checks([
            ("wayland: the compositor gone is one line and status 1",
             lambda: check_wayland_compositor_lost(viewer, snapshot_tool, work)),
            ("wayland: at output scale 2 the picture is exact at device pixels, F12 at that size",
             lambda: check_wayland_output_scale(viewer, snapshot_tool, work)),
            ("wayland: --fullscreen on a 640x480 output is the whole picture, centred",
             lambda: check_wayland_small_output_fullscreen(viewer, snapshot_tool, work)),
            ("wayland: no seat at all: the keys run, or a crash is said in one line",
             lambda: check_wayland_without_a_seat(viewer, work))]))]
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for name, value in figures.items():
        print("  %s: %s" % (name, value))
    print(summary_line("window", passed, failed))
    return summary_status(failed)


if __name__ == "__main__":
    sys.exit(main())
