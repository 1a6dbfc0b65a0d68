#pragma once
// The program's arithmetic rules in one place: how numbers are read, written and rounded.

#include <string>
#include <string_view>

namespace display {

// Skips leading blanks and reads the number that follows ("  -14" is -14); no number gives 0.
double parseNumber(std::string_view text);

// A blank before a value >= 0, "-" before a negative one; whole values have no point (" 200").
std::string formatNumber(float value);

// Index and colour conversion: to nearest, ties to even.
long roundHalfEven(double value);

// Label pixel positions.
long floorToLong(double value);

// Every stored number is single precision: a formula is computed wider and rounded once here.
inline float storeSingle(double value) { return static_cast<float>(value); }

}  // namespace display
