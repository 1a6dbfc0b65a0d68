#!/usr/bin/env python3
"""Plants single-point faults in the core and the hosts, one at a time, and tells which ones the
tests catch.

Run by hand, not in CI (a full pass takes some minutes):

    tests/mutate/plant_faults.py                 # every fault
    tests/mutate/plant_faults.py --hosts         # the hosts' faults only (app/, snapshot/, ...)
    tests/mutate/plant_faults.py --only palette  # the faults whose file or note contains a word
    tests/mutate/plant_faults.py --window        # the window's faults also through tests/e2e under Xvfb
    tests/mutate/plant_faults.py --web           # the page's server and host, through their suites
    tests/mutate/plant_faults.py --list          # the list, without running it
    tests/mutate/plant_faults.py --check         # each fault still fits the code, without building

It mirrors the working tree into build-mutate/tree (the tree itself is never touched), builds
everything there once, then for each fault: writes the faulty file, rebuilds incrementally (-j8
at most: the machine is shared), runs ctest (and, with --window, for a fault in app/ the real
window's suite), records caught or survived and puts the file back. With --web the faults are
in web/serve.py and the page's C++ host (web/web_main.cpp): the page is built there once with
web/build.sh, and each fault is run through serve.py's own test (tests/serve_test.py, which
ctest runs) and the page's suite (web/tests/*.test.js in headless Chromium, as web/test.sh runs
it, one file at a time, the server's first), the page rebuilt first for a fault in its C++. Faults marked equivalent change nothing a user or a caller can observe; they are
listed with the reason, and one that is caught anyway is reported. The results go to standard
output and to build-mutate/results.txt; the status is 1 when a fault that changes behaviour
survives.
"""

from __future__ import annotations

import argparse
import os
import re
import shutil
import subprocess
import sys
import time
from dataclasses import dataclass
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
E2E = "tests/e2e/window_test.py"


@dataclass
class Fault:
    path: str
    old: str  # must occur exactly once in the file
    new: str
    what: str
    equivalent: str | None = None  # why no one can observe it, when that is so


F = Fault


def places(fault: Fault, text: str) -> list[re.Match]:
    """Where the fault's text stands in a file: as it is written when it stands there once (its
    white space may be what tells it apart), else with any white space between its characters,
    so that a fault still fits code that a formatter has laid out anew."""
    exact = list(re.finditer(re.escape(fault.old), text))
    if len(exact) == 1 or fault.path.endswith(".py"):
        return exact
    pattern = r"\s*".join(re.escape(c) for c in fault.old if not c.isspace())
    return list(re.finditer(pattern, text))


def planted(fault: Fault, text: str) -> str:
    """The file's text with the fault in place of the one place its text stands."""
    [place] = places(fault, text)
    return text[:place.start()] + fault.new + text[place.end():]
