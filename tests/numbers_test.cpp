/*
 * Pins the conversions between text and numbers and the two ways a double becomes a whole number.
 * Most tests walk a table of inputs with hand-written results and name the failing input in the
 * message. The cases share no state, so a row can be added or dropped alone.
 */
#include "display/numbers.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

namespace {

using namespace display;

TEST(ParseNumber, ReadsTheNumberAfterLeadingBlanks) {
    struct Case {
        const char* text;
        double value;
    };
    // Reading stops at the first character that cannot continue the number, so "14x" gives 14, and
    // text with no number at all gives 0 instead of an error.
    for (const Case& c : {Case{"-110", -110},
                          {" -14", -14},
                          {"80", 80},
                          {"  7", 7},
                          {"", 0},
                          {"P", 0},
                          {"+5", 5},
                          {"12.5", 12.5},
                          {"-0.25", -0.25},
                          {"14x", 14},
                          {" ", 0}}) {
        EXPECT_DOUBLE_EQ(parseNumber(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(FormatNumber, PutsABlankBeforeNonNegativeValuesAndNoPointOnWholeOnes) {
    struct Case {
        float value;
        const char* text;
    };
    // The blank stands where a minus would: 200 gives " 200" but -14 gives "-14". A zero before
    // the point is dropped, so -0.5 gives "-.5".
    for (const Case& c : {Case{200, " 200"},
                          {-14, "-14"},
                          {0, " 0"},
                          {32, " 32"},
                          {12, " 12"},
                          {19, " 19"},
                          {1.5f, " 1.5"},
                          {-0.5f, "-.5"},
                          {100.25f, " 100.25"}}) {
        EXPECT_EQ(formatNumber(c.value), c.text) << c.value;
    }
}

TEST(FormatNumber, AFractionalValueAlwaysKeepsItsPoint) {
    for (const float v : {0.1f, 319.5f, -2.742856f, 1234.567f}) {
        EXPECT_NE(formatNumber(v).find('.'), std::string::npos) << v;
    }
}

TEST(Rounding, IndexRoundingIsHalfToEvenAndLabelsFloor) {
    struct Case {
        double value;
        long rounded;
        long floored;
    };
    // Ties go to the even neighbour: 1.5 and 2.5 both round to 2. Near a whole number the two
    // functions part: 59.99996 rounds to 60 but floors to 59.
    for (const Case& c : {Case{0.5, 0, 0},
                          {1.5, 2, 1},
                          {2.5, 2, 2},
                          {-0.5, 0, -1},
                          {-1.5, -2, -2},
                          {59.99996, 60, 59},
                          {11.45714, 11, 11},
                          {8.369, 8, 8},
                          {-59.99998, -60, -60}}) {
        EXPECT_EQ(roundHalfEven(c.value), c.rounded) << c.value;
        EXPECT_EQ(floorToLong(c.value), c.floored) << c.value;
    }
}

TEST(StoreSingle, RoundsOnceToSinglePrecision) {
    EXPECT_EQ(storeSingle(3.14 / 180), 0.017444444f);
    std::uint32_t bits;
    const float factor = storeSingle(3.14 / 180);
    std::memcpy(&bits, &factor, sizeof bits);
    // Comparing the bits pins the exact float, which a printed decimal could hide.
    EXPECT_EQ(bits, 0x3C8EE7A7u);
}

}  // namespace
