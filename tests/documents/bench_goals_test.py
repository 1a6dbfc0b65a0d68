#!/usr/bin/env python3
"""README.md's table of drawing costs states the goals bench/bench_main.cpp measures against.

bench_goals_test.py REPO
"""
import re
import sys
from pathlib import Path


def main():
    repo = Path(sys.argv[1])
    # The benchmark table's rows that have a baseline end with their goal: ..., "Baseline/X", 2.0},
    code = (repo / "bench" / "bench_main.cpp").read_text()
    table = code[code.index("TableRow> table{"):]
    measured = [float(goal) for goal in re.findall(r'"\s*,\s*([\d.]+)\s*}', table[:table.index("};")])]
    readme = (repo / "README.md").read_text()
    rows = re.search(r"^\| Operation \| Time \| Baseline \| Baseline time \| Ratio \| Goal \|\n\|[-:|]+\|\n((?:\|.*\n)+)",
                     readme, re.M)
    if not rows:
        print("FAIL  README.md has no table of drawing costs")
        return 1
    stated = []
    for row in rows.group(1).strip("\n").split("\n"):
        goal = row.rstrip().rstrip("|").split("|")[-1]
        found = re.search(r"≤ ([\d.]+)", goal)
        if goal.strip():
            stated.append(float(found.group(1)) if found else goal.strip())
    if stated != measured:
        print("FAIL  README.md's goals %s, bench/bench_main.cpp's %s" % (stated, measured))
        return 1
    print("ok    README.md states the benchmarks' goals %s" % measured)
    return 0


if __name__ == "__main__":
    sys.exit(main())
