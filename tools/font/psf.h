#pragma once
// Reads a PC Screen Font file (version 1 or 2) that has a Unicode table.

#include <cstdint>
#include <map>
#include <vector>

#include "glyph.h"

namespace font_tool {

struct PsfFont {
    std::vector<Glyph> glyphs;
    // The glyph each single code point is listed for; sequences of code points are ignored.
    std::map<char32_t, std::size_t> glyphIndexOf;
};

// Throws std::runtime_error naming the fault unless the bytes hold an 8x14 font with a
// Unicode table.
PsfFont parsePsf(const std::vector<std::uint8_t>& bytes);

}  // namespace font_tool
