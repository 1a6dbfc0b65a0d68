#pragma once
// Glyphs the tool draws itself, for CP437 characters that a console font lacks or only
// approximates (for instance double box lines shown as single ones).

#include <functional>
#include <optional>

#include "glyph.h"

namespace font_tool {

// The font's own glyph for a code point, if it has one; some drawings build on it.
using GlyphLookup = std::function<std::optional<Glyph>(char32_t)>;

// Single and double line pieces, drawn from their four arms so that neighbours join.
std::optional<Glyph> drawBoxPiece(char32_t codePoint);

// Full and half blocks and the three shades.
std::optional<Glyph> drawBlock(char32_t codePoint);

// The picture symbols of codes 1-31: hearts, notes, triangles and the like.
std::optional<Glyph> drawSymbol(char32_t codePoint, const GlyphLookup& fontGlyph);

inline std::optional<Glyph> drawGlyph(char32_t codePoint, const GlyphLookup& fontGlyph) {
    if (auto glyph = drawBoxPiece(codePoint)) return glyph;
    if (auto glyph = drawBlock(codePoint)) return glyph;
    return drawSymbol(codePoint, fontGlyph);
}

}  // namespace font_tool
