#include "display/cp437.h"

#include <algorithm>

namespace display {

std::optional<std::uint8_t> cp437FromUnicode(char32_t c) {
    if (c >= 0x20 && c <= 0x7E) return static_cast<std::uint8_t>(c);
    // Codes 1-31 and 127 show symbols but are typed as control keys; only 128-255 are looked up.
    const auto upperHalf = cp437ToUnicode.begin() + 0x80;
    const auto* found = std::find(upperHalf, cp437ToUnicode.end(), c);
    if (found == cp437ToUnicode.end()) return std::nullopt;
    return static_cast<std::uint8_t>(0x80 + (found - upperHalf));
}

}  // namespace display
