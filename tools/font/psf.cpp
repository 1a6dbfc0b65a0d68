/*
 * Turns the bytes of a console font into row bitmaps and a map from code point to glyph index. The
 * magic number picks the version; that version's parser checks the header, copies the bitmaps,
 * then walks the Unicode table that starts right behind them. Glyphs are loaded before the table
 * because their number bounds the table walk. Any header that doesn't fit ends in
 * std::runtime_error.
 */
#include "psf.h"

#include <stdexcept>
#include <string>

namespace font_tool {
namespace {

// Does no bounds check: callers make sure that at + 3 is inside the bytes. The top byte is widened
// first, as shifting it by 24 as an int could reach the sign bit.
std::uint32_t readLe32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

void requireSize(const std::vector<std::uint8_t>& bytes, std::size_t size, const char* what) {
    if (bytes.size() < size) throw std::runtime_error(std::string("font file too short for its ") + what);
}

void requireShape(std::uint32_t width, std::uint32_t height) {
    if (width != glyphColumns || height != glyphRows)
        throw std::runtime_error("font is " + std::to_string(width) + "x" + std::to_string(height) + ", not 8x14");
}

std::vector<Glyph> readGlyphs(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t count,
                              std::size_t bytesPerGlyph) {
    // Checked before the vector is allocated, so a count the file can't back up throws here. 256
    // glyphs of 14 bytes after a 4-byte header need 3588 bytes.
    requireSize(bytes, at + count * bytesPerGlyph, "glyphs");
    std::vector<Glyph> glyphs(count);
    for (std::size_t g = 0; g < count; ++g)
        for (int row = 0; row < glyphRows; ++row) glyphs[g][row] = bytes[at + g * bytesPerGlyph + row];
    return glyphs;
}

void addMapping(PsfFont& font, char32_t codePoint, std::size_t glyph) {
    font.glyphIndexOf.emplace(codePoint, glyph);  // the first listing wins
}

// Version 1 table: per glyph, 16-bit little-endian code points; 0xFFFE starts the sequences,
// 0xFFFF ends the glyph's entry.
void readTable1(const std::vector<std::uint8_t>& bytes, std::size_t at, PsfFont& font) {
    std::size_t glyph = 0;
    bool inSequences = false;
    // A table that breaks off early just ends the walk: a lone last byte is ignored, and glyphs
    // without an entry stay unmapped.
    for (; at + 1 < bytes.size() && glyph < font.glyphs.size(); at += 2) {
        const char32_t value = bytes[at] | bytes[at + 1] << 8;
        if (value == 0xFFFF) {
            ++glyph;
            inSequences = false;
        } else if (value == 0xFFFE) {
            inSequences = true;
        } else if (!inSequences) {
            addMapping(font, value, glyph);
        }
    }
}

// Version 2 table: per glyph, UTF-8 code points; 0xFE starts the sequences, 0xFF ends the entry.
void readTable2(const std::vector<std::uint8_t>& bytes, std::size_t at, PsfFont& font) {
    std::size_t glyph = 0;
    bool inSequences = false;
    while (at < bytes.size() && glyph < font.glyphs.size()) {
        const std::uint8_t lead = bytes[at];
        if (lead == 0xFF) {
            ++glyph;
            inSequences = false;
            ++at;
            continue;
        }
        if (lead == 0xFE) {
            inSequences = true;
            ++at;
            continue;
        }
        // 0 marks a continuation byte (0x80 to 0xBF), which can't start a character. The 0xFE and
        // 0xFF markers must be handled above, or they would count as four-byte leads here.
        const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || at + length > bytes.size()) throw std::runtime_error("bad UTF-8 in the Unicode table");
        // The mask strips the length bits from the lead. E2 96 88 has length 3 and mask 0x0F: 0x2,
        // then 0x96, then 0x2588.
        char32_t value = length == 1 ? lead : lead & (0x7F >> length);
        for (int i = 1; i < length; ++i) value = value << 6 | (bytes[at + i] & 0x3F);
        if (!inSequences) addMapping(font, value, glyph);
        at += length;
    }
}

PsfFont parseVersion1(const std::vector<std::uint8_t>& bytes) {
    requireSize(bytes, 4, "header");
    const std::uint8_t mode = bytes[2];
    // This version stores no width, it is always 8; byte 3 is both the height and the bytes per
    // glyph.
    requireShape(8, bytes[3]);
    if (!(mode & 0x02)) throw std::runtime_error("font has no Unicode table");
    PsfFont font;
    const std::size_t count = (mode & 0x01) ? 512 : 256;
    font.glyphs = readGlyphs(bytes, 4, count, bytes[3]);
    readTable1(bytes, 4 + count * bytes[3], font);
    return font;
}

PsfFont parseVersion2(const std::vector<std::uint8_t>& bytes) {
    requireSize(bytes, 32, "header");
    // Glyphs start where the header says it ends, so a header longer than the 32 bytes read here
    // is skipped whole.
    const std::uint32_t headerSize = readLe32(bytes, 8);
    const std::uint32_t flags = readLe32(bytes, 12);
    const std::uint32_t count = readLe32(bytes, 16);
    const std::uint32_t bytesPerGlyph = readLe32(bytes, 20);
    requireShape(readLe32(bytes, 28), readLe32(bytes, 24));
    if (!(flags & 0x01)) throw std::runtime_error("font has no Unicode table");
    if (bytesPerGlyph != glyphRows) throw std::runtime_error("unexpected glyph size");
    PsfFont font;
    font.glyphs = readGlyphs(bytes, headerSize, count, bytesPerGlyph);
    readTable2(bytes, headerSize + std::size_t{count} * bytesPerGlyph, font);
    return font;
}

}  // namespace

PsfFont parsePsf(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() >= 2 && bytes[0] == 0x36 && bytes[1] == 0x04) return parseVersion1(bytes);
    if (bytes.size() >= 4 && readLe32(bytes, 0) == 0x864AB572) return parseVersion2(bytes);
    throw std::runtime_error("not a PSF font (bad magic number)");
}

}  // namespace font_tool
