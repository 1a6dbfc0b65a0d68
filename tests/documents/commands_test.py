#!/usr/bin/env python3
"""Runs the snapshot commands the documents show, as they are written, and checks what they say.

commands_test.py REPO TOOL

From README.md, snapshot/README.md, the snapshot tool's manual page (its EXAMPLES) and the
package's README, every
code block that runs the snapshot tool is taken line by line, in order, and each line is run
with bash in a fresh folder of that document's own (made with mkdtemp, removed after), where
the tool answers to the name the document gives it (`build/snapshot/calventirasto-snapshot`
or `calventirasto-snapshot`). Each line must end with status 0; each run of the tool must have
written what its options promise (the PNGs it lists and no others, numbered in order, at the
size its options give; the GIF it names), every output path the text after the block names
must exist, and a GIF named after a file in docs/screenshots/ must show exactly that file's
frames. The sampling formula of snapshot/README.md's --window is then evaluated as written
and compared, pixel for pixel, with the tool's --window pictures at sizes it is stated for.
"""
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
from fractions import Fraction
from math import floor
from pathlib import Path

from PIL import Image, ImageSequence

TOOL_NAME = "calventirasto-snapshot"
failures = []


def fail(message):
    failures.append(message)
    print("FAIL  " + message)


# --- reading the documents ------------------------------------------------------------------

def markdown_blocks(text):
    """The code blocks of a Markdown text (fenced or indented), each with the prose after it."""
    lines = text.split("\n")
    blocks, at = [], 0
    while at < len(lines):
        line = lines[at]
        if line.startswith("```"):
            end = at + 1
            while end < len(lines) and not lines[end].startswith("```"):
                end += 1
            code, at = lines[at + 1:end], end + 1
        elif line.startswith("    ") and (at == 0 or lines[at - 1].strip() == "") and line.strip():
            end = at
            while end < len(lines) and (lines[end].startswith("    ") or lines[end].strip() == ""):
                end += 1
            code, at = [l[4:] for l in lines[at:end]], end
        else:
            at += 1
            continue
        prose = []
        for following in lines[at:]:
            if following.startswith("```") or following.startswith("    ") or following.startswith("#"):
                break
            prose.append(following)
        blocks.append((code, "\n".join(prose)))
    return blocks


def roff_text(text):
    return (text.replace("\\-", "-").replace("\\(aq", "'").replace("\\en", "\\n").replace("\\(mu", "×")
            .replace("\\&", ""))


def manual_blocks(text):
    """The .EX/.EE examples of a manual page, as a shell would see them, and the prose after."""
    blocks = []
    for found in re.finditer(r"^\.EX\n(.*?)^\.EE\n(.*?)(?=^\.SH|\Z)", text, re.S | re.M):
        prose = " ".join(re.sub(r"^\.\w+ ?", "", l) for l in roff_text(found.group(2)).split("\n"))
        blocks.append((roff_text(found.group(1)).strip("\n").split("\n"), prose))
    return blocks


def runs_the_tool(line):
    return re.search(r"(^|[|;&]\s*)(\S*/)?" + re.escape(TOOL_NAME) + r"\s", line) is not None


def command_blocks(blocks):
    """The blocks that run the tool; a synopsis (which shows --help | --version) runs nothing."""
    return [(code, prose) for code, prose in blocks
            if any(runs_the_tool(l) for l in code) and not any("--help | --version" in l for l in code)]


# --- running them ---------------------------------------------------------------------------

WRAPPER = """#!/bin/bash
# Runs the snapshot tool as asked, keeping its arguments, folder and output for the checks.
n=$(ls "$DOCUMENTS_LOG" | grep -c "\\.args$")
printf '%s\\0' "$PWD" "$@" > "$DOCUMENTS_LOG/$n.args"
"$DOCUMENTS_TOOL" "$@" > "$DOCUMENTS_LOG/$n.out"
status=$?
cat "$DOCUMENTS_LOG/$n.out"
exit $status
"""


def tool_options(args):
    """The tool's options by name, as its reader takes them (a value after a space or '=')."""
    with_values = {"keys", "keys-file", "out", "gif", "delay", "scale", "window"}
    options, at = {}, 0
    while at < len(args):
        arg = args[at]
        name, _, attached = arg[2:].partition("=")
        if name in with_values:
            if not attached and "=" not in arg:
                at += 1
                attached = args[at]
            options[name] = attached
        else:
            options[name] = True
        at += 1
    return options


def picture_size(options):
    if "scale" in options:
        n = int(options["scale"])
        return 640 * n, 480 * n
    if "window" in options:
        width, height = options["window"].split("x")
        return int(width), int(height)
    return 640, 350