CORE_FAULTS: list[Fault] = [
    # --- the screen ---
    F("src/display/screen.cpp", "return std::min(colour, 15);", "return std::min(colour, 14);", "colour cap 15 -> 14"),
    F("src/display/screen.cpp", "if (colour < 0) throw", "if (colour < -1) throw", "colour -1 accepted"),
    F("src/display/screen.cpp", "value < std::numeric_limits<std::int16_t>::min() ||",
      "value <= std::numeric_limits<std::int16_t>::min() ||", "coordinate -32768 refused"),
    F("src/display/screen.cpp", "? below + 1 : below;", "? below : below + 1;", "window ties to even, not odd"),
    F("src/display/screen.cpp", "if (fraction != 0.5) return std::nearbyint(value);",
      "if (fraction != 0.5) return std::floor(value);", "window rounding floors"),
    F("src/display/screen.cpp", "textForeground_ = mode == graphicsMode ? 15 : 7;",
      "textForeground_ = mode == graphicsMode ? 15 : 15;", "text mode colour 15"),
    F("src/display/screen.cpp", "    window_.reset();\n    clearScreen();", "    clearScreen();",
      "mode switch keeps the window"),
    F("src/display/screen.cpp", "    viewport_.reset();\n    window_.reset();", "    window_.reset();",
      "mode switch keeps the viewport"),
    F("src/display/screen.cpp", "area.right - area.left + 1, static_cast", "area.right - area.left, static_cast",
      "viewport clear misses its last column"),
    F("src/display/screen.cpp", "for (int y = area.top; y <= area.bottom; ++y)\n            std::fill_n",
      "for (int y = area.top; y < area.bottom; ++y)\n            std::fill_n", "viewport clear misses its last row"),
    F("src/display/screen.cpp", "        cursorRow_ = 1;\n        cursorColumn_ = 1;\n    }",
      "        cursorColumn_ = 1;\n    }", "clear keeps the cursor row"),
    F("src/display/screen.cpp", "    resetPen();\n    colour_ = 15;\n}", "    colour_ = 15;\n}", "clear leaves the pen"),
    F("src/display/screen.cpp", "    resetPen();\n    colour_ = 15;\n}", "    resetPen();\n}", "clear keeps the colour"),
    F("src/display/screen.cpp", "const PixelRect area{std::min(x1, x2), std::min(y1, y2),",
      "const PixelRect area{std::min(x1, x2), y1,", "viewport corners not ordered"),
    F("src/display/screen.cpp", "    viewport_ = area;\n    resetPen();", "    viewport_ = area;",
      "viewport leaves the pen"),
    F("src/display/screen.cpp", "    viewport_.reset();\n    resetPen();\n}", "    viewport_.reset();\n}",
      "viewport reset leaves the pen"),
    F("src/display/screen.cpp", "if (x1 == x2 || y1 == y2) throw", "if (x1 == x2) throw", "empty window height accepted"),
    F("src/display/screen.cpp", "    pen_ = p;\n    if (drawingArea().contains(p))", "    if (drawingArea().contains(p))",
      "point leaves the pen"),
    F("src/display/screen.cpp", "if (drawingArea().contains(p)) setPixel", "if (wholeScreen.contains(p)) setPixel",
      "point not clipped to the viewport"),
    F("src/display/screen.cpp", "    pen_ = from;\n    movePen(to, true);", "    pen_ = to;\n    movePen(to, true);",
      "line drawn as its end point"),
    F("src/display/screen.cpp", "horizontal * 187 / 256", "horizontal * 187 / 255", "circle aspect 187/255"),
    F("src/display/screen.cpp", "const long rx = roundHalfEven(horizontal);",
      "const long rx = static_cast<long>(horizontal);", "circle radius truncated"),
    F("src/display/screen.cpp", "const long ry = roundHalfEven(horizontal * 187 / 256);",
      "const long ry = static_cast<long>(horizontal * 187 / 256 + 0.5);", "circle vertical radius rounded half up"),
    F("src/display/screen.cpp", "if (rx == 0 || ry == 0) {", "if (rx == 0 && ry == 0) {", "flat circle not a line"),
    F("src/display/screen.cpp", "ry2 - rx2 * ry + 0.25 * rx2", "ry2 - rx2 * ry + 0.75 * rx2", "ellipse start decision"),
    F("src/display/screen.cpp", "while (ry2 * px < rx2 * py) {", "while (ry2 * px <= rx2 * py) {",
      "ellipse region boundary", equivalent="the two tests differ only where ry2 px = rx2 py at a step, which no radii "
      "at the 187/256 aspect meet (checked up to a horizontal radius of 1500)"),
    F("src/display/screen.cpp", "decision += rx2 - 2 * rx2 * py;", "decision += rx2 - 2 * rx2 * px;",
      "ellipse second region step"),
    F("src/display/screen.cpp", "decision += 2 * ry2 * px + ry2;", "decision += 2 * ry2 * px + rx2;",
      "ellipse first region step"),
    F("src/display/screen.cpp", "while (py >= 0) {", "while (py > 0) {", "ellipse misses its sides"),
    F("src/display/screen.cpp", "        plot(dx, dy);\n        plot(-dx, dy);", "        plot(dx, dy);",
      "circle misses a quadrant"),
    F("src/display/screen.cpp", "if (clip.contains(p)) setPixel(p.x, p.y, colour_);\n    };\n    auto plotFour",
      "if (wholeScreen.contains(p)) setPixel(p.x, p.y, colour_);\n    };\n    auto plotFour",
      "circle not clipped to the viewport"),
    F("src/display/screen.cpp", "while (left > clip.left && open(left - 1, p.y))", "while (left > 0 && open(left - 1, p.y))",
      "fill leaves the viewport on the left"),
    F("src/display/screen.cpp", "while (right < clip.right && open(right + 1, p.y))",
      "while (right < Screen::width - 1 && open(right + 1, p.y))", "fill leaves the viewport on the right"),
    F("src/display/screen.cpp", "if (ny < clip.top || ny > clip.bottom) continue;",
      "if (ny < 0 || ny >= Screen::height) continue;", "fill leaves the viewport above and below"),
    F("src/display/screen.cpp", "if (ny < clip.top || ny > clip.bottom) continue;",
      "if (ny < clip.top || ny >= Screen::height) continue;", "fill leaves the viewport below"),
    F("src/display/screen.cpp", "    if (!clip.contains(seed)) return;\n", "",
      "fill from a seed outside the viewport"),
    F("src/display/screen.cpp", "    colour_ = fillColour;\n    pen_ = seed;", "    pen_ = seed;",
      "fill keeps the colour"),
    F("src/display/screen.cpp", "return pixel(px, py) != borderColour &&", "return pixel(px, py) != fillColour &&",
      "fill stops at its own colour"),
    F("src/display/screen.cpp", "(px == left || !open(px - 1, ny))", "(px == left)", "fill misses spans behind a wall"),
    F("src/display/screen.cpp", "if (row < 1 || row > lastTextRow ||", "if (row < 1 || row > rows ||",
      "cursor row 25 accepted"),
    F("src/display/screen.cpp", "column < 1 || column > columns)", "column < 1 || column > columns + 1)",
      "cursor column 81 accepted"),
    F("src/display/screen.cpp", "if (cursorColumn_ > columns) newLine();", "if (cursorColumn_ >= columns) newLine();",
      "text wraps before column 80"),
    F("src/display/screen.cpp", "if (cursorRow_ >= lastTextRow) scrollText();", "if (cursorRow_ > lastTextRow) scrollText();",
      "no scroll from row 24"),
    F("src/display/screen.cpp", "cells_.begin() + static_cast<std::ptrdiff_t>(lastTextRow - 1) * columns, columns, blank",
      "cells_.begin() + static_cast<std::ptrdiff_t>(lastTextRow - 2) * columns, columns, blank",
      "scroll blanks row 23"),
    F("src/display/screen.cpp", "pixels_.begin() + lastTextRow * rowPixels, pixels_.begin());",
      "pixels_.begin() + (lastTextRow - 1) * rowPixels, pixels_.begin());", "scroll leaves the pixels of row 24"),
    F("src/display/screen.cpp", "roundTiesToOdd((x - w.x1) * (area.right - area.left) / (w.x2 - w.x1))",
      "roundTiesToOdd((x - w.x1) * (area.right - area.left + 1) / (w.x2 - w.x1))", "window width off by one"),
    F("src/display/screen.cpp", "const double py = area.top + roundTiesToOdd", "const double py = area.left + roundTiesToOdd",
      "window rows from the viewport's left"),
    F("src/display/screen.cpp", "const int top = viewport_ ? area.top : 0;", "const int top = viewport_ ? area.left : 0;",
      "viewport rows from its left"),
    F("src/display/screen.cpp", "line[gx] = (glyph[gy] & (0x80 >> gx)) ? c.foreground : c.background;",
      "line[gx] = (glyph[gy] & (0x01 << gx)) ? c.foreground : c.background;", "text cells mirrored"),
    F("src/display/screen.cpp", "TextCell{code, static_cast<std::uint8_t>(textForeground_), static_cast<std::uint8_t>(textBackground_)};",
      "TextCell{code, static_cast<std::uint8_t>(textForeground_), static_cast<std::uint8_t>(textForeground_)};",
      "text background is the foreground"),
    F("src/display/screen.cpp", "border_ = colourNumber(border);", "border_ = colourNumber(background);",
      "border takes the background"),
    F("src/display/geometry.h", "return {(left + right + 1) / 2, (top + bottom + 1) / 2};",
      "return {(left + right + 1) / 2, (top + bottom) / 2};", "centre rounds its row down"),
    F("src/display/geometry.h", "p.x >= left && p.x <= right && p.y >= top && p.y <= bottom",
      "p.x >= left && p.x <= right && p.y >= top && p.y < bottom", "rectangle misses its bottom row"),
    # --- lines ---
    F("src/display/line_raster.h", "return (2 * i * minor + n) / (2 * n);", "return (2 * i * minor + n - 1) / (2 * n);",
      "line minor steps round half down (clipped search)"),
    F("src/display/line_raster.h", "std::int64_t numerator = 2 * first * minor + n;",
      "std::int64_t numerator = 2 * first * minor + n - 1;", "line minor steps round half down"),
    F("src/display/line_raster.h", "const bool xMajor = std::llabs(dx) >= std::llabs(dy);",
      "const bool xMajor = std::llabs(dx) > std::llabs(dy);", "diagonals walked along y",
      equivalent="a diagonal has minor == n, so every step is exact along both axes either way"),
    F("src/display/line_raster.h", "first = std::max(first, majorLo - major0);",
      "first = std::max(first, majorLo - major0 + 1);", "clip drops the first visible column"),
    F("src/display/line_raster.h", "last = std::min(last, major0 - majorLo);", "last = std::min(last, major0 - majorLo - 1);",
      "clip drops the last visible column going left"),
    F("src/display/line_raster.h", "if (!clip.contains(from) || !clip.contains(to)) {", "if (!clip.contains(from)) {",
      "clip ignores the far end"),
    F("src/display/line_raster.h", "last = detail::firstStepReaching(offsetHi + 1, minor, n, first, last) - 1;",
      "last = detail::firstStepReaching(offsetHi, minor, n, first, last) - 1;", "clip drops the last minor row"),
    F("src/display/line_raster.h", "if (remainder >= denominator) {", "if (remainder > denominator) {",
      "line carry late"),
    F("src/display/line_raster.h", "const int minorSign = (xMajor ? dy : dx) < 0 ? -1 : 1;",
      "const int minorSign = (xMajor ? dy : dx) <= 0 ? -1 : 1;", "minor sign of a straight line",
      equivalent="the sign only multiplies a minor offset, which is 0 when the minor span is 0"),
    # --- palette ---
    F("src/display/palette.h", "0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA", "0xAA0000, 0xAA00AA, 0xAAAA00, 0xAAAAAA",
      "colour 6 dark yellow, not brown"),
    F("src/display/palette.h", "0x555555, 0x5555FF, 0x55FF55", "0x555555, 0x5555AA, 0x55FF55", "colour 9 entry"),
    F("src/display/palette.h", "0x55FF55, 0x55FFFF, 0xFF5555", "0x55FF55, 0x55FFF5, 0xFF5555", "colour 11 entry"),
    F("src/display/palette.h", "0xAAAAAA,\n    0x555555", "0xAAAAAA,\n    0x545454", "colour 8 entry"),
    F("src/display/palette.h", "0xFF5555, 0xFF55FF, 0xFFFF55", "0xFF5555, 0xFFAAFF, 0xFFFF55", "colour 13 entry"),
    F("src/display/palette.cpp", "out[i] = palette[indices[i] & 15];", "out[i] = palette[indices[i] & 7];",
      "plain conversion masks 3 bits",
      equivalent="only CPUs without SSSE3 take the plain path for a whole screen (224,000 pixels is 14,000 runs of 16)"),
    F("src/display/palette.cpp", "green[c] = static_cast<std::uint8_t>(palette[c] >> 8);",
      "green[c] = static_cast<std::uint8_t>(palette[c] >> 16);", "shuffled green from red"),
    F("src/display/palette.cpp", "_mm_unpacklo_epi8(b, g), blueGreenHigh", "_mm_unpacklo_epi8(g, b), blueGreenHigh",
      "shuffled blue and green swapped"),
    F("src/display/palette.cpp", "for (; i + 16 <= count; i += 16) {", "for (; i + 16 < count; i += 16) {",
      "last run through the plain path",
      equivalent="the plain path gives the same colours for the last 16 pixels"),
    # --- numbers ---
    F("src/display/numbers.cpp", "while (i < text.size() && text[i] == ' ') ++i;",
      "while (i < text.size() && text[i] == '\\t') ++i;", "parse skips no blanks"),
    F("src/display/numbers.cpp", "        if (text[i] == '-') sign = -1;\n", "", "parse drops the minus"),
    F("src/display/numbers.cpp", "++i, scale /= 10)", "++i, scale /= 100)", "parse decimals scaled wrong"),
    F("src/display/numbers.cpp", "std::string text = v < 0 ? \"-\" : \" \";", "std::string text = v <= 0 ? \"-\" : \" \";",
      "format zero as negative"),
    F("src/display/numbers.cpp", "magnitude == std::floor(magnitude) && magnitude < 1e7",
      "magnitude == std::floor(magnitude) && magnitude < 1e3", "whole numbers from 1000 up through printf",
      equivalent="%.7G writes a whole number below 10^7 with the same digits and no point"),
    F("src/display/numbers.cpp", "    if (number.rfind(\"0.\", 0) == 0) number.erase(0, 1);\n", "",
      "format keeps the leading zero"),
    F("src/display/numbers.cpp", "return std::lrint(value);", "return std::lround(value);", "rounding half away from zero"),
    F("src/display/numbers.cpp", "static_cast<long>(std::floor(value));", "static_cast<long>(std::trunc(value));",
      "floor truncates"),
    # --- code page 437 ---
    F("src/display/cp437.cpp", "if (c >= 0x20 && c <= 0x7E)", "if (c >= 0x20 && c <= 0x7F)", "delete typed as a byte"),
    F("src/display/cp437.cpp", "if (c >= 0x20 && c <= 0x7E)", "if (c >= 0x1F && c <= 0x7E)", "control 31 typed as a byte"),
    F("src/display/cp437.h", "0x00EA, 0x00EB, 0x00E8, 0x00EF", "0x00EA, 0x00EB, 0x00E9, 0x00EF", "code 138 entry (e grave)"),
    F("src/display/cp437.h", "0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0,", "0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E1,",
      "code 133 entry (a grave)"),
    F("src/display/cp437.h", "0x03B1, 0x00DF, 0x0393", "0x03B1, 0x03B2, 0x0393", "code 225 entry (sharp s)"),
    F("src/display/cp437.cpp", "cp437ToUnicode.begin() + 0x80;", "cp437ToUnicode.begin() + 0x7F;", "upper half off by one"),
    F("src/display/cp437.cpp", "static_cast<std::uint8_t>(0x80 + (found - upperHalf))",
      "static_cast<std::uint8_t>(0x7F + (found - upperHalf))", "upper half codes off by one"),
    # --- letterbox ---
    F("src/display/letterbox.cpp", "if (3 * w <= 4 * h) {", "if (3 * w < 4 * h) {", "exact 4:3 takes the other branch",
      equivalent="at exactly 4:3 both branches give the whole window"),
    F("src/display/letterbox.cpp", "static_cast<int>((h - height) / 2)", "static_cast<int>((h - height + 1) / 2)",
      "odd spare row above"),
    F("src/display/letterbox.h", "return static_cast<int>((2LL * offset + 1) * sourceSpan / (2LL * span));",
      "return static_cast<int>((2LL * offset) * sourceSpan / (2LL * span));", "sampling at pixel corners"),
    # --- key scripts ---
    F("src/display/keyboard.h", "up = \"\\0\\x48\"sv;", "up = \"\\0\\x49\"sv;", "Up code"),
    F("src/keyscript/key_names.h", "{\"PgDn\", \"\\0\\x51\"sv", "{\"PgDn\", \"\\0\\x50\"sv", "PgDn code"),
    F("src/keyscript/key_names.h", "{\"Esc\", \"\\x1b\"sv", "{\"Esc\", \"\\x1c\"sv", "Esc code"),
    F("src/keyscript/key_names.h", "{\"Backspace\", \"\\b\"sv", "{\"Backspace\", \"\\x7f\"sv", "Backspace code"),
    F("src/keyscript/key_names.h", "{\"F7\", \"\\0\\x41\"sv", "{\"F7\", \"\\0\\x42\"sv", "F7 code"),
    F("src/keyscript/key_names.h", "{\"Ins\", \"\\0\\x52\"sv", "{\"Ins\", \"\\0\\x53\"sv", "Ins code"),
    F("src/keyscript/key_names.h", "{\"Home\", \"\\0\\x47\"sv", "{\"Hom\", \"\\0\\x47\"sv", "Home name"),
    F("src/keyscript/key_names.h", "{\"F3\", \"\\0\\x3d\"sv", "{\"F3\", \"\\0\\x3e\"sv", "F3 code"),
    F("src/keyscript/key_script.cpp", "c == '\\t' || c == '\\n' || c == '\\r';", "c == '\\t' || c == '\\n';",
      "carriage return not a blank"),
    F("src/keyscript/key_script.cpp", "value > 255)", "value > 256)", "byte 256 accepted"),
    F("src/keyscript/key_script.cpp", "if (lower(a[i]) != lower(b[i])) return false;", "if (a[i] != b[i]) return false;",
      "names matched with case"),
    F("src/keyscript/key_script.cpp", "if (keyText.size() == 1 && isLetterOrDigit(keyText[0]))",
      "if (keyText.size() == 1 && isDigit(keyText[0]))", "letters labelled by code"),
    # --- words shown in messages ---
    F("src/messages/printable.cpp", "if (byte >= 0x20 && byte < 0x7F && byte != '\\\\') {",
      "if (byte >= 0x1F && byte < 0x7F && byte != '\\\\') {", "unit separator left raw"),
    F("src/messages/printable.cpp", "if (byte >= 0x20 && byte < 0x7F && byte != '\\\\') {",
      "if (byte >= 0x20 && byte <= 0x7F && byte != '\\\\') {", "DEL left raw"),
    F("src/messages/printable.cpp", "text += hex[byte & 0xF];", "text += hex[byte >> 4];", "escape's low digit"),
    F("src/messages/printable.cpp", "character && character->code >= 0xA0", "character && character->code >= 0x80",
      "C1 controls left raw"),
    # --- reading UTF-8 ---
    F("src/display/utf8.cpp", "(code >= 0xD800 && code <= 0xDFFF)", "(code >= 0xD800 && code <= 0xDBFF)",
      "low surrogates accepted"),
    F("src/display/utf8.cpp", "code > 0x10FFFF ||", "code > 0x11FFFF ||", "code points past U+10FFFF accepted"),
    F("src/display/utf8.cpp", "code < smallest[length] ||", "code < smallest[length - 1] ||",
      "overlong forms accepted"),
    # --- the scene catalogue ---
    F("src/viewer/scene_catalogue.cpp", "\"P,-60, -24,-55\",", "\"P,-60, -24,-65\",", "MIZAR's depth"),
    F("src/viewer/scene_catalogue.cpp", "\"L,83,22,-57,98,-7,-30,9\",", "\"L,83,22,-57,98,-7,-30,1\",",
      "Merak-Dubhe line colour"),
    F("src/viewer/scene_catalogue.cpp", "\"L,-120,-36,-90,-120,-36,90,14\",", "\"L,-120,-36,-90,-120,-36,80,14\",",
      "z axis length"),
    F("src/viewer/scene_catalogue.cpp", "state.starNames[6] = \"MERAK\";", "state.starNames[6] = \"MERAC\";", "a star's name"),
    F("src/viewer/scene_catalogue.cpp", "for (std::size_t k = 0; k <= 8; ++k) fields[k].clear();",
      "for (std::size_t k = 0; k < 8; ++k) fields[k].clear();", "split keeps entry 8"),
    F("src/viewer/scene_catalogue.cpp", "if (c == ',') ++field;", "if (c == ';') ++field;", "split on the wrong mark"),
    # --- the projection ---
    F("src/viewer/projection.cpp", "+ double(view.uFromY) * y / 50;", "+ double(view.uFromX) * y / 50;",
      "u from y uses the x coefficient"),
    F("src/viewer/projection.cpp", "+ double(view.vFromZ) * z / 50;", "+ double(view.vFromZ) * z / 5;", "z divisor"),
    F("src/viewer/projection.cpp", "constexpr double editorDivisor = 6.8f;", "constexpr double editorDivisor = 6.8;",
      "6.8 as a double", equivalent="250 / 6.8 and 250 / 6.80000019 round to the same single-precision values"),
    F("src/viewer/projection.h", "inline constexpr float quarterTurn = 1.57f;",
      "inline constexpr float quarterTurn = 1.5707963f;", "an exact quarter turn"),
    F("src/viewer/projection.cpp", "view.vFromY = storeSingle(-std::sin(b + double(minusQuarterTurn)) * 50);",
      "view.vFromY = storeSingle(std::sin(b + double(minusQuarterTurn)) * 50);", "start view y flipped"),
    F("src/viewer/projection.cpp", "view.vFromZ = storeSingle(std::sin(a + quarterTurn) * std::sin(b) * 50);",
      "view.vFromZ = storeSingle(std::cos(a + quarterTurn) * std::sin(b) * 50);", "start view z term",
      equivalent="the start view is only ever computed from elevation 0, where sin(b) is 0"),
    F("src/viewer/projection.h", "inline constexpr float degreesToRadians = 0.017444444f;",
      "inline constexpr float degreesToRadians = 0.017453293f;", "pi/180, not 3.14/180"),
    F("src/viewer/projection.cpp", "{0, storeSingle(std::sin(b + double(minusQuarterTurn)) * editorHeight / editorDivisor)}",
      "{0, storeSingle(std::sin(b - double(minusQuarterTurn)) * editorHeight / editorDivisor)}", "z axis end sign"),
    # --- vector text ---
    F("src/vectortext/draw_text.cpp", "7.0 * state.textLineCount + 5", "7.0 * state.textLineCount + 6",
      "carriage return row"),
    F("src/vectortext/draw_text.cpp", "if (c == ' ') runPenString(screen, \"BR5\");", "if (c == ' ') runPenString(screen, \"BR6\");",
      "blank advance"),
    F("src/vectortext/draw_text.cpp", "runPenString(screen, \"bR2\");", "runPenString(screen, \"bR3\");", "letter gap"),
    F("src/vectortext/draw_text.cpp", "\"BM\" + formatNumber(state.textX) + \",\" + formatNumber(state.textY)",
      "\"BM\" + formatNumber(state.textY) + \",\" + formatNumber(state.textX)", "text start swapped"),
    F("src/vectortext/draw_text.cpp", "state.textLineCount + 1.0", "state.textLineCount + 2.0", "line count step"),
    F("src/vectortext/draw_text.cpp", "const int k = static_cast<unsigned char>(c) - 64;", "const int k = c - 64;",
      "letter index from a signed char",
      equivalent="bytes 128-255 give k below 1 signed and above 26 unsigned: no glyph either way"),
    F("src/vectortext/pen_string.cpp", "case 'E': return move(1, -1);", "case 'E': return move(1, 1);", "E goes down"),
    F("src/vectortext/pen_string.cpp", "case 'H': return move(-1, -1);", "case 'H': return move(-1, 1);", "H goes down"),
    F("src/vectortext/pen_string.cpp", "case 'G': return move(-1, 1);", "case 'G': return move(1, 1);", "G goes right"),
    F("src/vectortext/pen_string.cpp", "        skipBlanks();\n        const bool relative",
      "        const bool relative", "relative M after a blank read as absolute"),
    F("src/vectortext/pen_string.cpp", "(text_[pos_] == '+' || text_[pos_] == '-');\n        const long x",
      "(text_[pos_] == '-');\n        const long x", "M + is absolute"),
    F("src/vectortext/pen_string.cpp", "go(pen.x + scaled(x), pen.y + scaled(y));", "go(pen.x + x, pen.y + y);",
      "relative M not scaled"),
    F("src/vectortext/pen_string.cpp", "if (scale < 1 || scale > 255) fail", "if (scale < 1 || scale > 256) fail",
      "scale 256 accepted"),
    F("src/vectortext/pen_string.cpp", "return scale == 0 ? units : units * scale / 4;",
      "return scale == 0 ? units : (units * scale + 2) / 4;", "scale rounds, not truncates"),
    F("src/vectortext/pen_string.cpp", "case 'B': noDraw_ = true; return;", "case 'B': noDraw_ = false; return;",
      "B draws"),
    F("src/vectortext/pen_string.cpp", "        noDraw_ = false;\n    }", "    }", "B lasts past its move"),
    F("src/vectortext/pen_string.cpp", "if (skipBlanks() && text_[pos_] == ';') ++pos_;", "if (skipBlanks() && text_[pos_] == ',') ++pos_;",
      "a comma ends a number"),
    F("src/vectortext/pen_string.cpp", "(text_[pos_] == ' ' || text_[pos_] == '\\t')) ++pos_;",
      "(text_[pos_] == ' ')) ++pos_;", "tabs not blanks"),
    F("src/vectortext/pen_string.cpp", "negative ^= text_[pos_++] == '-';", "negative = text_[pos_++] == '-';",
      "signs do not combine"),
    F("src/vectortext/pen_string.cpp", "if (colour < 0) fail(at, \"negative colour\");", "",
      "negative pen colour accepted", equivalent="the screen refuses a negative colour with the same illegal call"),
    # --- glyphs: a shape changes, the width and the bounds stay ---
    F("src/vectortext/glyph_table.cpp", "\"U4E1R2F1D1L4R4D3\"", "\"U4E1R2F1D2L4R4D2\"", "A's crossbar lower"),
    F("src/vectortext/glyph_table.cpp", "\"U5R3F1G1L3R3F1D1G1L3BR4\"", "\"U5R3D2L3R3F1D1G1L3BR4\"",
      "B's upper bowl squared"),
    F("src/vectortext/glyph_table.cpp", "\"BU1U3E1R2F1BD2D1G1L2H1F1BR3\"", "\"BU1U3E1R2F1BD1D2G1L2H1F1BR3\"",
      "C's opening"),
    F("src/vectortext/glyph_table.cpp", "\"U5R3F1D3G1L3BR4\"", "\"U5R2F2D2G1L3BR4\"", "D's corner"),
    F("src/vectortext/glyph_table.cpp", "\"U5R4L4D2R3L3D3R4\"", "\"U5R4L4D2R2L2D3R4\"", "E's middle bar"),
    F("src/vectortext/glyph_table.cpp", "\"U5R4L4D2R3L3D3BR4\"", "\"U5R4L4D3R3L3D2BR4\"", "F's middle bar"),
    F("src/vectortext/glyph_table.cpp", "BR3BU2L2R2BD2\"", "BR3BU2L1R1BD2\"", "G's bar"),
    F("src/vectortext/glyph_table.cpp", "\"U5D2R4U2D5\"", "\"U5D3R4U3D5\"", "H's crossbar"),
    F("src/vectortext/glyph_table.cpp", "\"BR1R1U5L1R2L1D5R1BR2\"", "\"BR1R1U4L1R2L1D4R1BR2\"", "I's top serif"),
    F("src/vectortext/glyph_table.cpp", "\"U1F1R2E1U4BD5\"", "\"U1F1R2E1U4L1R1BD5\"", "J's hook"),
    F("src/vectortext/glyph_table.cpp", "\"U5D2E2G2F3\"", "\"U5D2E2G2F2R1\"", "K's leg"),
    F("src/vectortext/glyph_table.cpp", "\"U5D5R5\"", "\"U4D4R5\"", "L's stem"),
    F("src/vectortext/glyph_table.cpp", "\"U5F2E2D5\"", "\"U5R2R2D5\"", "M's middle"),
    F("src/vectortext/glyph_table.cpp", "\"U5F4D1U5D5\"", "\"U5F4D1U4D4\"", "N's right stem"),
    F("src/vectortext/glyph_table.cpp", "\"BU1U3E1R2F1D3G1L2H1F1BR3\"", "\"BU1U3E1R2F1D3G1L2L1R1BR3\"", "O's corner"),
    F("src/vectortext/glyph_table.cpp", "\"U5R3F1D1G1L3D2BR5\"", "\"U5R2F1D1G1L2D2BR5\"", "P's bowl"),
    F("src/vectortext/glyph_table.cpp", "\"U5R3F1D1G1L3D2BR5\"", "\"U5R3F1D1G1L3BD2BR5\"", "P's stem drawn twice",
      equivalent="P's last D2 runs down its own stem, so moving it without drawing leaves the same pixels"),
    F("src/vectortext/glyph_table.cpp", "H1F1R3H1F2H1\"", "H1F1R3H2F3H1\"", "Q's tail"),
    F("src/vectortext/glyph_table.cpp", "\"U5R3F1G1L3R1F3\"", "\"U5R3F1G1L3R2F2\"", "R's leg"),
    F("src/vectortext/glyph_table.cpp", "\"R4E1U1H1L3H1E1R3BD5BR1\"", "\"R4U1E1H1L3H1E1R3BD5BR1\"", "S's lower curve"),
    F("src/vectortext/glyph_table.cpp", "\"BU5R4L2D5BR2\"", "\"BU5R4L1D5BR1\"", "T's stem"),
    F("src/vectortext/glyph_table.cpp", "\"BU1U4D4F1R2E1U4BD5\"", "\"BU1U3D3F1R2E1U4BD5\"", "U's left stem"),
    F("src/vectortext/glyph_table.cpp", "\"BU5D1F1D1F1D1U1E1U1E1U1BD5\"", "\"BU5F1D1D1F1D1U1E1U1E1U1BD5\"",
      "V's left arm"),
    F("src/vectortext/glyph_table.cpp", "\"BU1U4D4F1E1U1D1F1E1U4BD5\"", "\"BU1U4D4F1E1U2D2F1E1U4BD5\"", "W's middle"),
    F("src/vectortext/glyph_table.cpp", "\"E5G5BU5F5\"", "\"E5G5BU4F4R1\"", "X's second stroke"),
    F("src/vectortext/glyph_table.cpp", "\"BR3U3H2F2E2BD5\"", "\"BR3U3H2F2E1R1U1BD5\"", "Y's right arm"),
    F("src/vectortext/glyph_table.cpp", "\"R5L5E5L5R5BD5\"", "\"R5L5E5L4R4BD5\"", "Z's top bar"),
    # --- the viewpoint editor ---
    F("src/editor/edit_viewpoint.cpp", "constexpr int xColour = 1, yColour = 4,", "constexpr int xColour = 4, yColour = 1,",
      "X and Y colours swapped"),
    F("src/editor/edit_viewpoint.cpp", "storeSingle(double(floorToLong(dx * 60)) + 320)",
      "storeSingle(double(floorToLong(dx * 61)) + 320)", "label reach 61"),
    F("src/editor/edit_viewpoint.cpp", "storeSingle(double(floorToLong(dy * 60)) + 175)",
      "storeSingle(double(floorToLong(dy * 60)) + 174)", "label centre row 174"),
    F("src/viewer/editor_angle.h", "if (result == -degreesPerKey)", "if (result == 0)",
      "down skips 0"),
    F("src/viewer/editor_angle.h", "result = degreesPerKey;", "result = 0;",
      "up wraps to 0"),
    F("src/editor/edit_viewpoint.cpp", "state.azimuthDeg = viewer::turnedAngle(state.azimuthDeg, +5);",
      "state.azimuthDeg = viewer::turnedAngle(state.azimuthDeg, -5);", "Left turns like Right"),
    F("src/editor/edit_viewpoint.cpp", "screen.drawLine(0, 0, 0, view.vFromZ, eraseColour);",
      "screen.drawLine(0, 0, 0, view.vFromY, eraseColour);", "Z erase line to the Y end"),
    F("src/editor/edit_viewpoint.cpp", "    screen.drawLine(0, 0, view.uFromY, view.vFromY, eraseColour);\n    vectortext::runPenString(screen, \"C0\");\n",
      "    screen.drawLine(0, 0, view.uFromY, view.vFromY, eraseColour);\n",
      "Y letter erased without C0", equivalent="the erase line just before has made colour 0 current"),
    F("src/editor/edit_viewpoint.cpp", "    state.editorDone = 0;\n    viewer::setMainWindow(screen);", "    viewer::setMainWindow(screen);",
      "editor flag left set"),
    F("src/editor/edit_viewpoint.cpp", "const double aY = a + viewer::quarterTurn;", "const double aY = a + viewer::minusQuarterTurn;",
      "Y label on the other side"),
    F("src/editor/edit_viewpoint.cpp", "view.uFromY = ends.yEnd.u;", "view.uFromY = ends.xEnd.u;", "stored u of y"),
    F("src/editor/edit_viewpoint.cpp", "if (key == display::keys::enter) state.editorDone = 1;",
      "if (key == display::keys::enter || key == \"\\x1b\") state.editorDone = 1;", "Escape leaves the editor"),
    # --- the information screen ---
    F("src/information/show_information.cpp", "label(screen, 23, 1, \"Premi un tasto ...\");",
      "label(screen, 22, 1, \"Premi un tasto ...\");", "prompt row"),
    F("src/information/show_information.cpp", "for (int i = 0; i <= 17; ++i) line", "for (int i = 0; i < 17; ++i) line",
      "one cross line short"),
    F("src/information/show_information.cpp", "\"N - ACCENDE I NOMI DELLE STELLE\"", "\"N - ACCENDE I NOMI DELLE STELLA\"",
      "a help row's text"),
    F("src/information/show_information.cpp", "{{455, 95}, {440, 80}}})\n        line(screen, s, darkGrey);",
      "{{455, 95}, {440, 80}}})\n        line(screen, s, lightGrey);", "figure lines light grey"),
    F("src/information/show_information.cpp", "label(screen, 7, 12, \"TERRA\");", "label(screen, 7, 13, \"TERRA\");",
      "TERRA's column"),
    F("src/information/show_information.cpp", "screen.floodFill(111, 111, lightBlue, lightBlue);",
      "screen.floodFill(111, 112, lightBlue, lightBlue);", "Earth seeded at its centre",
      equivalent="both seeds lie inside the same closed outline"),
    F("src/information/show_information.cpp", "    drawDiagram(viewer.screen);\n    display::waitForKey(viewer.keyboard);\n",
      "    drawDiagram(viewer.screen);\n", "diagram not held"),
    F("src/information/show_information.cpp", "std::string(38, ' ') + \"Assi cartesiani\",",
      "std::string(37, ' ') + \"Assi cartesiani\",", "help row 17 indent"),
    # --- the main loop ---
    F("src/program/main_loop.cpp", "isKey(state, \"v\", \"V\")", "isKey(state, \"V\", \"V\")", "menu ignores v"),
    F("src/program/main_loop.cpp", "if (isKey(state, \"V\", \"v\")) editor", "if (isKey(state, \"V\", \"V\")) editor",
      "v does not open the editor"),
    F("src/program/main_loop.cpp", "if (isKey(state, \"I\", \"i\")) information", "if (isKey(state, \"I\", \"I\")) information",
      "i does not open the information"),
    F("src/program/main_loop.cpp", "if (isKey(state, \"N\", \"n\")) state.namesFlag", "if (isKey(state, \"N\", \"N\")) state.namesFlag",
      "n does not toggle the names"),
    F("src/program/main_loop.cpp", "if (isKey(state, \"R\", \"r\")) {\n        state.referenceMode",
      "if (isKey(state, \"R\", \"R\")) {\n        state.referenceMode", "r does not cycle the reference"),
    F("src/program/main_loop.cpp", "if (isKey(state, \"Q\", \"q\")) {", "if (isKey(state, \"Q\", \"Q\")) {",
      "q does not quit"),
    F("src/program/main_loop.cpp", "if (state.referenceMode == 4) state.referenceMode = 1;",
      "if (state.referenceMode == 5) state.referenceMode = 1;", "reference wraps late"),
    F("src/program/main_loop.cpp", "if (state.referenceMode == 2) state.recordCount = 11;",
      "if (state.referenceMode == 2) state.recordCount = 10;", "two axes only"),
    F("src/program/main_loop.cpp", "state.namesFlag = -state.namesFlag;", "state.namesFlag = 1;", "N only switches on"),
    F("src/program/main_loop.cpp", "index != companionRecord", "index != 3", "the wrong star unlabelled"),
    F("src/program/main_loop.cpp", "double(floorToLong(p.u)) + 325", "double(floorToLong(p.u)) + 324", "label column"),
    F("src/program/main_loop.cpp", "double(floorToLong(p.v)) + 175", "double(roundHalfEven(p.v)) + 175",
      "label row rounded"),
    F("src/program/main_loop.cpp", "screen.setViewport(0, 50, 639, 300);", "screen.setViewport(0, 50, 639, 299);",
      "band clear misses row 300"),
    F("src/program/main_loop.cpp", "screen.setViewport(0, 50, 639, 300);", "screen.setViewport(0, 51, 639, 300);",
      "band clear misses row 50"),
    F("src/viewer/main_window.h", "mainWindowRight = 320, mainWindowTop = 200;", "mainWindowRight = 320, mainWindowTop = 201;",
      "frame window"),
    F("src/program/main_loop.cpp", "for (float m = 0; m <= lastRecord;", "for (float m = 0; m < lastRecord;",
      "last record not drawn"),
    F("src/program/main_loop.cpp", "screen.setColors(7, 0, 0);", "screen.setColors(7, 1, 0);", "exit background"),
    F("src/program/main_loop.cpp", "vectortext::runPenString(viewer.screen, \"S12C14\");",
      "vectortext::runPenString(viewer.screen, \"S12C13\");", "title colour"),
    F("src/viewer/scene_catalogue.cpp", "state.recordFields[7]", "state.recordFields[6]", "line colour from the wrong field"),
    F("src/program/main_loop.cpp", "    if (state.recordFields[0] == \"L\") {", "    else if (state.recordFields[0] == \"L\") {",
      "segment test only after a non-point", equivalent="a record is a point or a segment, never both"),
    F("src/program/main_loop.cpp", "screen.locateCursor(23, 1);", "screen.locateCursor(23, 2);", "menu column"),
    F("src/program/main_loop.cpp", "if (state.keyText.empty()) viewer.keyboard.idle();", "viewer.keyboard.idle();",
      "the menu yields after an ignored key"),
    F("src/program/main_loop.cpp", "state.elevationDeg = 90;\n    initSceneCatalogue", "state.elevationDeg = 0;\n    initSceneCatalogue",
      "start elevation"),
]


