#pragma once
// Code page 437, the character set of the screen's text cells, as seen from Unicode.

#include <cstdint>
#include <optional>

namespace app {

// The code page 437 byte that shows `c`: printable ASCII as is, 128-255 from the code page's
// table; nothing for control characters and for characters the code page cannot show.
std::optional<std::uint8_t> cp437FromUnicode(char32_t c);

}  // namespace app
