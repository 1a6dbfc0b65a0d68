#!/usr/bin/env python3
"""The web page's sizes as README.md and web/README.md quote them, against the built page.

page_figures.py REPO SITE [--update]

Measures each file of the built page (SITE, as web/build.sh writes it): its bytes and its size
gzipped at level 9 by Node's zlib, exactly as the page's test of its size goal counts them. Every figure the two
documents quote for them must agree with the measurement within noise (a few bytes, from a
different zlib); else it fails, naming the figure, the measurement and the line. With --update
it writes the measured figures into the documents instead.
"""
import json
import re
import subprocess
import sys
from pathlib import Path

PAGE = ["index.html", "calventirasto.css", "calventirasto.js", "calventirasto.wasm"]
TABLE_FILES = PAGE + ["saver.wasm", "save.js", "saver_worker.js", "calventirasto.html"]


GZIPPED = """
const fs = require("node:fs"), zlib = require("node:zlib"), path = require("node:path");
const [site, ...names] = process.argv.slice(1);
console.log(JSON.stringify(Object.fromEntries(names.map((name) => {
  const data = fs.readFileSync(path.join(site, name));
  return [name, [data.length, zlib.gzipSync(data, { level: 9 }).length]];
}))));
"""


def measure(site):
    result = subprocess.run(["node", "-e", GZIPPED, str(site), *TABLE_FILES], capture_output=True, text=True,
                            check=True, timeout=60)
    sizes = {name: tuple(figures) for name, figures in json.loads(result.stdout).items()}
    sizes["total"] = (None, sum(sizes[name][1] for name in PAGE))
    return sizes


def number(text):
    return int(text.replace(",", "").replace(" ", ""))


def written(value):
    return "{:,}".format(value)


def agrees(quoted, measured, slack):
    """Within the figure's own rounding (`slack`) and a quarter of a per cent of noise."""
    return abs(quoted - measured) <= slack + max(8, measured // 400)


class Document:
    def __init__(self, repo, name):
        self.path = repo / name
        self.name = name
        self.text = self.path.read_text()
        self.problems = []

    def figure(self, pattern, measured, what, unit=number, write=written, slack=0):
        """Checks (or, updating, rewrites) group 1 of each match of `pattern`."""
        matches = list(re.finditer(pattern, self.text, re.M))
        if not matches:
            self.problems.append("%s: no figure found for %s" % (self.name, what))
            return
        for found in reversed(matches):
            quoted = unit(found.group(1))
            if UPDATE:
                self.text = self.text[:found.start(1)] + write(measured) + self.text[found.end(1):]
            elif not agrees(quoted, measured, slack):
                line = self.text.count("\n", 0, found.start()) + 1
                self.problems.append("%s:%d: %s is quoted as %s, measured %s" % (
                    self.name, line, what, found.group(1), write(measured)))


def kib(value):
    return "%.1f" % (value / 1024)


def check(repo, site):
    sizes = measure(site)
    total = sizes["total"][1]
    readme = Document(repo, "README.md")
    row = r"^\| web page, transferred \(gzipped, zlib level 9: html \+ css \+ js \+ wasm\) \| "
    readme.figure(row + r"[\d.]+ KiB, ([\d,]+) bytes", total, "the page's gzipped bytes")
    readme.figure(row + r"([\d.]+) KiB", total, "the page's gzipped KiB",
                  unit=lambda text: round(float(text) * 1024), write=kib, slack=52)

    web = Document(repo, "web/README.md")
    for name in TABLE_FILES:
        label = re.escape(name) + r"(?:,[^|]*)?"
        web.figure(r"^\| " + label + r" \| ([\d,]+) \| [\d,]+ \|", sizes[name][0], name + "'s bytes")
        web.figure(r"^\| " + label + r" \| [\d,]+ \| ([\d,]+) \|", sizes[name][1], name + "'s bytes gzipped")
    web.figure(r"^\| the page: total \| \| ([\d,]+) \(", total, "the page's gzipped bytes")
    web.figure(r"^\| the page: total \| \| [\d,]+ \(([\d.]+) KiB", total, "the page's gzipped KiB",
               unit=lambda text: round(float(text) * 1024), write=kib, slack=52)
    web.figure(r"`saver\.wasm` is (\d+) KB", sizes["saver.wasm"][0], "saver.wasm's KB",
               unit=lambda text: int(text) * 1000, write=lambda value: str(round(value / 1000)), slack=500)
    web.figure(r"`saver\.wasm` is \d+ KB \((\d+) KB gzipped\)", sizes["saver.wasm"][1], "saver.wasm's KB gzipped",
               unit=lambda text: int(text) * 1000, write=lambda value: str(round(value / 1000)), slack=500)

    problems = []
    for document in (readme, web):
        if UPDATE:
            document.path.write_text(document.text)
        problems += document.problems
    for problem in problems:
        print("FAIL  " + problem)
    if problems and not UPDATE:
        print("tests/documents/page_figures.py REPO SITE --update writes the measured figures in.")
    if not problems:
        print("ok    the documents' page sizes are the built page's (%s bytes gzipped)" % written(total))
    return 1 if problems else 0


UPDATE = "--update" in sys.argv[3:]

if __name__ == "__main__":
    sys.exit(check(Path(sys.argv[1]), Path(sys.argv[2])))
