#!/usr/bin/env python3
"""Assembles the web page's site folder from the source folder and the built WebAssembly: the
page's ES modules bundled and minified by esbuild (Debian's esbuild), each bundle one request
and what the single-file build holds inline; the other files copied, the icons drawn, the service worker given
its version and the lists of what it keeps, the single-file build (single_file.py), and each
text file gzipped beside it for serve.py. The one list of the site's files is here.

    site.py SITE_FOLDER WASM_BUILD_FOLDER ICON_TOOL
"""
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

import single_file

WEB = os.path.dirname(os.path.abspath(__file__))

ICON_SIZES = [32, 192, 512]
FAVICON = "icon-32.png"
# What a first visit fetches ("./" is index.html), which the service worker keeps at install.
PAGE_FILES = ["index.html", "calventirasto.css", "calventirasto.js", "calventirasto.wasm", "manifest.webmanifest", FAVICON]
# What the page fetches only on its first use, which the service worker keeps then: saving's
# files, and the icons a browser asks for when it installs the page.
SAVER_FILES = ["save.js", "saver_worker.js", "saver.wasm"]
INSTALL_ICONS = [f"icon-{size}.png" for size in ICON_SIZES if f"icon-{size}.png" != FAVICON]
KEPT_WHEN_USED = SAVER_FILES + INSTALL_ICONS
# Bundled scripts: the file in the site, its entry module, and its form. The page's script is a
# classic script, which also runs from a file (there a module script is refused): there it can
# say why the program cannot load, and the single-file build holds it inline. The program's
# loader asks import.meta.url only to name its WebAssembly's address, which it never fetches
# (the page instantiates it): the page's own address stands in.
# save.js is a module the page's script imports on the first save, so it stays out of its bundle.
BUNDLES = {
    "calventirasto.js": ("main.js", ["--format=iife", "--define:import.meta.url=document.baseURI"]),
    "save.js": ("save.js", ["--format=esm"]),
    "saver_worker.js": ("saver_worker.js", ["--format=iife"]),
}
LOADED_LATER = ["./save.js"]
# Modules the WebAssembly build writes: the program's loader, and key_text.js with its tables.
GENERATED_MODULES = ["calventirasto.js", "key_text.js"]
COPIED = ["index.html", "manifest.webmanifest"]
# Minified by esbuild: every byte of a first visit counts on a slow line.
MINIFIED = ["calventirasto.css"]
BUILT = ["calventirasto.wasm", "saver.wasm"]
GZIPPED_KINDS = (".html", ".css", ".js", ".wasm", ".webmanifest")


def write_service_worker(site):
    # Its cache is named after what it caches, so every change installs anew.
    digest = hashlib.sha256()
    for name in PAGE_FILES + KEPT_WHEN_USED:
        with open(os.path.join(site, name), "rb") as source:
            digest.update(source.read())
    with open(os.path.join(WEB, "sw.js"), encoding="utf-8") as source:
        text = source.read()
    filled = {
        "@VERSION@": digest.hexdigest()[:16],
        '["@PAGE_FILES@"]': json.dumps(["./"] + PAGE_FILES[1:]),
        '["@KEPT_WHEN_USED@"]': json.dumps(KEPT_WHEN_USED),
    }
    for marker, value in filled.items():
        if marker not in text:
            sys.exit(f"site.py: sw.js no longer has {marker}")
        text = text.replace(marker, value)
    minified = subprocess.run(["esbuild", "--minify", "--loader=js", "--log-level=warning"], input=text, text=True,
                              capture_output=True, check=True).stdout
    with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as out:
        out.write(minified)


def bundle_scripts(site, wasm_build):
    # The page's modules beside the generated ones, as they import each other.
    modules = os.path.join(wasm_build, "page-modules")
    shutil.rmtree(modules, ignore_errors=True)
    os.makedirs(modules)
    for name in os.listdir(WEB):
        if name.endswith(".js") and name != "sw.js":
            shutil.copyfile(os.path.join(WEB, name), os.path.join(modules, name))
    for name in GENERATED_MODULES:
        shutil.copyfile(os.path.join(wasm_build, name), os.path.join(modules, name))
    for output, (entry, form) in BUNDLES.items():
        external = [f"--external:{name}" for name in LOADED_LATER if name != f"./{entry}"]
        subprocess.run(
            ["esbuild", os.path.join(modules, entry), "--bundle", "--minify", "--log-level=warning", *form,
             f"--outfile={os.path.join(site, output)}", *external],
            check=True,
        )


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip())
    site, wasm_build, icon_tool = sys.argv[1:]
    os.makedirs(site, exist_ok=True)
    bundle_scripts(site, wasm_build)
    for name in COPIED:
        shutil.copyfile(os.path.join(WEB, name), os.path.join(site, name))
    for name in MINIFIED:
        subprocess.run(["esbuild", os.path.join(WEB, name), "--minify", "--log-level=warning", f"--outfile={os.path.join(site, name)}"], check=True)
    for name in BUILT:
        shutil.copyfile(os.path.join(wasm_build, name), os.path.join(site, name))
    for size in ICON_SIZES:
        subprocess.run([icon_tool, str(size), os.path.join(site, f"icon-{size}.png")], check=True)
    write_service_worker(site)
    single_file.write(site)
    for name in os.listdir(site):
        if name.endswith(GZIPPED_KINDS):
            path = os.path.join(site, name)
            with open(path, "rb") as source, open(path + ".gz", "wb") as out:
                # mtime 0: the same files give the same bytes.
                with gzip.GzipFile(filename="", mode="wb", fileobj=out, compresslevel=9, mtime=0) as packed:
                    packed.write(source.read())


if __name__ == "__main__":
    main()
