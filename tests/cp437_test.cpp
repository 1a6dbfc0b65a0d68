// Code page 437: what each byte shows, and the byte a typed character becomes. The expected
// characters are written from their names, not taken from the table.

#include "display/cp437.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

using display::cp437FromUnicode;
using display::cp437ToUnicode;

// One expected pair, checked in both directions. The code is an int, so values above 127 index the
// table without turning negative, and the name serves to label failures.
struct Byte {
    int code;
    char32_t shows;
    const char* name;
};

// Letters of Italian and its neighbours, symbols, shades, box pieces and Greek.
const std::vector<Byte> upperHalf{
    {128, U'\u00C7', "C cedilla"},
    {129, U'\u00FC', "u diaeresis"},
    {130, U'\u00E9', "e acute"},
    {132, U'\u00E4', "a diaeresis"},
    {133, U'\u00E0', "a grave"},
    {134, U'\u00E5', "a ring"},
    {138, U'\u00E8', "e grave"},
    {141, U'\u00EC', "i grave"},
    {144, U'\u00C9', "E acute"},
    {149, U'\u00F2', "o grave"},
    {151, U'\u00F9', "u grave"},
    {155, U'\u00A2', "cent"},
    {156, U'\u00A3', "pound"},
    {157, U'\u00A5', "yen"},
    {158, U'\u20A7', "peseta"},
    {159, U'\u0192', "florin"},
    {164, U'\u00F1', "n tilde"},
    {165, U'\u00D1', "N tilde"},
    {168, U'\u00BF', "inverted ?"},
    {171, U'\u00BD', "one half"},
    {172, U'\u00BC', "one quarter"},
    {173, U'\u00A1', "inverted !"},
    {174, U'\u00AB', "left guillemet"},
    {175, U'\u00BB', "right guillemet"},
    {176, U'\u2591', "light shade"},
    {177, U'\u2592', "medium shade"},
    {178, U'\u2593', "dark shade"},
    {179, U'\u2502', "light vertical"},
    {180, U'\u2524', "light vertical and left"},
    {196, U'\u2500', "light horizontal"},
    {197, U'\u253C', "light cross"},
    {205, U'\u2550', "double horizontal"},
    {206, U'\u256C', "double cross"},
    {219, U'\u2588', "full block"},
    {224, U'\u03B1', "alpha"},
    {225, U'\u00DF', "sharp s"},
    {227, U'\u03C0', "pi"},
    {228, U'\u03A3', "capital sigma"},
    {229, U'\u03C3', "sigma"},
    {230, U'\u00B5', "micro"},
    {234, U'\u03A9', "omega"},
    {236, U'\u221E', "infinity"},
    {240, U'\u2261', "identical to"},
    {241, U'\u00B1', "plus-minus"},
    {242, U'\u2265', "greater or equal"},
    {243, U'\u2264', "less or equal"},
    {246, U'\u00F7', "division"},
    {247, U'\u2248', "almost equal"},
    {248, U'\u00B0', "degree"},
    {249, U'\u2219', "bullet operator"},
    {250, U'\u00B7', "middle dot"},
    {251, U'\u221A', "square root"},
    {252, U'\u207F', "superscript n"},
    {253, U'\u00B2', "superscript two"},
    {254, U'\u25A0', "black square"},
    {255, U'\u00A0', "no-break space"},
};

// Goes both ways: byte 130 must show U+00E9 and U+00E9 must give 130. An empty result is unequal
// to any number, so a character missing from the lookup fails as well.
TEST(CodePage437, UpperHalfBytesShowTheirCharactersAndAreTypedByThem) {
    for (const Byte& b : upperHalf) {
        EXPECT_EQ(cp437ToUnicode[b.code], b.shows) << b.name;
        EXPECT_EQ(cp437FromUnicode(b.shows), b.code) << b.name;
    }
}

// These go one way: byte 27 shows a left arrow, but typing U+2190 gives no byte. Otherwise a typed
// symbol would arrive as a control code such as 13 or 27. Byte 127, the house, lies above the
// blank and follows the same rule.
TEST(CodePage437, SymbolsBelowTheBlankAreShownButNeverTyped) {
    const std::vector<Byte> symbols{{1, U'\u263A', "smiling face"}, {3, U'\u2665', "heart"},
                                    {13, U'\u266A', "note"},        {24, U'\u2191', "up arrow"},
                                    {27, U'\u2190', "left arrow"},  {127, U'\u2302', "house"}};
    for (const Byte& b : symbols) {
        EXPECT_EQ(cp437ToUnicode[b.code], b.shows) << b.name;
        EXPECT_EQ(cp437FromUnicode(b.shows), std::nullopt) << b.name;
    }
    // Byte 0 has no picture; its entry is U+0000 itself.
    EXPECT_EQ(cp437ToUnicode[0], U'\0');
}

TEST(CodePage437, PrintableAsciiIsItselfAndControlCharactersHaveNoByte) {
    for (char32_t c = 0x20; c <= 0x7E; ++c) {
        EXPECT_EQ(cp437ToUnicode[c], c);
        EXPECT_EQ(cp437FromUnicode(c), static_cast<int>(c));
    }
    // Carriage return (13) and escape (27) are among these, so such keys can't get their byte from
    // this lookup.
    for (char32_t c = 0; c < 0x20; ++c) EXPECT_EQ(cp437FromUnicode(c), std::nullopt) << int(c);
    // A mixture of refusals: control characters around the start of the upper half, the section
    // sign, whose place in the code page is below the blank, the euro sign, which has none, and a
    // character beyond 16 bits.
    for (const char32_t c : {U'\u007F', U'\u0080', U'\u009F', U'\u00A7', U'\u20AC', U'\U0001F600'})
        EXPECT_EQ(cp437FromUnicode(c), std::nullopt) << int(c);
}

// Every byte from 128 to 255 is reached by exactly one character: no gap, none listed twice.
TEST(CodePage437, UpperHalfIsCompleteAndOneToOne) {
    // Tries every 16-bit character from 0x80 up and counts how often each byte comes back.
    // Starting there leaves out ASCII.
    std::vector<int> hits(256, 0);
    for (char32_t c = 0x80; c < 0x10000; ++c)
        if (const auto code = cp437FromUnicode(c)) ++hits[*code];
    // A count of 0 would be a gap in the lookup, 2 a byte that two characters share.
    for (int code = 128; code < 256; ++code) EXPECT_EQ(hits[code], 1) << "byte " << code;
    // No character above ASCII may lead to a byte below 128, so U+2302 must not give 127.
    for (int code = 0; code < 128; ++code) EXPECT_EQ(hits[code], 0) << "byte " << code;
}

}  // namespace
