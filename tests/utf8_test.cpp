// UTF-8 read a character at a time, against the table of well-formed byte sequences: a
// sequence is taken only when every byte after its lead is a continuation byte in its allowed
// range, so a lead byte where a continuation belongs (and every other wrong byte) refuses it;
// and every character written in UTF-8 reads back as itself.

#include "display/utf8.h"

#include <array>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

using display::firstUtf8Character;

struct Range {
    int low, high;
    bool contains(int b) const { return b >= low && b <= high; }
};

// The allowed second byte for each lead byte, and the length it begins; length 0 for a byte
// that begins nothing.
struct Lead {
    int length;
    Range second;
};

Lead leadOf(int b) {
    if (b <= 0x7F) return {1, {}};
    if (b >= 0xC2 && b <= 0xDF) return {2, {0x80, 0xBF}};
    if (b == 0xE0) return {3, {0xA0, 0xBF}};
    if (b == 0xED) return {3, {0x80, 0x9F}};
    if (b >= 0xE1 && b <= 0xEF) return {3, {0x80, 0xBF}};
    if (b == 0xF0) return {4, {0x90, 0xBF}};
    if (b >= 0xF1 && b <= 0xF3) return {4, {0x80, 0xBF}};
    if (b == 0xF4) return {4, {0x80, 0x8F}};
    return {0, {}};
}

std::string bytes(std::initializer_list<int> list) {
    std::string text;
    for (const int b : list) text += static_cast<char>(b);
    return text;
}

std::string encoded(char32_t code) {
    if (code < 0x80) return bytes({int(code)});
    if (code < 0x800) return bytes({int(0xC0 | code >> 6), int(0x80 | (code & 0x3F))});
    if (code < 0x10000)
        return bytes({int(0xE0 | code >> 12), int(0x80 | (code >> 6 & 0x3F)), int(0x80 | (code & 0x3F))});
    return bytes({int(0xF0 | code >> 18), int(0x80 | (code >> 12 & 0x3F)), int(0x80 | (code >> 6 & 0x3F)),
                  int(0x80 | (code & 0x3F))});
}

TEST(Utf8, EveryCharacterReadsBackAsItselfWithItsLength) {
    for (char32_t code = 0; code <= 0x10FFFF; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF) continue;
        const std::string text = encoded(code) + "x";
        const std::optional<display::Utf8Character> c = firstUtf8Character(text);
        ASSERT_TRUE(c) << std::hex << "U+" << unsigned(code);
        ASSERT_EQ(c->code, code);
        ASSERT_EQ(c->length, text.size() - 1) << std::hex << "U+" << unsigned(code);
    }
}

// Every lead byte with every second byte, the rest well formed: taken exactly when the second
// byte is in its lead's range.
TEST(Utf8, TheSecondByteMustContinueItsLeadsSequence) {
    for (int lead = 0; lead < 256; ++lead)
        for (int second = 0; second < 256; ++second) {
            const Lead l = leadOf(lead);
            std::string text = bytes({lead, second, 0x80, 0x80});
            const std::optional<display::Utf8Character> c = firstUtf8Character(text);
            if (l.length == 1) {
                ASSERT_TRUE(c && c->length == 1) << std::hex << lead;
            } else if (l.length == 0 || !l.second.contains(second)) {
                ASSERT_FALSE(c) << std::hex << lead << " " << second;
            } else {
                ASSERT_TRUE(c && c->length == std::size_t(l.length)) << std::hex << lead << " " << second;
            }
        }
}

// The third and fourth bytes: only 80..BF continue; a lead byte, ASCII, or C0..FF there refuses
// the whole sequence.
TEST(Utf8, EveryLaterByteMustBeAContinuationByte) {
    for (const std::string& start :
         {bytes({0xE2, 0x82}), bytes({0xED, 0x9F}), bytes({0xF0, 0x9F}), bytes({0xF4, 0x8F})})
        for (int b = 0; b < 256; ++b) {
            const std::string third = start + bytes({b, 0x80});
            EXPECT_EQ(firstUtf8Character(third).has_value(), b >= 0x80 && b <= 0xBF) << std::hex << b;
            if (static_cast<unsigned char>(start[0]) >= 0xF0) {
                const std::string fourth = start + bytes({0x80, b});
                EXPECT_EQ(firstUtf8Character(fourth).has_value(), b >= 0x80 && b <= 0xBF) << std::hex << b;
            }
        }
}

TEST(Utf8, ALeadByteWhereAContinuationBelongsIsNoCharacter) {
    const std::string cases[] = {
        bytes({0xC3, 0xC3, 0xA9}),        // é's lead twice
        bytes({0xC3, 0xE2, 0x82, 0xAC}),  // a two-byte lead, then €
        bytes({0xE2, 0xC3, 0xA9}),        // a three-byte lead, then é
        bytes({0xE2, 0x82, 0xC3, 0xA9}),  // € cut before its last byte by é
        bytes({0xF0, 0x9F, 0x98, 0xC3}),  // a four-byte sequence whose last byte is a lead
        bytes({0xF0, 0xF0, 0x9F, 0x98, 0x80}),
        bytes({0xDF, 0xF4}),
        bytes({0xC2, 0xC2}),
    };
    for (const std::string& text : cases) EXPECT_FALSE(firstUtf8Character(text)) << text;
    EXPECT_FALSE(firstUtf8Character(""));
}

}  // namespace
