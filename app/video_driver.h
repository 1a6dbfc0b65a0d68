#pragma once
// Whether the video driver SDL picked shows a window to a person.

#include <string_view>

namespace app {

// False for the drivers that draw nowhere (offscreen, dummy and its evdev variant), which SDL
// may pick by itself when there is no display, unless `requested` (the SDL_VIDEODRIVER
// environment variable: a driver name or a comma-separated list, or null) names `driver`.
bool isVideoDriverAcceptable(std::string_view driver, const char* requested);

}  // namespace app
