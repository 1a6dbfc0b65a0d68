#!/usr/bin/env python3
"""The one summary line that every test runner of our own ends with, whatever its language:
"SUITE: N passed, M failed", and its status, 1 when anything failed.

    from summary import summary_line, summary_status      # a Python runner beside this file
    python3 tests/summary.py SUITE PASSED FAILED           # a shell runner: prints, exits with the status
"""

import sys


def summary_line(suite: str, passed: int, failed: int) -> str:
    return f"{suite}: {passed} passed, {failed} failed"


def summary_status(failed: int) -> int:
    return 1 if failed else 0


def main(args: list[str]) -> int:
    if len(args) != 3 or not args[1].isdigit() or not args[2].isdigit():
        print("usage: summary.py SUITE PASSED FAILED", file=sys.stderr)
        return 2
    suite, passed, failed = args[0], int(args[1]), int(args[2])
    print(summary_line(suite, passed, failed), flush=True)
    return summary_status(failed)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