def same_frames(made, checked_in):
    """None when two GIFs show the same frames, for the same times, at the same size."""
    with Image.open(made) as a, Image.open(checked_in) as b:
        if a.size != b.size:
            return "%s is %dx%d, %s %dx%d" % (made, *a.size, checked_in, *b.size)
        frames_a = [(f.convert("RGB").tobytes(), f.info.get("duration")) for f in ImageSequence.Iterator(a)]
        frames_b = [(f.convert("RGB").tobytes(), f.info.get("duration")) for f in ImageSequence.Iterator(b)]
    if len(frames_a) != len(frames_b):
        return "%s has %d frames, %s %d" % (made, len(frames_a), checked_in, len(frames_b))
    for index, (fa, fb) in enumerate(zip(frames_a, frames_b)):
        if fa != fb:
            return "frame %d of %s differs from %s's" % (index, made, checked_in)
    return None


def check_run(args, folder, stdout, repo, where):
    """What one run of the tool must have written, from its options."""
    options = tool_options(args)
    listed = [line for line in stdout.split("\n") if line]
    for path in listed:
        if not (folder / path).is_file():
            fail("%s: the tool listed %s, which is not there" % (where, path))
    size = picture_size(options)
    if "out" in options:
        out = folder / options["out"]
        pngs = sorted(p.name for p in out.iterdir()) if out.is_dir() else []
        listed_pngs = sorted(Path(p).name for p in listed if p.endswith(".png"))
        if pngs != listed_pngs:
            fail("%s: %s holds %s, the tool listed %s (another command's files mixed in?)"
                 % (where, options["out"], pngs, listed_pngs))
        numbers = [int(name[:3]) for name in pngs if re.fullmatch(r"\d{3}-[\w-]+\.png", name)]
        if len(numbers) != len(pngs) or not pngs:
            fail("%s: the PNGs %s are not all named NNN-KEY.png" % (where, pngs))
        elif "last" in options and len(pngs) != 1:
            fail("%s: --last wrote %d files" % (where, len(pngs)))
        elif "last" not in options and "only-view" not in options and numbers != list(range(len(pngs))):
            fail("%s: the PNGs are not numbered 000 on: %s" % (where, pngs))
        elif not re.search(r"-(end|waiting)\.png$", pngs[-1]):
            fail("%s: the last PNG is %s, neither an end nor a key wait" % (where, pngs[-1]))
        for name in pngs:
            with Image.open(out / name) as png:
                if png.size != size:
                    fail("%s: %s is %dx%d, its options say %dx%d" % (where, name, *png.size, *size))
    if "gif" in options:
        gif = folder / options["gif"]
        if not gif.is_file():
            fail("%s: no %s" % (where, options["gif"]))
            return
        with Image.open(gif) as image:
            if image.size != size:
                fail("%s: %s is %dx%d, its options say %dx%d" % (where, options["gif"], *image.size, *size))
        checked_in = repo / "docs" / "screenshots" / gif.name
        if checked_in.is_file():
            difference = same_frames(gif, checked_in)
            if difference:
                fail("%s: %s" % (where, difference))
            else:
                print("ok    %s makes exactly %s" % (where, checked_in.relative_to(repo)))


def run_document(name, blocks, repo, tool):
    """Runs the document's command blocks in order in one fresh folder, and checks each run."""
    scratch = Path(tempfile.mkdtemp(prefix="calventirasto-documents-"))
    try:
        folder, log, bin_dir = scratch / "run", scratch / "log", scratch / "bin"
        for made in (folder, log, bin_dir):
            made.mkdir()
        wrapper = bin_dir / TOOL_NAME
        wrapper.write_text(WRAPPER)
        wrapper.chmod(0o755)
        env = dict(os.environ, PATH="%s:%s" % (bin_dir, os.environ.get("PATH", "/usr/bin:/bin")),
                   DOCUMENTS_LOG=str(log), DOCUMENTS_TOOL=str(tool))
        outputs = set()
        for code, prose in blocks:
            for line in code:
                if not line.strip() or line.lstrip().startswith("#"):
                    continue
                # The tool under the path the document calls it by, relative to where it runs.
                for found in re.finditer(r"(?:^|[|;&]\s*)(\S+/)" + re.escape(TOOL_NAME) + r"\s", line):
                    link = folder / found.group(1) / TOOL_NAME
                    if not link.exists():
                        link.parent.mkdir(parents=True, exist_ok=True)
                        link.symlink_to(wrapper)
                runs_before = len(list(log.glob("*.args")))
                where = "%s: %s" % (name, line if len(line) < 100 else line[:97] + "...")
                result = subprocess.run(["bash", "-o", "pipefail", "-c", line], cwd=folder, env=env,
                                        capture_output=True, text=True, timeout=300)
                if result.returncode != 0:
                    fail("%s: status %d: %s" % (where, result.returncode, result.stderr.strip()))
                    continue
                print("ok    %s" % where)
                for n in range(runs_before, len(list(log.glob("*.args")))):
                    cwd, *args = (log / ("%d.args" % n)).read_text().split("\0")[:-1]
                    options = tool_options(args)
                    outputs.update(options[o] for o in ("out", "gif") if o in options)
                    check_run(args, Path(cwd), (log / ("%d.out" % n)).read_text(), repo, where)
            # Each output the prose names, under a folder or file the commands wrote, is there.
            for path in re.findall(r"[\w./-]+\.(?:png|gif)\b", prose):
                if any(path == o or path.startswith(o.rstrip("/") + "/") for o in outputs):
                    if not (folder / path).is_file():
                        fail("%s: the text names %s, which the commands did not write" % (name, path))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


