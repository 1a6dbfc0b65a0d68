#!/usr/bin/env python3
"""End-to-end tests of the real window on the desktops that behave apart from openbox and weston.

Each compositor runs nested in an Xvfb of its own (its X11 backend, drawing with pixman), with
keys typed into it through the X server's XTest and its output captured from the X window it
draws in; the viewer is started with only a Wayland display. The window's picture is compared,
pixel for pixel, with the snapshot tool's --window picture at the size the compositor gave it.
sway refuses to run as root: as root it runs as the unprivileged user nobody. The KDE window
manager, XFCE's and GNOME's run on X11 too, each as the window manager of an Xvfb with tint2's
panel.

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

from window_test import (CRASHES_TO_THE_PROGRAM, Failure, Session, crashed_with_its_line, desktop_entry_id,
                         error_output, find_window, first_difference, frame_rect, letterbox, rgb_bytes, run_checks,
                         standard_output, start_xvfb, wait_exit, wait_for, work_area)
from summary import summary_line, summary_status  # noqa: E402  (tests/summary.py, on the path window_test sets)

OUTPUT = (1024, 768)


def unprivileged():
    """The setpriv prefix that drops root to nobody, or nothing when not root."""
    if os.geteuid() != 0:
        return []
    return ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]


def output_picture(session, name):
    """The nested compositor's output window as RGB bytes, through a PNG `name` in the run's folder."""
    png = os.path.join(session.work, name)
    subprocess.run(["import", "-window", str(session.output), png], env={"DISPLAY": session.x.get_display_name()},
                   check=True, capture_output=True, timeout=20)
    return rgb_bytes(png)


def cropped(rgb, width, rect):
    """The part `rect` (x, y, width, height) of an RGB picture `width` pixels wide."""
    x, y, w, h = rect
    return b"".join(rgb[3 * ((y + row) * width + x):3 * ((y + row) * width + x + w)] for row in range(h))


class SwaySession:
    """sway on an X window of its own Xvfb, driven through its IPC socket."""

    def __init__(self, viewer, snapshot_tool, work, config_lines=()):
        self.viewer, self.snapshot_tool, self.work = viewer, snapshot_tool, work
        self.xvfb, name = start_xvfb(OUTPUT)
        self.x = xdisplay.Display(name)
        self.processes = []
        # Outside the test's own folder, which only root may enter.
        self.runtime = tempfile.mkdtemp(prefix="calventirasto-sway-")
        config = os.path.join(self.runtime, "config")
        with open(config, "w") as f:
            f.write("\n".join(("xwayland disable",) + tuple(config_lines)) + "\n")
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

    def launch(self, args=(), extra_env=None):
        out, err = tempfile.TemporaryFile(dir=self.work), tempfile.TemporaryFile(dir=self.work)
        process = subprocess.Popen([self.viewer, *args], env=dict(self.env, **(extra_env or {})),
                                   stdin=subprocess.DEVNULL, stdout=out, stderr=err)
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
        return output_picture(self, "sway.png")

    def shown_at(self, rect):
        """The picture inside `rect` (x, y, width, height) of the output, as RGB bytes."""
        return cropped(self.capture(), OUTPUT[0], rect)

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


class CageSession:
    """cage, the kiosk, running one viewer on an X window of its own Xvfb, in private mount and
    network namespaces: the X display it may start for Xwayland stays its own, beside the Xvfb's
    socket alone. cage runs the viewer itself, as the unprivileged user when root (a copy of it,
    which that user may run)."""

    def __init__(self, viewer, snapshot_tool, work):
        self.snapshot_tool, self.work = snapshot_tool, work
        self.xvfb, name = start_xvfb(OUTPUT)
        self.x = xdisplay.Display(name)
        self.runtime = tempfile.mkdtemp(prefix="calventirasto-cage-")
        self.viewer = os.path.join(self.runtime, "calventirasto")
        shutil.copy(viewer, self.viewer)
        self.err = os.path.join(self.runtime, "stderr")
        if os.geteuid() == 0:
            os.chown(self.runtime, 65534, 65534)
        number = name.lstrip(":")
        private_x = (
            'mkdir -p "$1/x" && mount --bind /tmp/.X11-unix "$1/x" && mount -t tmpfs tmpfs /tmp/.X11-unix && '
            'touch /tmp/.X11-unix/X%s && mount --bind "$1/x/X%s" /tmp/.X11-unix/X%s && shift && exec "$@"'
            % (number, number, number))
        command = unprivileged() + ["cage", "--", "sh", "-c", 'exec "$0" 2>"$1"', self.viewer, self.err]
        if os.geteuid() == 0:
            command = ["unshare", "--mount", "--net", "sh", "-c", private_x, "sh", tempfile.mkdtemp(dir=work)] + command
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.runtime, "XDG_RUNTIME_DIR": self.runtime,
               "DISPLAY": name, "WLR_BACKENDS": "x11", "WLR_RENDERER": "pixman", "WLR_X11_OUTPUTS": "1",
               "ASAN_OPTIONS": "detect_leaks=0"}
        self.cage = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.output = wait_for(self.output_window, 20, "cage's output window")

    output_window = SwaySession.output_window
    capture = SwaySession.capture
    shown_at = SwaySession.shown_at
    snapshot = SwaySession.snapshot
    park_pointer = SwaySession.park_pointer
    press = SwaySession.press

    def close(self):
        if self.cage.poll() is None:
            self.cage.kill()
        self.cage.wait()
        self.x.close()
        self.xvfb.terminate()
        self.xvfb.wait()
        shutil.rmtree(self.runtime, ignore_errors=True)


def session_bus(runtime):
    """The dbus-run-session prefix for a session bus whose socket is in `runtime`, not in /tmp
    (where a bus ended by a kill would leave it behind)."""
    config = os.path.join(runtime, "session-bus.conf")
    with open(config, "w") as f:
        f.write("<busconfig>\n  <type>session</type>\n  <listen>unix:dir=%s</listen>\n"
                "  <standard_session_servicedirs/>\n  <policy context=\"default\">\n"
                "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n    <allow eavesdrop=\"true\"/>\n"
                "    <allow own=\"*\"/>\n  </policy>\n</busconfig>\n" % runtime)
    return ["dbus-run-session", "--config-file=" + config, "--"]


MUTTER_OUTPUT = (800, 600)
LIBDECOR_TITLE = 24
POINTER_BOX = 32


class MutterSession:
    """GNOME's compositor nested in an X window of its own Xvfb, without Xwayland (so no X display
    of its own), on a session bus of its own; keys go to its window, given the X focus."""

    def __init__(self, viewer, snapshot_tool, work):
        self.viewer, self.snapshot_tool, self.work = viewer, snapshot_tool, work
        self.xvfb, name = start_xvfb(OUTPUT)
        self.x = xdisplay.Display(name)
        self.runtime = tempfile.mkdtemp(dir=work)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.runtime, "XDG_RUNTIME_DIR": self.runtime,
               "DISPLAY": name}
        # The pointer outside mutter's window, so that it draws none into the pictures compared.
        self.x.screen().root.warp_pointer(OUTPUT[0] - 1, OUTPUT[1] - 1)
        self.x.sync()
        self.mutter = subprocess.Popen(
            session_bus(self.runtime) + ["mutter", "--wayland", "--nested", "--no-x11", "--wayland-display=mutter-e2e"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        self.output = wait_for(self.output_window, 30, "mutter's window")
        wait_for(lambda: os.path.exists(os.path.join(self.runtime, "mutter-e2e")), 30, "mutter's socket")
        self.env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "SDL_VIDEODRIVER")}
        self.env.update(XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY="mutter-e2e",
                        ASAN_OPTIONS=":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"])))
        self.processes = []

    output_window = SwaySession.output_window
    launch = SwaySession.launch
    snapshot = SwaySession.snapshot

    def capture(self):
        return self.without_pointer(output_picture(self, "mutter.png"))

    @staticmethod
    def without_pointer(rgb):
        """The picture with the top left corner, where mutter draws its pointer until it moves,
        blacked out; no screen compared has anything there."""
        out = bytearray(rgb)
        width = MUTTER_OUTPUT[0]
        for y in range(POINTER_BOX):
            out[3 * y * width:3 * (y * width + POINTER_BOX)] = bytes(3 * POINTER_BOX)
        return bytes(out)

    def shown_at(self, rect):
        return cropped(self.capture(), MUTTER_OUTPUT[0], rect)

    def press(self, key):
        display = {"DISPLAY": self.x.get_display_name()}
        subprocess.run(["xdotool", "windowfocus", "--sync", str(self.output)], env=display, timeout=20, check=True)
        subprocess.run(["xdotool", "key", key], env=display, timeout=20, check=True)

    def close(self):
        for p in self.processes:
            if p.poll() is None:
                p.kill()
                p.wait()
        # The session bus and mutter with it: the group dbus-run-session leads.
        if self.mutter.poll() is None:
            os.killpg(self.mutter.pid, 9)
        self.mutter.wait()
        self.x.close()
        self.xvfb.terminate()
        self.xvfb.wait()


X11_SCREEN = (1280, 1024)
KWIN_OUTPUT = (800, 600)


def desktop_environment(runtime, display):
    """What a window manager or compositor is started with: its settings and sockets in `runtime`, the X display
    it runs on."""
    return {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": runtime, "XDG_RUNTIME_DIR": runtime,
            "DISPLAY": display}


def end_group(leader):
    """Ends a process started with a session of its own, with all it started in its group (the
    session bus and what the bus started)."""
    try:
        # Even when the leader has ended (with its X server, say), what it started may still run.
        os.killpg(leader.pid, 9)
    except ProcessLookupError:
        pass
    leader.wait()
    # A kill is sent, not done: the test ends with the group gone (its zombies left to init).
    wait_for(lambda: not living_in_group(leader.pid), 20, "the processes of group %d to end" % leader.pid)


def living_in_group(group):
    """The processes of a process group that have not yet ended."""
    living = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        # After the name: the state, the parent and the process group.
        if int(fields[2]) == group and fields[0] != "Z":
            living.append(int(pid))
    return living


class X11WindowManagerSession(Session):
    """A window manager on an Xvfb of its own, with tint2's panel, on a session bus of its own."""

    command = ()

    def __init__(self, viewer, snapshot_tool, work):
        super().__init__(viewer, snapshot_tool, work, size=X11_SCREEN)
        self.runtime = tempfile.mkdtemp(dir=work)
        env = desktop_environment(self.runtime, self.env["DISPLAY"])
        self.manager = subprocess.Popen(session_bus(self.runtime) + list(self.command), env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        check = self.x.intern_atom("_NET_SUPPORTING_WM_CHECK")
        wait_for(lambda: self.x.screen().root.get_full_property(check, X.AnyPropertyType), 30, self.command[0])
        self.processes.append(subprocess.Popen(["tint2"], env=self.env, stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))
        self.usable = wait_for(lambda: (lambda a: a if a and a[3] < X11_SCREEN[1] else None)(work_area(self)),
                               20, "tint2's panel in the work area")

    def close(self):
        end_group(self.manager)
        if self.xvfb.poll() is None:
            super().close()
            return
        # The X server already gone: only the processes are left to end.
        for p in self.processes:
            if p.poll() is None:
                p.kill()
            p.wait()
        self.xvfb.wait()

    def frame_extents(self, window):
        """The frame's left, right, top and bottom, once kwin has said them."""
        extents = self.property(window, "_NET_FRAME_EXTENTS")
        return tuple(extents.value) if extents is not None and len(extents.value) == 4 else None

    def maximized_axes(self, window):
        state = self.property(window, "_NET_WM_STATE")
        value = state.value if state is not None else []
        return tuple(axis for axis in ("VERT", "HORZ")
                     if self.x.intern_atom("_NET_WM_STATE_MAXIMIZED_" + axis) in value)

    def shows_its_picture(self, window, script):
        w, h, rgb = self.capture_whole(window)
        return rgb == self.snapshot(script, "--window", "%dx%d" % (w, h))


class KwinX11Session(X11WindowManagerSession):
    """The KDE window manager on X11."""

    command = ("kwin_x11",)


class Xfwm4Session(X11WindowManagerSession):
    """XFCE's window manager."""

    command = ("xfwm4",)


class MutterX11Session(X11WindowManagerSession):
    """GNOME's compositor as the window manager of an X server (GNOME on Xorg)."""

    command = ("mutter", "--x11")


def check_x11_window_manager(session_kind, viewer, snapshot_tool, work):
    """Under an X11 window manager with a panel: an ordinary first window, frame and all in the
    usable area; the snapshot tool's picture at the size it gives, keys, WM_CLASS the entry's id;
    maximized both ways, vertically only and not at all, F11 twice comes back so at the same size;
    Alt+Enter twice too; F12 saves the picture; Q ends with 0."""
    session = session_kind(viewer, snapshot_tool, work)
    try:
        pictures = tempfile.mkdtemp(dir=work)
        process = session.launch({"XDG_PICTURES_DIR": pictures})
        window = find_window(session, process)
        entry, _ = desktop_entry_id()
        wm_class = session.x.create_resource_object("window", int(window)).get_wm_class()
        if wm_class != (entry, entry):
            raise Failure("WM_CLASS %s, not the entry's id %s" % (wm_class, entry))
        session.run("xdotool", "windowfocus", "--sync", window)
        session.type_keys(window, "R N", focused=True)
        wait_for(lambda: session.shows_its_picture(window, "R N"), 20, "the picture of R N at the window's size")
        wait_for(lambda: session.frame_extents(window), 10, "the window manager's frame")
        # An ordinary window, frame and all in the usable area: kwin opens one too large for it
        # maximized in height.
        if session.maximized_axes(window) != ():
            raise Failure("opened maximized %s at %dx%d" % ((session.maximized_axes(window),) + session.geometry(window)))
        ux, uy, usable_w, usable_h = session.usable
        x, y, w, h = frame_rect(session, window)
        if x < ux or y < uy or x + w > ux + usable_w or y + h > uy + usable_h:
            raise Failure("the frame %dx%d at %d,%d, outside the usable area %s" % (w, h, x, y, session.usable))

        def full(size):
            # The inside that fills the usable area within the frame the window has now.
            left, right, top, bottom = session.frame_extents(window) or (0, 0, 0, 0)
            return usable_w - left - right, usable_h - top - bottom

        # Each state as the window manager shows it: its axes, and the window's size when they hold.
        states = [(("VERT", "HORZ"), lambda size: size == full(size)),
                  (("VERT",), lambda size: size[1] == full(size)[1] and size[0] < full(size)[0]),
                  ((), lambda size: size[1] != full(size)[1])]
        all_axes = [session.x.intern_atom("_NET_WM_STATE_MAXIMIZED_" + axis) for axis in ("VERT", "HORZ")]
        for axes, fits in states:
            # Only what changes, as a pager asks: xfwm4 takes a state asked for again as a toggle.
            held = [session.x.intern_atom("_NET_WM_STATE_MAXIMIZED_" + axis) for axis in session.maximized_axes(window)]
            atoms = [session.x.intern_atom("_NET_WM_STATE_MAXIMIZED_" + axis) for axis in axes]
            others = [a for a in all_axes if a not in atoms and a in held]
            wanted = [a for a in atoms if a not in held]
            if others:
                session.change_state(window, 0, others)
            if wanted:
                session.change_state(window, 1, wanted)

            def settled():
                size = session.geometry(window)
                return size if session.maximized_axes(window) == axes and fits(size) else None

            try:
                size = wait_for(settled, 10, "maximized %s" % (axes,))
            except Failure as failure:
                raise Failure("%s, not %s at %s in a frame of %s" % (failure, session.maximized_axes(window),
                                                                     session.geometry(window),
                                                                     session.frame_extents(window)))
            wait_for(lambda: session.shows_its_picture(window, "R N"), 20, "the picture at %dx%d" % size)
            for key in ("F11", "alt+Return") if axes == () else ("F11",):
                session.type_keys(window, key, focused=True)
                wait_for(lambda: session.is_fullscreen(window) and session.geometry(window) == X11_SCREEN, 10,
                         "fullscreen from maximized %s with %s" % (axes, key))
                wait_for(lambda: session.shows_its_picture(window, "R N"), 20, "the picture covering the screen")
                session.type_keys(window, key, focused=True)
                try:
                    wait_for(lambda: not session.is_fullscreen(window) and settled() == size, 10,
                             "maximized %s again at %dx%d after %s" % ((axes,) + size + (key,)))
                except Failure as failure:
                    raise Failure("%s, not %s at %s" % (failure, session.maximized_axes(window),
                                                        session.geometry(window)))
                wait_for(lambda: session.shows_its_picture(window, "R N"), 20, "the picture at %dx%d again" % size)
        session.type_keys(window, "F12", focused=True)
        path = wait_for(lambda: standard_output(process), 10, "the screenshot's path")
        scale = max(1, letterbox(*session.geometry(window))[3] // 480)
        if os.path.dirname(path) != pictures or rgb_bytes(path) != session.snapshot("R N", "--scale", str(scale)):
            raise Failure("F12 saved %r, not the snapshot tool's picture at scale %d in %s" % (path, scale, pictures))
        session.type_keys(window, "q", focused=True)
        if wait_exit(process, 10) != 0:
            raise Failure("Q gave status %s: %s" % (process.returncode, error_output(process)))
    finally:
        session.close()


def check_x11_lost_server(session_kind, viewer, snapshot_tool, work):
    """The X server killed under the window manager and the viewer: one line, a failure status."""
    session = session_kind(viewer, snapshot_tool, work)
    try:
        process = session.launch()
        window = find_window(session, process)
        wait_for(lambda: session.shows_its_picture(window, ""), 20, "the first frame")
        session.xvfb.kill()
        status = wait_exit(process, 10)
        lines = error_output(process).splitlines()
        if status == 0 or len(lines) != 1 or not lines[0].startswith("calventirasto: "):
            raise Failure("status %s, stderr %r" % (status, lines))
    finally:
        session.close()


class KwinWaylandSession:
    """The KDE compositor nested in an X window of its own Xvfb (its X11 backend), on a session bus
    of its own; windows are read through its scripting, keys go to its window, given the X focus.
    It runs from a copy: the installed one carries a file capability that a container may refuse
    to execute, and it takes its own Qt platform only under its own name."""

    def __init__(self, viewer, snapshot_tool, work):
        self.viewer, self.snapshot_tool, self.work = viewer, snapshot_tool, work
        self.xvfb, name = start_xvfb(OUTPUT)
        self.x = xdisplay.Display(name)
        self.runtime = tempfile.mkdtemp(dir=work)
        self.processes = []
        self.scripts = 0
        # Outside kwin's window, so that no pointer is drawn into the pictures compared.
        self.x.screen().root.warp_pointer(OUTPUT[0] - 1, OUTPUT[1] - 1)
        self.x.sync()
        program = os.path.join(tempfile.mkdtemp(dir=work), "kwin_wayland")
        shutil.copy(shutil.which("kwin_wayland") or "/usr/bin/kwin_wayland", program)
        self.log = os.path.join(self.runtime, "kwin.log")
        self.bus = os.path.join(self.runtime, "bus")
        start = 'echo "$DBUS_SESSION_BUS_ADDRESS" > "$0" && exec "$@"'
        with open(self.log, "w") as log:
            self.kwin = subprocess.Popen(
                session_bus(self.runtime) + ["sh", "-c", start, self.bus, program, "--x11-display", name, "--socket",
                 "kwin-e2e", "--width", str(KWIN_OUTPUT[0]), "--height", str(KWIN_OUTPUT[1])],
                env=desktop_environment(self.runtime, name), stdout=log, stderr=log, start_new_session=True)
        self.output = wait_for(self.output_window, 30, "kwin_wayland's window")
        wait_for(lambda: os.path.exists(os.path.join(self.runtime, "kwin-e2e")), 30, "kwin_wayland's socket")
        self.bus_address = wait_for(lambda: open(self.bus).read().strip(), 10, "kwin_wayland's session bus")
        introspect = "org.freedesktop.DBus.Introspectable.Introspect"
        wait_for(lambda: "loadScript" in self.call("/Scripting", introspect).stdout, 30,
                 "kwin_wayland's scripting on its bus")
        self.env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "SDL_VIDEODRIVER")}
        self.env.update(XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY="kwin-e2e",
                        ASAN_OPTIONS=":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"])))

    output_window = SwaySession.output_window
    launch = SwaySession.launch
    snapshot = SwaySession.snapshot
    press = MutterSession.press

    def capture(self):
        return output_picture(self, "kwin.png")

    def shown_at(self, rect):
        return cropped(self.capture(), KWIN_OUTPUT[0], rect)

    def script(self, body):
        """Runs a script in kwin; what it prints with the marker it is given (%s in `body`) comes back, one line
        per print, once its last line (the marker alone) is there."""
        self.scripts += 1
        marker = "calventirasto-e2e-%d" % self.scripts
        path = os.path.join(self.runtime, marker + ".js")
        with open(path, "w") as f:
            f.write(body.replace("%s", marker) + '\nprint("%s end");\n' % marker)
        for call in (["org.kde.kwin.Scripting.loadScript", "string:" + path, "string:" + marker],
                     ["org.kde.kwin.Scripting.start"]):
            answer = self.call("/Scripting", *call)
            if answer.returncode != 0:
                raise Failure("kwin's %s said %r" % (call[0], answer.stderr))

        def said():
            with open(self.log, errors="replace") as f:
                lines = [line.split(marker + " ", 1)[1].strip() for line in f if marker + " " in line]
            return lines if lines and lines[-1] == "end" else None

        lines = wait_for(said, 20, "kwin's answer to " + marker)
        self.call("/Scripting", "org.kde.kwin.Scripting.unloadScript", "string:" + marker)
        return lines[:-1]

    def call(self, path, method, *args):
        """Calls a method of kwin's on its session bus; the answer, whatever it is."""
        bus = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "DBUS_SESSION_BUS_ADDRESS": self.bus_address}
        return subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.kde.KWin", path, method, *args],
                              env=bus, capture_output=True, text=True, timeout=20)

    def views(self):
        """The viewer's windows as kwin shows them, as (app_id, desktop file, the inside's x, y, width, height,
        fullscreen)."""
        lines = self.script(
            'workspace.clientList().forEach(function (c) {\n'
            '  if (c.resourceName != "calventirasto") return;\n'
            '  var b = c.bufferGeometry;\n'
            '  print("%s " + JSON.stringify([c.resourceClass, c.desktopFileName, b.x, b.y, b.width, b.height,\n'
            '                                c.fullScreen]));\n'
            '});')
        return [tuple(json.loads(line)) for line in lines]

    def set_maximized(self, vertically, horizontally):
        self.script('workspace.clientList().forEach(function (c) {\n'
                    '  if (c.resourceName == "calventirasto") c.setMaximize(%s, %s);\n'
                    '});' % ("true" if vertically else "false", "true" if horizontally else "false"))

    def close(self):
        for p in self.processes:
            if p.poll() is None:
                p.kill()
                p.wait()
        end_group(self.kwin)
        self.x.close()
        self.xvfb.terminate()
        self.xvfb.wait()