# The hosts and the rooms they share: the window, the snapshot tool, the command-line reader, the key
# source, the image files and the messages.
HOST_FAULTS: list[Fault] = [
    # --- the window's own keys, flags and events ---
    F("app/fullscreen_state.cpp", "(key.mod & KMOD_ALT) != 0", "(key.mod & KMOD_LALT) != 0", "right Alt+Enter not the chord"),
    F("app/fullscreen_state.cpp", "(key.mod & KMOD_ALT) != 0", "(key.mod & (KMOD_ALT | KMOD_CTRL)) != 0", "Ctrl+Enter toggles too"),
    F("app/fullscreen_state.cpp", "key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;", "key.sym == SDLK_RETURN;",
      "Alt with the keypad's Enter not the chord"),
    F("app/fullscreen_state.cpp", "return key.sym == SDLK_F11 ||", "return key.sym == SDLK_F10 ||", "F10 instead of F11"),
    F("app/save_keys.cpp", "if (key.type != SDL_KEYDOWN || key.repeat != 0) return true;",
      "if (key.type != SDL_KEYDOWN) return true;", "a held F11 or F12 repeats"),
    F("app/save_keys.cpp", "if (key.type != SDL_KEYDOWN || key.repeat != 0) return true;",
      "if (key.repeat != 0) return true;", "F11 and F12 act on release too"),
    F("app/save_keys.cpp", "if (key.keysym.sym != SDLK_F12 && key.keysym.sym != SDLK_F9) return false;",
      "if (key.keysym.sym != SDLK_F12 && key.keysym.sym != SDLK_F9) return false;\n    if (key.type == SDL_KEYUP) return false;",
      "the release of the window's keys reaches the program", equivalent="a key release gives no key text"),
    F("app/fullscreen_state.cpp", "fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);", "fullscreen ? SDL_WINDOW_FULLSCREEN : 0);",
      "fullscreen asked for with a change of the display mode"),
    F("app/window.cpp", "    if (options.fullscreen) fullscreen_.set(true);\n", "", "--fullscreen opens a window"),
    F("app/window_presenter.h", "scaler_->scaler.picture().height : 0", "scaler_->height : 0",
      "F12's scale from the window's height, not the picture's"),
    F("app/save_keys.cpp", "std::max(1, pictureHeight / 480)", "std::max(1, (pictureHeight + 479) / 480)",
      "F12's scale rounds up"),
    F("app/window.cpp", "event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED",
      "event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED", "an uncovered window is not drawn again"),
    F("app/window.cpp", "event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED",
      "event.window.event == SDL_WINDOWEVENT_EXPOSED", "a resized window is not drawn again"),
    F("app/window.cpp", "if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw WindowClosed{};", "",
      "the window's close request ignored"),
    F("app/window.cpp", "if (isWindowDestroyed(event, window_.get())) throw WindowClosed{};", "",
      "a window destroyed from outside is not noticed"),
    F("app/save_keys.cpp", "std::cout << messages::printablePath(saved) << std::endl;",
      "std::cerr << messages::printablePath(saved) << std::endl;", "F12's path on standard error"),
    F("app/window_size.cpp", "std::min(fitting.h, fullPicture.h)", "std::min(fitting.h, 400)",
      "the window may shrink below 480 rows"),
    F("app/window.cpp", "if (SDL_GetDisplayUsableBounds(displayIndex, &usable) != 0) usable = {0, 0, 1280, 960};",
      "usable = {0, 0, 1280, 960};", "the first size ignores the screen's"),
    F("app/window_presenter.cpp", "return mustRedraw_ || &screen != shownScreen_ || screen.changeCount()",
      "return mustRedraw_ || screen.changeCount()",
      "another screen with the same change count is not shown"),
    # --- the window's key texts ---
    F("app/key_text.cpp", "at += c ? c->length : 1;", "at += c ? c->length : 2;", "a broken sequence skips two bytes"),
    F("app/key_text.cpp", "        case SDLK_KP_ENTER: return namedKeyText(\"Enter\");", "        return namedKeyText(\"Enter\");",
      "keypad Enter gives nothing"),
    F("app/key_text.cpp", "key <= SDLK_F10", "key <= SDLK_F12", "F11 and F12 given as keys",
      equivalent="the key table names no F11 or F12, so their text is empty either way"),
    F("app/key_text.cpp", "case SDLK_KP_PERIOD: return SDLK_DELETE;", "case SDLK_KP_PERIOD: return SDLK_INSERT;",
      "keypad period is Ins"),
    F("app/key_text_collector.cpp", "        pendingPress_.clear();\n", "", "a key that types text gives its press too"),
    # --- signals, the display, the X server ---
    F("app/signal_watcher.cpp", "for (const int signal : {SIGINT, SIGTERM, SIGHUP})", "for (const int signal : {SIGINT, SIGTERM})",
      "SIGHUP not watched"),
    F("app/signal_watcher.h", "return 128 + signal;", "return 128 + signal % 8;", "exit status of SIGTERM"),
    F("app/x11_errors.cpp", "std::_Exit(1);", "std::_Exit(0);", "a lost display ends with status 0"),
    F("app/x11_errors.cpp", "if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;",
      "if (error->error_code == BadDrawable) return 0;", "BadWindow of a window destroyed from outside is fatal"),
    F("app/video_driver.cpp", "{\"offscreen\", \"dummy\", \"evdev\"}", "{\"offscreen\", \"dummy\", \"kmsdrm\"}",
      "evdev taken as a display"),
    F("app/video_driver.cpp", "return std::tolower(x) == std::tolower(y);", "return x == y;",
      "driver names compared with case"),
    F("app/window_size.cpp", "if (size.w > room.w || size.h > room.h) {", "if (size.w > room.w && size.h > room.h) {",
      "a window too wide for a short screen"),
    F("app/window_size.cpp", "usable.h * 2 / 3 / 3 * 3", "usable.h * 2 / 3", "a first height not a multiple of 3"),
    F("app/main.cpp", "    } catch (const app::WindowClosed&) {\n        return 0;\n    } catch (const display::IllegalCall",
      "    } catch (const app::WindowClosed&) {\n        return 1;\n    } catch (const display::IllegalCall",
      "closing the window ends with 1"),
    F("app/main.cpp", "return ended.exitStatus();", "return 1;", "an ending signal's status lost"),
    F("app/main.cpp", "if (!commandLine.start) return commandLine.exitStatus;", "if (!commandLine.start) return 0;",
      "a command-line mistake ends with 0"),
    F("app/main.cpp", "        std::cerr << \"calventirasto: \" << error.what() << '\\n';\n    }\n    return 1;",
      "        std::cerr << \"calventirasto: \" << error.what() << '\\n';\n    }\n    return 0;", "no display ends with 0"),
    # --- the viewer's command line ---
    F("app/command_line.cpp", "{\"help\", \"\", \"mostra questo aiuto ed esce\", true},",
      "{\"help\", \"\", \"mostra questo aiuto ed esce\", false},", "--help does not answer at once"),
    F("app/command_line.cpp", "        cli::refuseTogether(given, \"keys\", \"keys-file\");\n", "",
      "--keys and --keys-file together taken"),
    F("app/command_line.cpp", "if (out) return CommandLine{std::nullopt, exit_status::ok};",
      "return CommandLine{std::nullopt, exit_status::ok};", "an unwritable standard output is success"),
    # --- the pictures folder and F12's names ---
    F("app/pictures_folder.cpp", "find_first_not_of(\" \\t\\r\")", "find_first_not_of(\" \\r\")",
      "a line indented with a tab not read"),
    F("app/pictures_folder.cpp", "find_last_not_of(\" \\t\\r\")", "find_last_not_of(\" \\t\")",
      "a line ending in CR LF not read"),
    F("app/pictures_folder.cpp", "if (c == '\"') return i + 1 == value.size() ? std::optional(text) : std::nullopt;",
      "if (c == '\"') return std::optional(text);", "text after the closing quote accepted"),
    F("app/pictures_folder.cpp", "if (value == nullptr || value[0] != '/') return std::nullopt;",
      "if (value == nullptr || value[0] == '\\0') return std::nullopt;", "a relative folder in the environment taken"),
    F("app/pictures_folder.cpp", "        if (!value) continue;\n", "        if (!value) break;\n",
      "a bad line stops the reading"),
    F("app/pictures_folder.cpp", "} else if (value->starts_with(\"$HOME/\")) {", "} else if (value->starts_with(\"$HOME\")) {",
      "$HOMEWORK read as $HOME"),
    F("app/picture_files.cpp", "localtime_r(&now, &localTime);", "gmtime_r(&now, &localTime);", "F12's names in UTC"),
    F("app/picture_files.cpp", "return pictureFileName(localTime, attempt, extension); }", "return pictureFileName(localTime, 1, extension); }",
      "every attempt at a name takes the first"),
    F("app/picture_files.cpp", "throw PictureFileError(failure.what());", "return *folder;", "a failed screenshot reported as saved"),
    F("app/picture_file_name.cpp", "if (attempt > 1)", "if (attempt > 0)", "the first name numbered"),
    F("app/picture_files.cpp", "return messages::printablePath(path);", "return messages::utf8Text(path);",
      "a pictures folder's control bytes reach the terminal"),
    F("src/cli/key_source.cpp", "const std::string shownName = messages::printablePath(path);",
      "const std::string shownName = *file;",
      "a keys file's name shown raw"),
    F("src/cli/options_reader.cpp", "return \"'\" + messages::printable(text) + \"'\";", "return \"'\" + std::string(text) + \"'\";",
      "a mistaken option shown raw"),
    F("snapshot/tool_options.cpp", "return \"'\" + messages::printable(text) + \"'\";", "return \"'\" + std::string(text) + \"'\";",
      "a mistaken value shown raw"),
    F("snapshot/snapshot_tool.cpp", "return \"'\" + messages::printablePath(path) + \"'\";",
      "return \"'\" + messages::utf8Text(path) + \"'\";", "an output folder's name shown raw"),
    F("src/imagefile/png_file.cpp", "return \"'\" + messages::printablePath(path) + \"'\"; }",
      "return \"'\" + messages::utf8Text(path) + \"'\"; }", "a picture's name shown raw"),
    F("src/keyscript/key_script.cpp", "if (word.size() <= shownWordBytes && !unreadRest) return messages::printable(word);",
      "if (word.size() <= shownWordBytes && !unreadRest) return std::string(word);", "a bad key word shown raw"),
    # --- the snapshot tool's command line and output ---
    F("snapshot/tool_options.cpp", "end != text.data() + text.size() || value < 1 ||", "value < 1 ||",
      "a number followed by text accepted"),
    F("snapshot/tool_options.cpp", "value < 1 || value > limit", "value < 0 || value > limit", "scale 0 accepted"),
    F("snapshot/tool_options.cpp", "value < 1 || value > limit", "value < 1 || value >= limit", "the largest value refused"),
    F("snapshot/tool_options.cpp", "constexpr int maxWindowSide = 16384;", "constexpr int maxWindowSide = 16383;",
      "window side 16384 refused"),
    F("snapshot/tool_options.cpp", "const std::size_t x = text.find('x');", "const std::size_t x = text.rfind('x');",
      "a second x read as the width's"),
    F("snapshot/tool_options.cpp", "    cli::refuseTogether(given, \"scale\", \"window\");\n", "",
      "--scale and --window together taken"),
    F("snapshot/tool_options.cpp", "if (!options.keyScript && !options.keyFile)", "if (!options.keyScript)",
      "--keys-file alone refused"),
    F("snapshot/tool_options.cpp", "if (options.outputFolder.empty() && !options.gifFile) throw", "if (false) throw",
      "no --out taken"),
    F("snapshot/saved_screens.cpp", "case RunEnd::scriptRanOut: return \"waiting\";", "case RunEnd::scriptRanOut: return \"end\";",
      "a script that ran out names its last file end"),
    F("snapshot/saved_screens.cpp", "case RunEnd::illegalCall: return \"error\";", "case RunEnd::illegalCall: return \"end\";",
      "an illegal call names its last file end", equivalent="no key script makes the program call the display services wrongly"),
    F("snapshot/snapshot_tool.cpp", "if (outcome.unusedKeys == 1) err", "if (outcome.unusedKeys == 2) err",
      "one unused key not told"),
    F("snapshot/snapshot_tool.cpp", "return exit_status::scriptRanOut;", "return exit_status::programEnded;",
      "a script that ran out ends with 0 under --require-end"),
    F("snapshot/snapshot_tool.cpp", "            if (!requireEnd) return exit_status::programEnded;\n", "",
      "a picture taken at a key wait ends with 3"),
    F("snapshot/tool_options.cpp", "    tool.requireEnd = cli::wasGiven(given, \"require-end\");\n", "",
      "--require-end ignored"),
    F("app/command_line.cpp", "        \"  F9           salva come GIF animata gli schermi della sessione fin qui\\n\"\n", "",
      "the help without F9"),
    F("snapshot/snapshot_tool.cpp", "return exit_status::illegalCall;", "return exit_status::usageOrOutputError;",
      "an illegal call ends with 2", equivalent="no key script makes the program call the display services wrongly"),
    F("snapshot/snapshot_tool.cpp", "using imagefile::checkWritableFolder;", "void checkWritableFolder(const std::filesystem::path&) {}",
      "an unwritable folder found only at the first picture"),
    F("snapshot/saved_screens.cpp", "if (options.scale) return display::scaledImage", "if (false) return display::scaledImage",
      "--scale ignored"),
    F("snapshot/snapshot_tool.cpp", "        out.flush();\n        checkWritten(out);\n", "",
      "a failed last flush of standard output is success"),
    F("snapshot/saved_screens.cpp", "\"%03zu\"", "\"%02zu\"", "two-digit file numbers"),
    # --- the shared command-line reader ---
    F("src/cli/options_reader.cpp", "arg.size() < 2 || arg[0] != '-'", "arg.size() < 1 || arg[0] != '-'",
      "a lone - read as an option"),
    F("src/cli/options_reader.cpp", "        if (arg == \"--\") {\n            optionsEnded = true;\n            continue;\n        }\n",
      "", "-- does not end the options"),
    F("src/cli/options_reader.cpp", "if (!name.empty() && option.name.starts_with(name))",
      "if (option.name.starts_with(name))", "--=x read as an ambiguous option"),
    F("src/cli/options_reader.cpp", "if (arg == \"-h\" && helpOption(table) != nullptr)", "if (arg == \"-h\")",
      "-h taken in a table without help", equivalent="both tools' tables have --help"),
    F("src/cli/options_reader.cpp", "if (option.name == name) return option;", "",
      "an exact name that begins another ambiguous"),
    F("src/cli/options_reader.cpp", "if (i + 1 == args.size()) throw", "if (i + 2 == args.size()) throw",
      "a value given last refused"),
    F("src/cli/options_reader.cpp", "return {GivenOption{option->name, std::move(value)}};",
      "{ given.push_back({option->name, std::move(value)}); continue; }", "--help followed by a mistake is the mistake"),
    F("src/cli/options_reader.cpp", "(static_cast<unsigned char>(c) & 0xC0) != 0x80;", "1;",
      "help wraps by bytes, not characters"),
    F("src/cli/options_reader.cpp", "column + 1 + columns(word) > width", "column + 1 + columns(word) >= width",
      "help wraps a line that fits exactly"),
    F("src/cli/options_reader.cpp", "line.size() + 1 < helpColumn ?", "line.size() < helpColumn ?",
      "a long option name runs into its help"),
    # --- the shared key source ---
    F("src/cli/key_source.cpp", "fault == std::errc::bad_file_descriptor ? \"è chiuso\"",
      "fault == std::errc::bad_file_descriptor ? \"è una cartella\"", "a closed standard input named wrong"),
    F("src/cli/key_source.cpp", "if (S_ISDIR(status.st_mode)) return", "if (false) return",
      "a folder as standard input read"),
    F("src/cli/key_source.cpp", "if (file->empty()) throw UsageError(", "if (false) throw UsageError(",
      "an empty keys file name read as a file"),
    F("src/session/key_tape.cpp", "if (in.bad()) throw std::system_error(errno ? errno : EIO, std::generic_category());",
      "if (in.bad()) break;", "a keys file failing half-way read as if it ended"),
    F("src/session/key_tape.cpp", "errno ? errno : EIO", "EIO", "a read error's reason lost"),
    F("src/session/key_tape.cpp", "constexpr std::string_view wordSeparators = \" \\t\\r\\n\";",
      "constexpr std::string_view wordSeparators = \" \\n\";", "a word cut at a tab between blocks"),
    F("src/session/key_tape.cpp", "keyText.size() > 255", "keyText.size() >= 255", "a 255-byte key text refused",
      equivalent="no key text of a script is longer than 2 bytes"),
    # --- key labels and shown words ---
    F("src/keyscript/key_script.cpp", "if (!label.empty()) label += '-';", "", "a two-byte label without its dash"),
    F("src/keyscript/key_script.cpp", "return label.empty() ? \"none\" : label;", "return label;", "an empty key's label"),
    F("src/keyscript/key_script.cpp", "cut + sequenceLength(word[cut]) <= limit)", "cut < limit)",
      "a cut word shown with half a character"),
    F("src/keyscript/key_script.cpp", "return byte >= 0xF0 && byte < 0xF8 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;",
      "return byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;", "a cut word shown with part of a four-byte character"),
    F("src/keyscript/key_script.cpp", "            line += script[at] == '\\n';\n", "", "a bad word's line not counted"),
    F("src/keyscript/key_script.cpp", "if (end == script.size() && endsInsideWord) throw", "if (false) throw",
      "a word cut by a read block shown as whole"),
    F("src/session/key_tape.cpp", "            line += static_cast<std::size_t>(std::count(whole.begin(), whole.end(), '\\n'));\n",
      "", "a bad word's line counted from its read block"),
    F("src/session/key_tape.cpp", "appendScript(tape, pending, line, carriesOnWord(in.peek()));",
      "appendScript(tape, pending, line);", "a word cut by a read block not marked cut"),
    F("src/cli/key_source.cpp", "throw KeysError(place + \":\" + std::to_string(error.line()) + \": \" + std::string(error.reason()));",
      "throw KeysError(place + \": \" + std::string(error.reason()));", "a keys file's bad word without its line"),
    F("src/cli/options_reader.cpp", "constexpr std::size_t helpWidth = 79;", "constexpr std::size_t helpWidth = 80;",
      "help lines of 80 columns"),
    F("src/keyscript/key_script.cpp", "if (!c || c->length != word.size() || c->code < 0x80)",
      "if (!c || c->code < 0x80)", "a character followed by more taken as one key"),
    # --- messages ---
    F("src/messages/printable.cpp", "return code == 0x061C || code == 0x200E ||", "return code == 0x061C ||",
      "left-to-right mark left raw"),
    F("src/messages/printable.cpp", "(code >= 0x202A && code <= 0x202E)", "(code > 0x202A && code <= 0x202E)",
      "left-to-right embedding left raw"),
    F("src/messages/system_reason.cpp", "            case EACCES:\n            case EPERM: return \"permesso negato\";",
      "            case EACCES: return \"permesso negato\";", "EPERM by its name"),
    F("src/messages/system_reason.cpp", "case ENOTDIR: return \"non è una cartella\";", "case ENOTDIR: return \"è una cartella\";",
      "ENOTDIR named as EISDIR"),
    F("src/messages/system_reason.cpp", "case EROFS: return \"file system in sola lettura\";", "",
      "EROFS by its name only"),
    F("src/messages/system_reason.cpp", "case EDQUOT: return \"quota del disco superata\";",
      "case EDQUOT: return \"spazio esaurito sul dispositivo\";", "EDQUOT named as ENOSPC"),
    F("src/messages/system_reason.cpp", "            case EMFILE:\n            case ENFILE:", "            case EMFILE:",
      "ENFILE by its name only"),
    F("src/messages/system_reason.cpp", "case ENOENT: return \"file o cartella inesistente\";", "",
      "ENOENT by its name only"),
    F("src/messages/system_reason.cpp", "case EINTR: return \"interrotto da un segnale\";", "", "EINTR by its name only"),
    F("src/messages/system_reason.cpp", "case EFBIG: return \"file troppo grande\";", "", "EFBIG by its name only"),
    F("src/messages/system_reason.cpp", "if (const char* name = strerrorname_np(error.value()))",
      "if (const char* name = nullptr)", "other codes by number only"),
    # --- writing files ---
    F("src/imagefile/atomic_file.cpp", "O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666", "O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644",
      "files ignore a umask that allows more"),
    F("src/imagefile/atomic_file.cpp", "O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666", "O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600",
      "files readable by their owner only"),
    F("src/imagefile/atomic_file.cpp", "O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666", "O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600",
      "files named from the start readable by their owner only"),
    F("src/imagefile/atomic_file.cpp", "if (std::fflush(file_) != 0 || std::ferror(file_)) throw", "if (std::fflush(file_) != 0) throw",
      "a short earlier write is success"),
    F("src/imagefile/atomic_file.cpp", "if (std::fflush(file_) != 0 || std::ferror(file_)) throw", "if (std::ferror(file_)) throw",
      "a failed flush is success"),
    F("src/imagefile/atomic_file.cpp", "if (!write(file_)) throw systemError(errno);", "write(file_);",
      "a failed write is success"),
    F("src/imagefile/atomic_file.cpp", "        if (named_) ::unlink(temporary_.c_str());\n", "",
      "a failed write leaves its temporary file"),
    F("src/imagefile/atomic_file.cpp", "return std::system_error(code ? code : EIO, std::generic_category());",
      "return std::system_error(EIO, std::generic_category());", "every write error named as EIO"),
    F("src/imagefile/png_file.cpp", "image.width < 1 || image.height < 1 ||", "", "an empty picture written"),
    # --- UTF-8 as the hosts read it ---
    F("src/display/utf8.cpp", "if ((byte(i) & 0xC0) != 0x80) return std::nullopt;", "",
      "a sequence with a byte that does not continue it"),
    F("src/display/utf8.cpp", "if ((byte(i) & 0xC0) != 0x80) return std::nullopt;", "if (byte(i) < 0x80) return std::nullopt;",
      "a lead byte taken as a continuation"),
    # --- filesystems without unnamed files, signals during a write ---
    F("src/imagefile/atomic_file.cpp", "if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) throw",
      "if (errno != EISDIR && errno != EINVAL) throw", "a filesystem without unnamed files (EOPNOTSUPP) refused"),
    F("src/imagefile/atomic_file.cpp", "errno != EISDIR && errno != EINVAL) throw", "errno != EISDIR) throw",
      "a filesystem refusing unnamed files with EINVAL refused"),
    F("src/imagefile/atomic_file.cpp", "for (const int signal : {SIGHUP, SIGINT, SIGTERM}) sigaddset",
      "for (const int signal : {SIGINT, SIGTERM}) sigaddset", "a hang-up during a write not held"),
    F("src/imagefile/atomic_file.cpp", "pthread_sigmask(SIG_SETMASK, &previous_, nullptr);",
      "pthread_sigmask(SIG_UNBLOCK, &previous_, nullptr);", "signals held during a write never let go"),
    # --- --delay, labels, the window's keys under X, F9's scale ---
    F("snapshot/tool_options.cpp", "return (value + 5) / 10;", "return value / 10;", "--delay truncated to hundredths"),
    F("snapshot/tool_options.cpp", "return (value + 5) / 10;", "return (value + 4) / 10;", "--delay's halves rounded down"),
    F("src/keyscript/key_script.cpp", "(c >= 'A' && c <= 'Z')", "(c >= 'A' && c <= 'Y')", "Z labelled by its code"),
    F("app/window_x11.cpp", "const bool enter = key == XK_Return || key == XK_KP_Enter;", "const bool enter = key == XK_Return;",
      "Alt with the keypad's Enter not the chord under X"),
    F("app/window_x11.cpp", "(x.xkey.state & Mod1Mask) == 0", "(x.xkey.state & ControlMask) == 0",
      "Ctrl, not Alt, with Enter under X"),
    F("app/save_keys.cpp", "        saveSessionGif(wholeScale(pictureHeight));", "        saveSessionGif(1);",
      "F9's GIF at scale 1 in a window of 960 rows or more"),
]

