#pragma once
// Comparing a single against a figure written to a given number of decimals.

#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace test {

// Passes when `actual` rounds to `expected` at the decimals `expected` is written with.
inline ::testing::AssertionResult matchesDigits(float actual, const char* expected) {
    const std::string text = expected;
    const auto point = text.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
    const double tolerance = 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9);
    if (std::fabs(actual - std::strtod(expected, nullptr)) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << std::to_string(actual) << " (" << actual << "), expected "
                                         << expected;
}

}  // namespace test
