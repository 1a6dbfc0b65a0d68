#!/usr/bin/env python3
"""CONTRIBUTING.md's "What CI runs" names every step .ci/run runs, in the same order.

ci_steps_test.py REPO
"""
import re
import sys
from pathlib import Path


def ci_steps(script):
    """The scripts .ci/run runs, in order, by their paths in the repository."""
    steps = []
    for line in script.split("\n"):
        words = line.split()
        while words and re.fullmatch(r"[A-Z_]+=\S*", words[0]):
            words = words[1:]  # BUILD_DIR=... before the command
        if words and words[0] == "bash":
            words = words[1:]
        # A step run twice in a row (normal and sanitizer builds) is one step to name.
        if words and re.fullmatch(r"\.?[\w.-]+/[\w./-]+", words[0]) and steps[-1:] != [words[0]]:
            steps.append(words[0])
    return steps


def main():
    repo = Path(sys.argv[1])
    steps = ci_steps((repo / ".ci" / "run").read_text())
    contributing = (repo / "CONTRIBUTING.md").read_text()
    section = re.search(r"^## What CI runs\n(.*?)(?=^## |\Z)", contributing, re.S | re.M)
    if not section or not steps:
        print("FAIL  no 'What CI runs' section in CONTRIBUTING.md, or no step in .ci/run")
        return 1
    named = [re.match(r"(?:[A-Z_]+=\S* )*([^\s`]+)", code).group(1)
             for code in re.findall(r"`([^`]+)`", section.group(1))]
    named = [word for word in named if word != ".ci/run"]
    # Each step, in order, among the commands the section names.
    at, missing = 0, []
    for step in steps:
        try:
            at = named.index(step, at) + 1
        except ValueError:
            missing.append(step)
    if missing:
        print("FAIL  CONTRIBUTING.md's 'What CI runs' misses, or names out of order: " + ", ".join(missing))
        print("      .ci/run runs: " + ", ".join(steps))
        return 1
    print("ok    CONTRIBUTING.md names the %d steps of .ci/run in order" % len(steps))
    return 0


if __name__ == "__main__":
    sys.exit(main())
