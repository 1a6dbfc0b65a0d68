/*
 * Converts between text and numbers with a fixed decimal format, and rounds to whole numbers
 * through the C library.
 */
#include "display/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace display {

double parseNumber(std::string_view text) {
    // Reading stops at the first character that does not fit, and the rest is ignored; exponents
    // are not read, so "1E5" gives 1.
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    double sign = 1;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        if (text[i] == '-') sign = -1;
        ++i;
    }
    double value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
    if (i < text.size() && text[i] == '.') {
        double scale = 0.1;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10)
            value += (text[i] - '0') * scale;
    }
    return sign * value;
}

std::string formatNumber(float value) {
    const double v = value;
    std::string text = v < 0 ? "-" : " ";
    const double magnitude = std::fabs(v);
    char digits[32];
    // Whole values from 1e7 up go to the general format, which writes 10000000 as "1E+07".
    if (magnitude == std::floor(magnitude) && magnitude < 1e7) {
        const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<long>(magnitude)).ptr;
        return text.append(digits, end);
    }
    // Seven significant digits, as a single holds; the point stays, so a fractional value can
    // never pass for a whole one.
    std::snprintf(digits, sizeof digits, "%.7G", magnitude);
    std::string number = digits;
    if (number.find('E') == std::string::npos && number.find('.') != std::string::npos) {
        while (number.back() == '0') number.pop_back();
    }
    // The zero before the point is dropped: 0.5 becomes " .5" and -0.5 becomes "-.5".
    if (number.rfind("0.", 0) == 0) number.erase(0, 1);
    return text + number;
}

// lrint follows the current rounding mode, by default ties to even: 2.5 gives 2, 3.5 gives 4.
long roundHalfEven(double value) { return std::lrint(value); }

// A cast alone would cut towards zero; floor first makes -0.5 give -1.
long floorToLong(double value) { return static_cast<long>(std::floor(value)); }

}  // namespace display