# The page's server and the C++ host the page runs.
WEB_FAULTS: list[Fault] = [
    # --- serve.py: nothing from outside the folder ---
    F("web/serve.py", "return path.startswith(folder + os.sep)", "return path.startswith(folder)",
      "a sibling folder whose name begins with the site's is served"),
    F("web/serve.py", "        if inside(folder, gz_file):\n", "        if True:\n", "a .gz outside the folder is sent"),
    F("web/serve.py", "opened = open_regular(file) if inside(folder, file) and content_type",
      "opened = open_regular(file) if content_type", "a path that climbs out is served"),
    F("web/serve.py", "request.target.partition(\"?\")[0] if", "request.target if",
      "the query is read as part of the path"),
    F("web/serve.py", 'path = request.target.partition("?")[0] if request.target.startswith("/") else urlsplit(request.target).path',
      "path = urlsplit(request.target).path", "//name read as a host", equivalent="a host read from the path only "
      "shortens the path, which stays inside the folder"),
    # --- names that are no page ---
    F("web/serve.py", "errno.ENOENT, errno.ENOTDIR, errno.ELOOP, errno.ENAMETOOLONG}",
      "errno.ENOENT, errno.ENOTDIR, errno.ENAMETOOLONG}", "a link that loops is a 500"),
    F("web/serve.py", "errno.ENOENT, errno.ENOTDIR, errno.ELOOP, errno.ENAMETOOLONG}",
      "errno.ENOENT, errno.ENOTDIR, errno.ELOOP}", "an over-long name is a 500"),
    F("web/serve.py", "errno.ENOENT, errno.ENOTDIR, errno.ELOOP, errno.ENAMETOOLONG}",
      "errno.ENOENT, errno.ELOOP, errno.ENAMETOOLONG}", "a file taken for a folder is a 500"),
    F("web/serve.py", "    if not stat.S_ISREG(status.st_mode):\n        os.close(fd)", "    if stat.S_ISFIFO(status.st_mode):\n        os.close(fd)",
      "a folder named like a page is a 500"),
    F("web/serve.py", "    if \"\\0\" in name:\n", "    if False:\n", "a NUL in the path is a 500"),
    F("web/serve.py", "    except PermissionError:\n        return error_answer(403)\n", "",
      "an unreadable file is a 500", equivalent="the tests run as root here, who reads every file"),
    # --- requests ---
    F("web/serve.py", "if len(words) != 3 or not all(words):", "if len(words) < 3:", "four words taken"),
    F("web/serve.py", "if len(words) != 3 or not all(words):", "if len(words) != 3:", "a double space taken"),
    F("web/serve.py", "    if version not in VERSIONS:\n", "    if not version.startswith(\"HTTP/\"):\n",
      "HTTP/9.9 taken"),
    F("web/serve.py", "    if not set(method) <= TOKEN_CHARACTERS:\n", "    if not method:\n", "a method that is no token taken"),
    F("web/serve.py", "    if not (target.startswith(\"/\") or", "    if not (True or", "a target without its slash taken"),
    F("web/serve.py", "    if any(ord(c) < 0x21 or ord(c) > 0x7E for c in target):", "    if any(ord(c) < 0x20 for c in target):",
      "a target with DEL taken"),
    F("web/serve.py", "    if not colon or not name or not set(name) <= TOKEN_CHARACTERS:", "    if not colon:",
      "a header with a bad name taken"),
    F("web/serve.py", "    if \"transfer-encoding\" in headers:\n", "    if False:\n", "a chunked body read as requests"),
    F("web/serve.py", "    if int(length):\n        await reader.readexactly(int(length))\n", "",
      "a request's body read as the next request"),
    F("web/serve.py", "if not length.isdigit() or int(length) > BODY_LIMIT:", "if not length.isdigit():",
      "a huge body waited for"),
    F("web/serve.py", "    if request.method not in METHODS:\n", "    if False:\n", "POST answered as GET"),
    F("web/serve.py", "CLOSING_ERRORS = {400, 413, 414, 431, 500, 501}", "CLOSING_ERRORS = {413, 414, 431, 500, 501}",
      "the connection goes on after a malformed request"),
    F("web/serve.py", "        raise BadRequest(too_long, None)\n    if len(line) > room:", "        raise BadRequest(400, None)\n    if len(line) > room:",
      "an over-long request line is a plain 400"),
    F("web/serve.py", "        if room < 0:\n            raise BadRequest(431, None)\n", "",
      "headers without end are read", equivalent="the line's own check stops them one line later"),
    F("web/serve.py", "        return \"keep-alive\" in tokens if self.version == \"HTTP/1.0\" else \"close\" not in tokens",
      "        return \"close\" not in tokens", "HTTP/1.0 kept alive"),
    F("web/serve.py", "answer.close = answer.close or not request.keeps_alive()", "answer.close = answer.close",
      "Connection: close ignored"),
    F("web/serve.py", "if self.close:\n            lines.append(\"Connection: close\")", "if False:\n            lines.append(\"Connection: close\")",
      "the last answer does not say it closes"),
    # --- answers ---
    F("web/serve.py", "str(len(body) if request.method == \"GET\" else body_status.st_size)", "str(len(body))",
      "HEAD says an empty body"),
    F("web/serve.py", "with_body = request.method != \"HEAD\"", "with_body = True", "HEAD sends the body"),
    F("web/serve.py", "return \"*\" in tags or tag in tags", "return tag in tags", "If-None-Match: * not honoured"),
    F("web/serve.py", "return modified_s <= since", "return modified_s < since", "a copy of the same second sent again"),
    F("web/serve.py", "compressed[1].st_mtime < plain_status.st_mtime", "compressed[1].st_mtime < 0",
      "a .gz older than its file sent"),
    F("web/serve.py", "return weights.get(\"gzip\", weights.get(\"x-gzip\", weights.get(\"*\", 0.0))) > 0",
      "return weights.get(\"gzip\", weights.get(\"x-gzip\", weights.get(\"*\", 0.0))) >= 0", "gzip;q=0 gets gzip"),
    F("web/serve.py", "                headers.append((\"Vary\", \"Accept-Encoding\"))\n", "", "no Vary"),
    F("web/serve.py", "            if not file.endswith(os.sep + \"calventirasto.html\"):\n", "            if True:\n",
      "the single-file build sent with the strict policy"),
    F("web/serve.py", "\".wasm\": \"application/wasm\",", "\".wasm\": \"application/octet-stream\",",
      "WebAssembly sent without its type"),
    # --- under load ---
    F("web/serve.py", "                    async with asyncio.timeout(IDLE_TIMEOUT_S):\n                        request = await read_request(reader)",
      "                    if True:\n                        request = await read_request(reader)", "an idle connection kept for ever"),
    F("web/serve.py", "backlog=LISTEN_QUEUE,", "", "the listen queue of asyncio's default"),
    F("web/serve.py", "    raise_open_file_limit()\n", "", "descriptors capped at the soft limit"),
    # --- the page's C++ host ---
    F("web/web_main.cpp", "if (!script.empty()) host.queueScript(script);\n        script.clear();",
      "if (!script.empty()) host.queueScript(script);", "Ricomincia replays the link's keys"),
    F("web/web_main.cpp", "state.namesFlag > 0, static_cast<int>(state.azimuthDeg)", "state.namesFlag != 0, static_cast<int>(state.azimuthDeg)",
      "names always said to be shown"),
    F("web/web_main.cpp", "static_cast<int>(state.azimuthDeg),\n                     static_cast<int>(state.elevationDeg), keyscript",
      "static_cast<int>(state.elevationDeg),\n                     static_cast<int>(state.azimuthDeg), keyscript", "the angles said swapped"),
    F("web/web_main.cpp", "text += static_cast<char>(0x80 | (c & 0x3F));\n    } else {", "text += static_cast<char>(0x80 | (c & 0x1F));\n    } else {",
      "accented letters said wrong"),
    F("web/web_main.cpp", "if (text != shownText_) showText(text.c_str());", "if (shownText_.empty()) showText(text.c_str());",
      "the text said only once"),
    F("web/web_main.cpp", "        reportLinkError(error.what());\n", "", "a bad link refused silently"),
    F("web/web_main.cpp", "if (emscripten_get_now() - sliceStartMs_ > sliceMs) {", "if (false) {",
      "a link's keys replayed in one task"),
    F("web/web_main.cpp", "    if (shownChangeCount_ == screen_.changeCount()) return;\n", "",
      "every wait draws the canvas again"),
    F("web/web_main.cpp", "(code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z')",
      "(code >= 'a' && code <= 'z')", "rows of capitals and digits not said"),
]

