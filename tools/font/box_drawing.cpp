#include <algorithm>

#include "drawn_glyphs.h"

namespace font_tool {
namespace {

// Arm kinds: none, single line, double line.
enum Arm { none = 0, one = 1, two = 2 };
enum Side { up = 0, down = 1, left = 2, right = 3 };

struct BoxPiece {
    char32_t codePoint;
    Arm arms[4];  // indexed by Side
};

// Every box piece of code page 437.
constexpr BoxPiece pieces[] = {
    {0x2500, {none, none, one, one}}, {0x2502, {one, one, none, none}}, {0x250C, {none, one, none, one}},
    {0x2510, {none, one, one, none}}, {0x2514, {one, none, none, one}}, {0x2518, {one, none, one, none}},
    {0x251C, {one, one, none, one}},  {0x2524, {one, one, one, none}},  {0x252C, {none, one, one, one}},
    {0x2534, {one, none, one, one}},  {0x253C, {one, one, one, one}},   {0x2550, {none, none, two, two}},
    {0x2551, {two, two, none, none}}, {0x2552, {none, one, none, two}}, {0x2553, {none, two, none, one}},
    {0x2554, {none, two, none, two}}, {0x2555, {none, one, two, none}}, {0x2556, {none, two, one, none}},
    {0x2557, {none, two, two, none}}, {0x2558, {one, none, none, two}}, {0x2559, {two, none, none, one}},
    {0x255A, {two, none, none, two}}, {0x255B, {one, none, two, none}}, {0x255C, {two, none, one, none}},
    {0x255D, {two, none, two, none}}, {0x255E, {one, one, none, two}},  {0x255F, {two, two, none, one}},
    {0x2560, {two, two, none, two}},  {0x2561, {one, one, two, none}},  {0x2562, {two, two, one, none}},
    {0x2563, {two, two, two, none}},  {0x2564, {none, one, two, two}},  {0x2565, {none, two, one, one}},
    {0x2566, {none, two, two, two}},  {0x2567, {one, none, two, two}},  {0x2568, {two, none, one, one}},
    {0x2569, {two, none, two, two}},  {0x256A, {one, one, two, two}},   {0x256B, {two, two, one, one}},
    {0x256C, {two, two, two, two}},
};

// Where the font's own single lines run; a double line takes the rows or columns either side.
constexpr int centreX = 3;
constexpr int centreY = 6;

// How far a line of an arm reaches, in steps from the centre: +1 stops one short of it (at
// the nearer line of a double crossing), 0 at it, -1 one past it (to the farther line).
// `offset` is the line's place across the arm: 0 for a single line, -1 or +1 for the two
// lines of a double one, -1 being on the up or left side.
int reach(const Arm (&arms)[4], Side arm, int offset) {
    const bool vertical = arm == up || arm == down;
    const Arm before = arms[vertical ? left : up];
    const Arm after = arms[vertical ? right : down];
    const Arm opposite = arms[arm ^ 1];
    if (offset == 0) {
        // A single line runs through a crossing of its own kind or of a single line; at a
        // double one it joins both of its lines: the nearer if that double line goes on
        // across it (a tee), else the farther, so a corner is closed.
        if (std::max(before, after) != two || opposite != none) return 0;
        return before != none && after != none ? 1 : -1;
    }
    const Arm sameSide = offset < 0 ? before : after;
    const Arm otherSide = offset < 0 ? after : before;
    if (sameSide == two) return 1;  // inner corner with that double arm
    if (sameSide == one || opposite != none) return 0;
    return otherSide == two ? -1 : 0;  // outer corner round a double arm
}

void set(Glyph& glyph, int x, int y) { glyph[y] |= static_cast<std::uint8_t>(0x80 >> x); }

void drawArm(Glyph& glyph, const Arm (&arms)[4], Side arm) {
    if (arms[arm] == none) return;
    const int towardsEdge = (arm == up || arm == left) ? -1 : 1;
    const int lines = arms[arm] == one ? 1 : 2;
    for (int line = 0; line < lines; ++line) {
        const int offset = lines == 1 ? 0 : 2 * line - 1;
        const int stop = reach(arms, arm, offset) * towardsEdge;
        if (arm == up || arm == down) {
            const int edge = arm == up ? 0 : glyphRows - 1;
            for (int y = centreY + stop; y != edge + towardsEdge; y += towardsEdge) set(glyph, centreX + offset, y);
        } else {
            const int edge = arm == left ? 0 : glyphColumns - 1;
            for (int x = centreX + stop; x != edge + towardsEdge; x += towardsEdge) set(glyph, x, centreY + offset);
        }
    }
}

}  // namespace

std::optional<Glyph> drawBoxPiece(char32_t codePoint) {
    for (const auto& piece : pieces) {
        if (piece.codePoint != codePoint) continue;
        Glyph glyph{};
        for (Side arm : {up, down, left, right}) drawArm(glyph, piece.arms, arm);
        return glyph;
    }
    return std::nullopt;
}

}  // namespace font_tool
