#pragma once
// Where two pictures of the screen differ, so a host can show again only what changed.

#include <cstdint>
#include <span>

#include "display/letterbox.h"

namespace display {

// The smallest rectangle of the 640x350 screen holding every pixel where `before` and `after`
// (Screen::width x Screen::height indices each) differ; 0 x 0 when they are equal.
PictureRect changedArea(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after);

}  // namespace display