FAULTS = CORE_FAULTS + HOST_FAULTS


def run(command: list[str], cwd: Path, timeout: int | None = None) -> subprocess.CompletedProcess:
    return subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          timeout=timeout)


def mirror(work: Path) -> Path:
    tree = work / "tree"
    anywhere = shutil.ignore_patterns(".git", "node_modules", "__pycache__")

    # Build folders are left out at the top only: web/build.sh is a source.
    def ignore(folder: str, names: list[str]) -> set[str]:
        left_out = set(anywhere(folder, names))
        if Path(folder) == ROOT:
            left_out |= {name for name in names if name.startswith("build")}
        return left_out

    if tree.exists():
        shutil.rmtree(tree)
    # Copied with new times, so that the scratch build never keeps objects of a fault that an
    # interrupted run left planted.
    shutil.copytree(ROOT, tree, ignore=ignore, symlinks=True, copy_function=shutil.copy)
    return tree


def build(tree: Path, build_dir: Path, jobs: int) -> bool:
    result = run(["cmake", "--build", str(build_dir), "-j", str(jobs)], tree)
    return result.returncode == 0


def tests_pass(tree: Path, build_dir: Path, jobs: int, window: bool) -> bool:
    # Each run its own temporary folder, as two suites side by side need.
    env = dict(os.environ, TMPDIR=str(build_dir / "tmp"))
    (build_dir / "tmp").mkdir(exist_ok=True)
    commands = [["ctest", "--test-dir", str(build_dir), "-j", str(jobs), "--timeout", "120", "--stop-on-failure"]]
    if window:
        commands.append(["/usr/bin/python3", str(tree / E2E), str(build_dir / "app/calventirasto"),
                         str(build_dir / "snapshot/calventirasto-snapshot"),
                         str(build_dir / "tools/iconfiles/hicolor")])
    for command in commands:
        try:
            result = subprocess.run(command, cwd=build_dir, env=env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL, timeout=900)
        except subprocess.TimeoutExpired:
            return False  # a hang is caught too
        if result.returncode != 0:
            return False
    return True