def one_kwin_view(session, fullscreen=None, rect=None):
    def found():
        views = session.views()
        if len(views) == 1 and (fullscreen is None or views[0][6] == fullscreen) and \
                (rect is None or tuple(views[0][2:6]) == rect):
            return views[0]
        return None
    return found


def wait_for_kwin_picture(session, rect, script, what):
    expected = session.snapshot(script, rect[2:])
    try:
        wait_for(lambda: session.shown_at(rect) == expected, 20, what)
    except Failure:
        raise Failure("%s: %s" % (what, first_difference(session.shown_at(rect), expected, rect[2])))


def check_kwin_wayland(viewer, snapshot_tool, work):
    """Under kwin_wayland: the app_id and desktop file are the entry's id; the snapshot tool's picture
    at the size kwin gives, keys; F11 twice from normal, maximized and vertically maximized comes back
    so at the same size; F12 saves the picture; Q ends with 0."""
    session = KwinWaylandSession(viewer, snapshot_tool, work)
    try:
        pictures = tempfile.mkdtemp(dir=work)
        process = session.launch(extra_env={"XDG_PICTURES_DIR": pictures})
        view = wait_for(one_kwin_view(session), 20, "the window")
        entry, _ = desktop_entry_id()
        if view[:2] != (entry, entry):
            raise Failure("app_id %r and desktop file %r, not the entry's id %r" % (view[0], view[1], entry))
        rect = tuple(view[2:6])
        wait_for_kwin_picture(session, rect, "", "the first frame at %dx%d" % rect[2:])
        for key in ("shift+r", "shift+n"):
            session.press(key)
        wait_for_kwin_picture(session, rect, "R N", "the picture of R N")
        normal = rect
        # Each state, and the window's inside when kwin has it so.
        states = [("normal", (False, False), lambda r: r == normal),
                  ("maximized", (True, True), lambda r: r[2] == KWIN_OUTPUT[0] and r[3] > normal[3]),
                  ("maximized vertically", (True, False), lambda r: r[2] == normal[2] and r[3] > normal[3])]
        for name, axes, fits in states:
            session.set_maximized(*axes)
            view = wait_for(lambda: (lambda v: v if v and fits(tuple(v[2:6])) else None)(one_kwin_view(session)()),
                            10, name)
            rect = tuple(view[2:6])
            wait_for_kwin_picture(session, rect, "R N", "the picture at %dx%d" % rect[2:])
            session.press("F11")
            wait_for(one_kwin_view(session, True, (0, 0) + KWIN_OUTPUT), 10, "fullscreen from " + name)
            wait_for_kwin_picture(session, (0, 0) + KWIN_OUTPUT, "R N", "the picture covering the output")
            session.press("F11")
            try:
                wait_for(one_kwin_view(session, False, rect), 10, "%s again at %s" % (name, rect))
            except Failure as failure:
                raise Failure("%s, not %s" % (failure, session.views()))
            wait_for_kwin_picture(session, rect, "R N", "the picture at %dx%d again" % rect[2:])
        session.press("F12")
        path = wait_for(lambda: standard_output(process), 10, "the screenshot's path")
        scale = max(1, letterbox(*rect[2:])[3] // 480)
        expected = Session.snapshot(session, "R N", "--scale", str(scale))
        if os.path.dirname(path) != pictures or rgb_bytes(path) != expected:
            raise Failure("F12 saved %r, not the snapshot tool's picture at scale %d in %s" % (path, scale, pictures))
        session.press("q")
        if wait_exit(process, 10) != 0:
            raise Failure("Q gave status %s: %s" % (process.returncode, error_output(process)))
    finally:
        session.close()


def check_kwin_wayland_lost(viewer, snapshot_tool, work):
    """kwin_wayland killed under the viewer: one line and status 1."""
    session = KwinWaylandSession(viewer, snapshot_tool, work)
    try:
        process = session.launch()
        view = wait_for(one_kwin_view(session), 20, "the window")
        wait_for_kwin_picture(session, tuple(view[2:6]), "", "the first frame")
        end_group(session.kwin)
        status = wait_exit(process, 10)
        lines = error_output(process).splitlines()
        if status != 1 or lines != ["calventirasto: connessione al server grafico perduta"]:
            raise Failure("status %s, stderr %r" % (status, lines))
    finally:
        session.close()


def check_mutter_maximized_round_trip(viewer, snapshot_tool, work):
    """Maximized under GNOME's compositor (as it maximizes a window of nearly its size), F11 twice:
    maximized again at the size it gives, below the title bar, not a title bar's height taller
    with its bottom cut."""
    session = MutterSession(viewer, snapshot_tool, work)
    try:
        process = session.launch()
        inside = (0, LIBDECOR_TITLE, MUTTER_OUTPUT[0], MUTTER_OUTPUT[1] - LIBDECOR_TITLE)
        expected = session.snapshot("", inside[2:])

        def maximized():
            return session.shown_at(inside) == expected

        try:
            wait_for(maximized, 10, "the window maximized")
        except Failure:
            session.press("super+Up")
            wait_for(maximized, 10, "the window maximized")
        before = session.capture()
        session.press("F11")
        fullscreen = session.without_pointer(session.snapshot("", MUTTER_OUTPUT))
        wait_for(lambda: session.capture() == fullscreen, 10, "fullscreen")
        session.press("F11")
        try:
            wait_for(lambda: session.capture() == before, 10, "maximized as before")
        except Failure as failure:
            raise Failure("%s: %s" % (failure, first_difference(session.shown_at(inside), expected, inside[2])))
        session.press("q")
        if wait_exit(process, 5) != 0:
            raise Failure("Q gave status %s: %s" % (process.returncode, error_output(process)))
    finally:
        session.close()


def check_cage(viewer, snapshot_tool, work):
    """In cage without -d (no server-side decorations): the window is the whole output, the
    snapshot tool's picture at its size, no band of a title bar; Q ends the kiosk."""
    session = CageSession(viewer, snapshot_tool, work)
    try:
        session.park_pointer()
        whole = (0, 0) + OUTPUT
        expected = session.snapshot("", OUTPUT)
        try:
            wait_for(lambda: session.shown_at(whole) == expected, 20, "the picture covering the output")
        except Failure as failure:
            raise Failure("%s: %s" % (failure, first_difference(session.shown_at(whole), expected, OUTPUT[0])))
        session.press("r")
        expected = session.snapshot("R", OUTPUT)
        wait_for(lambda: session.shown_at(whole) == expected, 10, "the screen of R")
        session.press("q")
        try:
            session.cage.wait(timeout=10)
        except subprocess.TimeoutExpired:
            raise Failure("cage still running after Q")
        with open(session.err) as f:
            said = f.read()
        if said:
            raise Failure("the viewer said %r" % said)
    finally:
        session.close()


def shows_snapshot(session, view, script=""):
    _, x, y, w, h, _ = view
    return session.shown_at((x, y, w, h)) == session.snapshot(script, (w, h))


def wait_for_snapshot(session, view, what, script=""):
    """Waits until the window shows the snapshot tool's picture, or says where it differs."""
    try:
        # Each look runs the snapshot tool too, which the sanitizer build makes slow on a busy
        # machine: a picture that is right stops the wait at once, so the bound is generous.
        wait_for(lambda: shows_snapshot(session, view, script), 40, what)
    except Failure:
        _, x, y, w, h, _ = view
        raise Failure("%s: %s" % (what, first_difference(session.shown_at((x, y, w, h)),
                                                         session.snapshot(script, (w, h)), w)))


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
    wait_for_snapshot(session, view, "the picture covering the output")
    session.press("F11")
    view = wait_for(one_view(session, False), 10, "a tiled window after F11")
    wait_for_snapshot(session, view, "the picture at the tile's %dx%d" % view[3:5])
    session.press("F11")
    view = wait_for(one_view(session, True), 10, "fullscreen again after the second F11")
    wait_for_snapshot(session, view, "the picture covering the output again")
    quit_all(session, [process])


def check_sway_side_by_side(session):
    """Two viewers tiled side by side on a 1024-pixel output, each narrower than 640: each shows the
    whole picture at the size it has; their app_id is the desktop entry's id."""
    first = session.launch()
    wait_for(one_view(session), 20, "the first window")
    second = session.launch()
    entry, _ = desktop_entry_id()

    def both_tiled_and_drawn():
        # Read again each time: sway lays the tiles out after the second window appears.
        views = session.views()
        ok = len(views) == 2 and all(v[3] < 640 and shows_snapshot(session, v) for v in views)
        return views if ok else None

    try:
        views = wait_for(both_tiled_and_drawn, 40, "two tiles narrower than 640, each with the whole picture")
    except Failure as failure:
        views = session.views()
        differences = [(v[3:5], first_difference(session.shown_at(v[1:5]), session.snapshot("", v[3:5]), v[3]))
                       for v in views]
        raise Failure("%s: %s" % (failure, differences))
    for view in views:
        if view[0] != entry:
            raise Failure("app_id %r, not the desktop entry's id %r" % (view[0], entry))
    quit_all(session, [second, first])


def check_sway_virtual_keyboard(session):
    """Keys from a virtual keyboard (wtype, the protocol on-screen keyboards use), where Debian 12's
    SDL crashes in some runs: R and N reach the program and Q ends it with 0, or the viewer dies
    saying why in one line; never without a word."""
    for attempt in range(3):
        process = session.launch(extra_env={"ASAN_OPTIONS": session.env["ASAN_OPTIONS"] + ":" + CRASHES_TO_THE_PROGRAM})
        # A virtual keyboard once seen may crash the next viewer as it starts.
        wait_for(lambda: one_view(session)() or process.poll() is not None, 20, "the window")
        for key in ("r", "n", "q") if process.poll() is None else ():
            subprocess.run(["wtype", key], env=session.env, capture_output=True, timeout=20)
            if process.poll() is not None:
                break
        status = wait_exit(process, 10)
        if status != 0 and not crashed_with_its_line(process):
            raise Failure("attempt %d: status %s, stderr %r" % (attempt, status, error_output(process)))
        wait_for(lambda: not session.views(), 10, "the window gone")


# sway's keyboard with two layouts, switched with Alt+Shift.
TWO_LAYOUTS = ("input * {", "  xkb_layout us,ru", "  xkb_options grp:alt_shift_toggle", "}")


def check_sway_two_layouts(session):
    """us,ru switched to ru with Alt+Shift while the viewer runs (SDL keeps the first layout's keys
    and says nothing): the keys where R and N are give R N, and the key where Q is quits."""
    process = session.launch()
    wait_for(lambda: (lambda v: v and shows_snapshot(session, v))(one_view(session)()), 40, "the first frame")
    view = one_view(session)()

    def active_layouts():
        inputs = json.loads(session.swaymsg("-t", "get_inputs") or "[]")
        return [i.get("xkb_active_layout_name") for i in inputs if i.get("type") == "keyboard"]

    if "Russian" in active_layouts():
        raise Failure("Russian before the switch: %s" % active_layouts())
    # Shift, then Alt with it: the order that sway's keyboard takes for the switch.
    for code, kind in ((50, X.KeyPress), (64, X.KeyPress), (64, X.KeyRelease), (50, X.KeyRelease)):
        xtest.fake_input(session.x, kind, code)
    session.x.sync()
    wait_for(lambda: "Russian" in active_layouts(), 5, "sway's keyboard on the second layout")
    # The raw positions of R and N, then Q, as a keyboard sends them.
    for code in (27, 57):
        xtest.fake_input(session.x, X.KeyPress, code)
        xtest.fake_input(session.x, X.KeyRelease, code)
    session.x.sync()
    wait_for_snapshot(session, view, "the screen of R N", "R N")
    xtest.fake_input(session.x, X.KeyPress, 24)
    xtest.fake_input(session.x, X.KeyRelease, 24)
    session.x.sync()
    if wait_exit(process, 5) != 0:
        raise Failure("the key at Q gave status %s: %s" % (process.returncode, error_output(process)))


def main():
    viewer, snapshot_tool = (os.path.abspath(p) for p in sys.argv[1:3])
    work = tempfile.mkdtemp(prefix="calventirasto-desktops-")
    passed = failed = 0
    try:
        passed, failed = run_checks([
            ("cage: the whole output, no title bar's band; Q ends the kiosk",
             lambda: check_cage(viewer, snapshot_tool, work)),
            ("mutter: maximized, F11 twice, maximized again at the size it gives",
             lambda: check_mutter_maximized_round_trip(viewer, snapshot_tool, work)),
            *[("%s: an ordinary window, the picture, keys, WM_CLASS; F11 twice from each maximized state; "
               "Alt+Enter; F12; Q" % name, lambda kind=kind: check_x11_window_manager(kind, viewer, snapshot_tool, work))
              for name, kind in (("kwin_x11", KwinX11Session), ("xfwm4", Xfwm4Session))],
            # GNOME's window manager on X11 opens the first window at 1280x960 on a 1280x1024 screen
            # maximized (it does so with any window that covers about 80% of the usable area), and a
            # window maximized in height only there comes back from F11 narrower: only its lost
            # server is checked.
            *[("%s: a lost X server is one line and a failure status" % name,
               lambda kind=kind: check_x11_lost_server(kind, viewer, snapshot_tool, work))
              for name, kind in (("kwin_x11", KwinX11Session), ("xfwm4", Xfwm4Session),
                                 ("mutter_x11", MutterX11Session))],
            ("kwin_wayland: app_id, the picture, keys; F11 twice from each maximized state; F12; Q",
             lambda: check_kwin_wayland(viewer, snapshot_tool, work)),
            ("kwin_wayland: the compositor gone is one line and status 1",
             lambda: check_kwin_wayland_lost(viewer, snapshot_tool, work)),
        ])
        for name, check in [
            ("sway: --fullscreen is followed, F11 leaves it and comes back", check_sway_fullscreen),
            ("sway: two tiles narrower than 640 each show the whole picture; app_id", check_sway_side_by_side),
            ("sway: a virtual keyboard's keys work, or a crash is said in one line", check_sway_virtual_keyboard),
            ("sway: us,ru switched with Alt+Shift: R, N and Q by position", check_sway_two_layouts),
        ]:
            if os.environ.get("E2E_ONLY", "") not in name:
                continue
            session = SwaySession(viewer, snapshot_tool, work, TWO_LAYOUTS if check is check_sway_two_layouts else ())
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
