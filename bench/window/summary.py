"""Medians of bench/window.sh's rounds, the window program beside the baseline, and the goals.

Usage: summary.py RESULTS_DIR ROUNDS; exits 1 when a goal is missed."""

import statistics
import sys


def rounds_of(directory, program, count):
    runs = []
    for r in range(1, count + 1):
        with open("%s/%s.%d" % (directory, program, r)) as f:
            runs.append({name: float(value) for name, value in (line.split() for line in f if line.strip())})
    return {name: statistics.median(run[name] for run in runs) for name in runs[0]}, runs


def main():
    directory, count = sys.argv[1], int(sys.argv[2])
    ours, runs = rounds_of(directory, "window", count)
    base, _ = rounds_of(directory, "baseline", count)
    rows = [
        ("exec to the first frame on screen (ms)", "first_frame_ms", "<= 1.3x", lambda o, b: o <= 1.3 * b),
        ("peak resident memory (MiB)", "peak_rss_kib", "<= 1.3x", lambda o, b: o <= 1.3 * b),
        ("threads", "threads", "<= 4", lambda o, b: o <= 4),
        ("windows created", "windows", "1", lambda o, b: o == 1),
        ("shared libraries mapped", "libraries", "", None),
        ("libGL, libLLVM or a DRI driver mapped", "gl_mapped", "none", lambda o, b: o == 0),
        ("wake-ups a second while waiting", "wakeups_per_s", "< 1", lambda o, b: o < 1),
        ("CPU, Right held in the editor at 1280x960 (% of a core)", "held_key_cpu", "<= 1.3x", lambda o, b: o <= 1.3 * b),
        ("key to screen (ms)", "key_latency_ms", "<= 1.2x", lambda o, b: o <= 1.2 * b),
    ]
    missed = 0
    print("Medians of %d interleaved rounds under Xvfb, 1280x960 windows:\n" % count)
    print("| What | calventirasto | bare SDL window surface | ratio | goal | |")
    print("|---|---:|---:|---:|---|---|")
    for label, key, goal, met in rows:
        o, b = ours[key], base[key]
        if key == "peak_rss_kib":
            o, b = o / 1024, b / 1024
        ratio = "%.2f" % (o / b) if b else "-"
        verdict = "" if met is None else ("met" if met(o, b) else "MISSED")
        missed += verdict == "MISSED"
        print("| %s | %s | %s | %s | %s | %s |" % (label, "%g" % round(o, 2), "%g" % round(b, 2), ratio, goal, verdict))
    statuses = sorted({int(run["status"]) for run in runs})
    if statuses != [0]:
        print("the window program's status after a close: %s (not 0)" % statuses)
        missed += 1
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