# --- the sampling formula -------------------------------------------------------------------

def window_formulas(text):
    """The two expressions snapshot/README.md gives for the screen pixel a window pixel shows."""
    found = re.search(r"shows the screen pixel under its centre,\s*\(`([^`]+)`,\s*`([^`]+)`\)", text)
    if not found:
        fail("snapshot/README.md states no sampling formula for --window")
        return None
    return found.group(1), found.group(2)


def evaluate(formula, **values):
    expression = formula.replace("·", "*").replace("−", "-").replace("×", "*")
    if not re.fullmatch(r"[\sa-z0-9()+\-*/]+", expression):
        raise ValueError("not an expression: " + formula)
    names = {name: Fraction(value) for name, value in values.items()}
    return int(eval(expression, {"__builtins__": {}, "floor": floor}, names))


def check_window_formula(repo, tool):
    formulas = window_formulas((repo / "snapshot" / "README.md").read_text())
    if formulas is None:
        return
    scratch = Path(tempfile.mkdtemp(prefix="calventirasto-documents-"))
    try:
        def picture(*options):
            out = scratch / str(len(list(scratch.iterdir())))
            subprocess.run([str(tool), "--keys", "R R N V <Up> <Left> <Enter>", "--last", "--out", str(out),
                            *options], check=True, capture_output=True, timeout=60)
            (png,) = out.iterdir()
            with Image.open(png) as image:
                return image.convert("RGB")

        screen = picture()
        # The formula is stated for a rectangle at least 640 wide; a smaller one is the scaler's.
        for width, height in [(1000, 700), (1280, 960), (640, 480), (641, 481), (853, 480), (2000, 500),
                              (1000, 1000), (643, 2000), (1921, 1081)]:
            # The letterbox as the README states it: width W if 3W <= 4H, else floor(4H/3);
            # height floor(3W/4) or H; centred, the odd spare pixel to the right or bottom.
            w, h = (width, 3 * width // 4) if 3 * width <= 4 * height else (4 * height // 3, height)
            x, y = (width - w) // 2, (height - h) // 2
            columns = [evaluate(formulas[0], dx=dx, x=x, w=w) for dx in range(x, x + w)]
            rows = [evaluate(formulas[1], dy=dy, y=y, h=h) for dy in range(y, y + h)]
            expected = Image.new("RGB", (width, height))
            source = screen.load()
            pixels = expected.load()
            for j, sy in enumerate(rows):
                for i, sx in enumerate(columns):
                    pixels[x + i, y + j] = source[sx, sy]
            actual = picture("--window", "%dx%d" % (width, height))
            if actual.tobytes() != expected.tobytes():
                a, e = actual.load(), expected.load()
                wrong = [(i, j) for j in range(height) for i in range(width) if a[i, j] != e[i, j]]
                fail("--window %dx%d: %d pixels differ from snapshot/README.md's formula, first at %s"
                     % (width, height, len(wrong), wrong[0]))
            else:
                print("ok    --window %dx%d is the formula's picture" % (width, height))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def check_quoted_pictures(repo, name, text):
    """A checked-in picture quoted with its size (and frames) is that size: `docs/.../x.gif` (W×H, N frames)."""
    for found in re.finditer(r"`(docs/screenshots/[\w-]+\.(?:png|gif))`\s*\((\d+)×(\d+)(?:, (\d+) frames)?", text):
        path = repo / found.group(1)
        with Image.open(path) as image:
            frames = getattr(image, "n_frames", 1)
            quoted = (int(found.group(2)), int(found.group(3)))
            if image.size != quoted or (found.group(4) and int(found.group(4)) != frames):
                fail("%s quotes %s as %dx%d%s; it is %dx%d, %d frames" % (
                    name, found.group(1), *quoted, ", %s frames" % found.group(4) if found.group(4) else "",
                    *image.size, frames))
            else:
                print("ok    %s quotes %s as it is" % (name, found.group(1)))


def main():
    repo, tool = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()
    for name in ("README.md", "snapshot/README.md"):
        check_quoted_pictures(repo, name, (repo / name).read_text())
    documents = [
        ("README.md", markdown_blocks((repo / "README.md").read_text())),
        ("snapshot/README.md", markdown_blocks((repo / "snapshot" / "README.md").read_text())),
        ("calventirasto-snapshot.1", manual_blocks((repo / "packaging" / "calventirasto-snapshot.1.in").read_text())),
        ("packaging/README.user.md", markdown_blocks((repo / "packaging" / "README.user.md").read_text())),
    ]
    for name, blocks in documents:
        commands = command_blocks(blocks)
        if not commands:
            fail("%s shows no snapshot command" % name)
        run_document(name, commands, repo, tool)
    check_window_formula(repo, tool)
    if failures:
        print("%d failed" % len(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