def web_build(tree: Path, jobs: int) -> bool:
    """The page in tree/build-web/site, and the snapshot tool its suite compares with."""
    env = dict(os.environ, JOBS=str(jobs))
    for command in ([str(tree / "web/build.sh")],
                    ["cmake", "--build", str(tree / "build-web/host"), "--target", "calventirasto-snapshot", "-j", str(jobs)]):
        try:
            if subprocess.run(command, cwd=tree, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=1800).returncode != 0:
                return False
        except subprocess.TimeoutExpired:
            return False
    return True


def web_tests_pass(tree: Path) -> bool:
    """serve.py's own test, then the page's test files one at a time, the server's first; stops
    at the first that fails."""
    env = dict(os.environ, CALVENTIRASTO_SITE=str(tree / "build-web/site"),
               CALVENTIRASTO_SNAPSHOT=str(tree / "build-web/host/snapshot/calventirasto-snapshot"))
    page_tests = sorted((tree / "web/tests").glob("*.test.js"), key=lambda p: (p.name != "serving.test.js", p.name))
    commands = [["/usr/bin/python3", str(tree / "tests/serve_test.py")]]
    commands += [["node", "--test", "--test-concurrency=1", str(test)] for test in page_tests]
    for command in commands:
        try:
            result = subprocess.run(command, cwd=tree / "web/tests", env=env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL, timeout=900)
        except subprocess.TimeoutExpired:
            return False
        if result.returncode != 0:
            return False
    return True


