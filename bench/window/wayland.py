#!/usr/bin/env python3
"""The window program beside the bare SDL baseline on Wayland, for bench/window_wayland.sh.

Both run in turn under weston (its x11 backend drawing with pixman into a window of an Xvfb),
with no X display of their own. Per run: exec to the first frame on weston's output (its X
window's damage, pixels read back), peak memory, threads, wake-ups while waiting, CPU with Right
pressed 30 times a second for 4 s after "v", and key to screen (XTest key to the output's next
damage, which includes weston's repaint for both). Prints medians and ratios.

Usage: wayland.py VIEWER BASELINE ROUNDS
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, XK, display as xdisplay
from Xlib.ext import damage, xtest

OUTPUT = (1600, 1200)


def start_xvfb():
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1700x1300x24", "-nolisten", "tcp"],
                            pass_fds=[write_fd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        return xvfb, ":" + f.readline().strip()


def wait_for(predicate, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.01)
    raise SystemExit("timed out waiting for " + what)


def proc_status(pid, name):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(name + ":"):
                return int(line.split()[1])
    return 0


def cpu_ms(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1000 / os.sysconf("SC_CLK_TCK")


def switches(pid):
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/status" % (pid, task)) as f:
            total += sum(int(line.split()[1]) for line in f if "ctxt_switches" in line)
    return total


class Bench:
    def __init__(self, work):
        self.xvfb, name = start_xvfb()
        self.x = xdisplay.Display(name)
        runtime = tempfile.mkdtemp(dir=work)
        env = dict(os.environ, DISPLAY=name, XDG_RUNTIME_DIR=runtime)
        self.weston = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--use-pixman", "--socket=bench", "--idle-time=0",
             "--width=%d" % OUTPUT[0], "--height=%d" % OUTPUT[1]], env=env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        root = self.x.screen().root
        self.output = wait_for(lambda: (root.query_tree().children or [None])[0], 20, "weston's output")
        wait_for(lambda: os.path.exists(os.path.join(runtime, "bench")), 20, "weston's socket")
        self.env = {k: v for k, v in env.items() if k not in ("DISPLAY", "SDL_VIDEODRIVER")}
        self.env["WAYLAND_DISPLAY"] = "bench"
        self.x.damage_query_version()
        self.damage = self.output.damage_create(damage.DamageReportRawRectangles)
        self.x.sync()
        time.sleep(2)  # weston's shell drawing its desktop for the first time
        self.background = self.centre()

    def close(self):
        self.weston.kill()
        self.weston.wait()
        self.xvfb.kill()
        self.xvfb.wait()

    def centre(self):
        w, h = OUTPUT
        return self.output.get_image(w // 2 - 200, h // 2 - 150, 400, 300, X.ZPixmap, 0xFFFFFFFF).data

    def drain(self):
        got = False
        while self.x.pending_events():
            got |= self.x.next_event().type == self.x.extension_event.DamageNotify
        return got

    def next_damage(self, seconds=2):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.drain():
                return True
            time.sleep(0.0002)
        return False

    def key(self, name):
        code = self.x.keysym_to_keycode(XK.string_to_keysym(name))
        xtest.fake_input(self.x, X.KeyPress, code)
        xtest.fake_input(self.x, X.KeyRelease, code)
        self.x.sync()

    def run(self, program):
        self.drain()
        started = time.monotonic()
        process = subprocess.Popen([program], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        first = None
        while first is None and time.monotonic() - started < 20:
            if self.next_damage():
                now = self.centre()
                changed = sum(a != b for a, b in zip(now[::4], self.background[::4]))
                if changed > len(now) // 8:
                    first = (time.monotonic() - started) * 1000
        time.sleep(1)
        figures = {"first_frame_ms": first, "peak_rss_kib": proc_status(process.pid, "VmHWM"),
                   "threads": proc_status(process.pid, "Threads")}
        before = switches(process.pid)
        time.sleep(3)
        figures["wakeups_per_s"] = (switches(process.pid) - before) / 3
        self.key("v")
        time.sleep(0.5)
        cpu_before, held_from = cpu_ms(process.pid), time.monotonic()
        for _ in range(120):
            self.key("Right")
            time.sleep(1 / 30)
        figures["held_key_cpu"] = 100 * (cpu_ms(process.pid) - cpu_before) / ((time.monotonic() - held_from) * 1000)
        time.sleep(0.5)
        latencies = []
        for i in range(21):
            self.drain()
            sent = time.monotonic()
            self.key("Left" if i % 2 else "Right")
            if self.next_damage():
                latencies.append((time.monotonic() - sent) * 1000)
            time.sleep(0.1)
        figures["key_latency_ms"] = statistics.median(latencies) if latencies else None
        process.terminate()
        process.wait()
        return figures


def main():
    viewer, baseline, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
    work = tempfile.mkdtemp(prefix="calventirasto-wayland-bench-")
    results = {"viewer": [], "baseline": []}
    try:
        bench = Bench(work)
        try:
            for _ in range(rounds):
                results["baseline"].append(bench.run(baseline))
                results["viewer"].append(bench.run(viewer))
        finally:
            bench.close()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("Medians of %d interleaved rounds under weston (x11 backend, pixman), 1280x960 windows:\n" % rounds)
    print("| What | calventirasto | bare SDL window surface | ratio |")
    print("|---|---:|---:|---:|")
    for key, label in (("first_frame_ms", "exec to the first frame on the output (ms)"),
                       ("peak_rss_kib", "peak resident memory (MiB)"), ("threads", "threads"),
                       ("wakeups_per_s", "wake-ups a second while waiting"),
                       ("held_key_cpu", "CPU, Right held in the editor (% of a core)"),
                       ("key_latency_ms", "key to the output's repaint (ms)")):
        o = statistics.median(r[key] for r in results["viewer"] if r[key] is not None)
        b = statistics.median(r[key] for r in results["baseline"] if r[key] is not None)
        if key == "peak_rss_kib":
            o, b = o / 1024, b / 1024
        print("| %s | %g | %g | %s |" % (label, round(o, 2), round(b, 2), "%.2f" % (o / b) if b else "-"))


if __name__ == "__main__":
    main()
