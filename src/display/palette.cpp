#include "display/palette.h"

#include "display/screen.h"

namespace display {

void toRgb(const Screen& screen, std::uint32_t* out) {
    for (const std::uint8_t index : screen.pixels()) *out++ = palette[index & 15];
}

}  // namespace display