def misfitting(faults: list[Fault]) -> list[str]:
    """What is wrong with each fault that no longer fits the code: a file that is gone, a text
    that occurs other than once, or a fault that changes nothing."""
    misfits = []
    seen: set[tuple[str, str, str]] = set()
    for fault in faults:
        path = ROOT / fault.path
        if not path.is_file():
            misfits.append(f"{fault.path}: no such file, for '{fault.what}'")
            continue
        occurrences = len(places(fault, path.read_text()))
        if occurrences != 1:
            misfits.append(f"{fault.path}: the text of '{fault.what}' occurs {occurrences} times, not once")
        if fault.old == fault.new:
            misfits.append(f"{fault.path}: '{fault.what}' changes nothing")
        if (fault.path, fault.old, fault.new) in seen:
            misfits.append(f"{fault.path}: '{fault.what}' is planted twice")
        seen.add((fault.path, fault.old, fault.new))
    return misfits


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--only", action="append", help="run only the faults whose file or note contains this text"
                        " (given again: any of the texts)")
    parser.add_argument("--hosts", action="store_true", help="only the hosts' faults")
    parser.add_argument("--window", action="store_true", help="run the window's faults through tests/e2e too")
    parser.add_argument("--web", action="store_true", help="only the page's server and host, through their suites")
    parser.add_argument("--list", action="store_true", help="list the faults and stop")
    parser.add_argument("--check", action="store_true",
                        help="check that each fault's text occurs once in its file and changes it, then stop")
    parser.add_argument("--work", default=str(ROOT / "build-mutate"), help="scratch folder (default build-mutate)")
    parser.add_argument("-j", "--jobs", type=int, default=8)
    args = parser.parse_args()

    faults = [f for f in (WEB_FAULTS if args.web else HOST_FAULTS if args.hosts else FAULTS)
              if not args.only or any(text in f.path or text in f.what for text in args.only)]
    if args.list:
        for n, f in enumerate(faults, 1):
            print(f"{n:3} {f.path}: {f.what}" + (" (equivalent)" if f.equivalent else ""))
        return 0

    misfits = misfitting(faults)
    for misfit in misfits:
        print(misfit)
    if args.check:
        print(f"{len(faults) - len(misfits)} of {len(faults)} faults fit the code")
    if misfits:
        return 2
    if args.check:
        return 0

    work = Path(args.work).resolve()
    work.mkdir(parents=True, exist_ok=True)
    tree = mirror(work)
    build_dir = work / "build"
    if args.web:
        # The page's test packages as web/test.sh installed them in the working tree.
        modules = ROOT / "web/tests/node_modules"
        if not modules.is_dir():
            print("web/tests/node_modules is missing: run web/test.sh once first")
            return 2
        (tree / "web/tests/node_modules").symlink_to(modules)
        rebuild = lambda fault: not fault.path.endswith(".py") and web_build(tree, args.jobs)
        suite_passes = lambda fault: web_tests_pass(tree)
        if not web_build(tree, args.jobs) or not web_tests_pass(tree):
            print("the unchanged page does not build or pass its tests; nothing planted")
            return 2
    else:
        configure = run(["cmake", "-S", str(tree), "-B", str(build_dir), "-G", "Ninja", "-DBUILD_TESTING=ON",
                         "-DCMAKE_BUILD_TYPE=RelWithDebInfo"], tree)
        if configure.returncode != 0:
            print(configure.stdout)
            return 2
        rebuild = lambda fault: build(tree, build_dir, args.jobs)
        suite_passes = lambda fault: tests_pass(tree, build_dir, args.jobs, args.window and fault.path.startswith("app/"))
        if not build(tree, build_dir, args.jobs) or not tests_pass(tree, build_dir, args.jobs, args.window):
            print("the unchanged tree does not build or pass its tests; nothing planted")
            return 2

    lines: list[str] = []
    caught = survived = 0
    equivalent_caught: list[Fault] = []
    survivors: list[Fault] = []
    started = time.monotonic()
    for n, fault in enumerate(faults, 1):
        path = tree / fault.path
        original = path.read_text()
        if len(places(fault, original)) != 1:
            print(f"fault {n} ({fault.what}): its text occurs {len(places(fault, original))} times in {fault.path}")
            return 2
        path.write_text(planted(fault, original))
        try:
            if not fault.path.endswith(".py") and not rebuild(fault):
                verdict = "does not build"
            elif suite_passes(fault):
                verdict = "survived"
            else:
                verdict = "caught"
        finally:
            path.write_text(original)
        if fault.equivalent:
            if verdict == "caught":
                equivalent_caught.append(fault)
            verdict += " (equivalent: " + fault.equivalent + ")"
        elif verdict == "caught":
            caught += 1
        elif verdict == "survived":
            survived += 1
            survivors.append(fault)
        line = f"{n:3} {verdict:10.10} {fault.path}: {fault.what}"
        if fault.equivalent:
            line = f"{n:3} {verdict} {fault.path}: {fault.what}"
        print(line, flush=True)
        lines.append(line)
    if args.web:
        web_build(tree, args.jobs)
    else:
        build(tree, build_dir, args.jobs)  # leave the scratch build unchanged for the next run

    behavioural = sum(1 for f in faults if not f.equivalent)
    summary = [f"caught {caught} of {behavioural} faults that change behaviour "
               f"({len(faults) - behavioural} listed as equivalent) in {time.monotonic() - started:.0f} s"]
    summary += [f"survived: {f.path}: {f.what}" for f in survivors]
    summary += [f"marked equivalent but caught: {f.path}: {f.what}" for f in equivalent_caught]
    print("\n".join(summary))
    (work / "results.txt").write_text("\n".join(lines + summary) + "\n")
    return 1 if survivors else 0


if __name__ == "__main__":
    sys.exit(main())
