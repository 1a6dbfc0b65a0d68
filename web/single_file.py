#!/usr/bin/env python3
"""Writes calventirasto.html: the page with its styles, script and WebAssembly inside, to open
from disk with no server and no network. The service worker, manifest and icons stay out: they
need a server.

    single_file.py SITE_FOLDER
"""
import base64
import os
import sys


def inline_script(text):
    # A script's text ends at the first "</script", whatever the JavaScript around it means.
    return text.replace("</script", "<\\/script")


def write(site):
    def read(name):
        with open(os.path.join(site, name), encoding="utf-8") as source:
            return source.read()

    with open(os.path.join(site, "calventirasto.wasm"), "rb") as source:
        wasm = base64.b64encode(source.read()).decode("ascii")
    page = read("index.html")
    replacements = {
        '<link rel="icon" href="icon-32.png" type="image/png" sizes="32x32">\n': "",
        '<link rel="manifest" href="manifest.webmanifest">\n': "",
        '<link rel="preload" href="calventirasto.wasm" as="fetch" type="application/wasm" crossorigin>\n': "",
        '<link rel="stylesheet" href="calventirasto.css">': "<style>\n" + read("calventirasto.css") + "</style>",
        '<script src="calventirasto.js"></script>': (
            '<script id="wasm-base64" type="application/octet-stream">' + wasm + "</script>\n"
            "<script>\n" + inline_script(read("calventirasto.js")) + "</script>"
        ),
    }
    for old, new in replacements.items():
        if old not in page:
            sys.exit(f"single_file.py: index.html no longer has {old.strip()!r}")
        page = page.replace(old, new)
    with open(os.path.join(site, "calventirasto.html"), "w", encoding="utf-8") as out:
        out.write(page)


if __name__ == "__main__":
    write(sys.argv[1])
