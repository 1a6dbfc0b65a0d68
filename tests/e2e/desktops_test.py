#!/usr/bin/env python3
"""End-to-end tests of the real window on the desktops that behave apart from openbox and weston.

Each compositor runs nested in an Xvfb of its own (its X11 backend, drawing with pixman), with
keys typed into it through the X server's XTest and its output captured from the X window it
draws in; the viewer is started with only a Wayland display. The window's picture is compared,
pixel for pixel, with the snapshot tool's --window picture at the size the compositor gave it.
sway refuses to run as root: as root it runs as the unprivileged user nobody.

Usage: desktops_test.py VIEWER SNAPSHOT_TOOL   (E2E_ONLY=WORDS runs only the checks named so)
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

from Xlib import X, XK, display as xdisplay
from Xlib.ext import xtest

from window_test import (Failure, Session, desktop_entry_id, error_output, rgb_bytes, run_checks, start_xvfb,
                         wait_exit, wait_for)
from summary import summary_line, summary_status  # noqa: E402  (tests/summary.py, on the path window_test sets)

OUTPUT = (1024, 768)


def unprivileged():
    """The setpriv prefix that drops root to nobody, or nothing when not root."""
    if os.geteuid() != 0:
        return []
    return ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]


class SwaySession:
    """sway on an X window of its own Xvfb, driven through its IPC socket."""

    def __init__(self, viewer, snapshot_tool, work):
        self.viewer, self.snapshot_tool, self.work = viewer, snapshot_tool, work
        self.xvfb, name = start_xvfb(OUTPUT)
        self.x = xdisplay.Display(name)
        self.processes = []
        # Outside the test's own folder, which only root may enter.
        self.runtime = tempfile.mkdtemp(prefix="calventirasto-sway-")
        config = os.path.join(self.runtime, "config")
        with open(config, "w") as f:
            f.write("xwayland disable\n")
        if os.geteuid() == 0:
            os.chown(self.runtime, 65534, 65534)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.runtime, "XDG_RUNTIME_DIR": self.runtime,
               "DISPLAY": name, "WLR_BACKENDS": "x11", "WLR_RENDERER": "pixman", "WLR_X11_OUTPUTS": "1"}
        self.sway = subprocess.Popen(unprivileged() + ["sway", "-c", config], env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.output = wait_for(self.output_window, 20, "sway's output window")
        socket = wait_for(lambda: self.find("wayland-"), 20, "sway's Wayland socket")
        self.ipc = os.path.join(self.runtime, wait_for(lambda: self.find("sway-ipc."), 20, "sway's IPC socket"))
        wait_for(lambda: self.tree(), 20, "sway's answer")
        self.env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "SDL_VIDEODRIVER")}
        self.env.update(XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=socket)
        # As in the Wayland checks of window_test.py: leaks are checked on X11.
        self.env["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"]))
        self.park_pointer()

    def find(self, prefix):
        names = [n for n in os.listdir(self.runtime) if n.startswith(prefix) and not n.endswith(".lock")]
        return names[0] if names else None

    def output_window(self):
        children = self.x.screen().root.query_tree().children
        return children[0].id if children else None

    def close(self):
        for p in self.processes:
            if p.poll() is None:
                p.kill()
                p.wait()
        if self.sway.poll() is None:
            self.sway.kill()
        self.sway.wait()
        self.x.close()
        self.xvfb.terminate()
        self.xvfb.wait()
        shutil.rmtree(self.runtime, ignore_errors=True)

    def launch(self, args=()):
        out, err = tempfile.TemporaryFile(dir=self.work), tempfile.TemporaryFile(dir=self.work)
        process = subprocess.Popen([self.viewer, *args], env=self.env, stdin=subprocess.DEVNULL, stdout=out,
                                   stderr=err)
        process.out_file, process.err_file = out, err
        self.processes.append(process)
        return process

    def swaymsg(self, *args):
        result = subprocess.run(["swaymsg", "-s", self.ipc, *args], capture_output=True, text=True, timeout=20)
        return result.stdout if result.returncode == 0 else None

    def tree(self):
        text = self.swaymsg("-t", "get_tree")
        return json.loads(text) if text else None

    def views(self):
        """The windows sway shows, as (app_id, the inside's x, y, width, height, fullscreen)."""
        found = []

        def walk(node):
            if node.get("type") in ("con", "floating_con") and (node.get("app_id") or node.get("pid")):
                rect, inner = node["rect"], node["window_rect"]
                found.append((node.get("app_id"), rect["x"] + inner["x"], rect["y"] + inner["y"], inner["width"],
                              inner["height"], node.get("fullscreen_mode") == 1))
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        tree = self.tree()
        if tree:
            walk(tree)
        return found

    def capture(self):
        png = os.path.join(self.work, "sway.png")
        subprocess.run(["import", "-window", str(self.output), png], env={"DISPLAY": self.x.get_display_name()},
                       check=True, capture_output=True, timeout=20)
        return rgb_bytes(png)

    def shown_at(self, rect):
        """The picture inside `rect` (x, y, width, height) of the output, as RGB bytes."""
        x, y, w, h = rect
        whole = self.capture()
        return b"".join(whole[3 * ((y + row) * OUTPUT[0] + x):3 * ((y + row) * OUTPUT[0] + x + w)] for row in range(h))

    def snapshot(self, script, size):
        return Session.snapshot(self, script, "--window", "%dx%d" % size)

    def park_pointer(self):
        """The pointer over sway's output, where its X11 backend takes the keyboard from."""
        self.x.screen().root.warp_pointer(OUTPUT[0] - 1, OUTPUT[1] - 1)
        self.x.sync()

    def press(self, key):
        codes = [self.x.keysym_to_keycode(XK.string_to_keysym(name)) for name in key.split("+")]
        for code in codes:
            xtest.fake_input(self.x, X.KeyPress, code)
        for code in reversed(codes):
            xtest.fake_input(self.x, X.KeyRelease, code)
        self.x.sync()


def shows_snapshot(session, view, script=""):
    _, x, y, w, h, _ = view
    return session.shown_at((x, y, w, h)) == session.snapshot(script, (w, h))


def one_view(session, fullscreen=None):
    def found():
        views = session.views()
        if len(views) == 1 and (fullscreen is None or views[0][5] == fullscreen):
            return views[0]
        return None
    return found


def quit_all(session, processes):
    for process in processes:
        session.press("q")
        status = wait_exit(process, 5)
        if status != 0:
            raise Failure("Q gave status %s: %s" % (status, error_output(process)))


def check_sway_fullscreen(session):
    """--fullscreen is fullscreen on sway, the whole output the snapshot tool's picture; the first
    F11 leaves it, the next comes back."""
    process = session.launch(["--fullscreen"])
    view = wait_for(one_view(session, True), 20, "a fullscreen window")
    if view[3:5] != OUTPUT:
        raise Failure("fullscreen at %dx%d" % view[3:5])
    wait_for(lambda: shows_snapshot(session, view), 10, "the picture covering the output")
    session.press("F11")
    view = wait_for(one_view(session, False), 10, "a tiled window after F11")
    wait_for(lambda: shows_snapshot(session, view), 10, "the picture at the tile's %dx%d" % view[3:5])
    session.press("F11")
    view = wait_for(one_view(session, True), 10, "fullscreen again after the second F11")
    wait_for(lambda: shows_snapshot(session, view), 10, "the picture covering the output again")
    quit_all(session, [process])


def check_sway_side_by_side(session):
    """Two viewers tiled side by side on a 1024-pixel output, each narrower than 640: each shows the
    whole picture at the size it has; their app_id is the desktop entry's id."""
    first = session.launch()
    wait_for(one_view(session), 20, "the first window")
    second = session.launch()
    views = wait_for(lambda: (lambda v: v if len(v) == 2 else None)(session.views()), 20, "two windows")
    entry, _ = desktop_entry_id()
    for view in views:
        if view[0] != entry:
            raise Failure("app_id %r, not the desktop entry's id %r" % (view[0], entry))
        if view[3] >= 640:
            raise Failure("a tile %dx%d, not narrower than 640" % view[3:5])
        wait_for(lambda: shows_snapshot(session, view), 10, "the whole picture in the %dx%d tile" % view[3:5])
    quit_all(session, [second, first])


def main():
    viewer, snapshot_tool = (os.path.abspath(p) for p in sys.argv[1:3])
    work = tempfile.mkdtemp(prefix="calventirasto-desktops-")
    passed = failed = 0
    try:
        for name, check in [
            ("sway: --fullscreen is followed, F11 leaves it and comes back", check_sway_fullscreen),
            ("sway: two tiles narrower than 640 each show the whole picture; app_id", check_sway_side_by_side),
        ]:
            if os.environ.get("E2E_ONLY", "") not in name:
                continue
            session = SwaySession(viewer, snapshot_tool, work)
            try:
                more = run_checks([(name, lambda: check(session))])
            finally:
                session.close()
            passed, failed = passed + more[0], failed + more[1]
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(summary_line("desktops", passed, failed))
    return summary_status(failed)


if __name__ == "__main__":
    sys.exit(main())
