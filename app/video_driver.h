#pragma once
// Whether the video driver SDL picked shows a window to a person.

#include <string_view>

namespace app {

// False for the drivers that draw nowhere (offscreen, dummy and its evdev variant), which SDL
// may pick by itself when there is no display, unless `requested` (the SDL_VIDEODRIVER
// environment variable: a driver name or a comma-separated list, or null) names `driver`.
bool isVideoDriverAcceptable(std::string_view driver, const char* requested);

// How the window surface reaches the screen with `driver`, as a value of SDL's framebuffer
// acceleration hint: "opengles2" on Wayland, whose driver has no framebuffer of its own, so the
// surface is a texture of the least renderer there; "0" elsewhere (X11 and the offscreen driver
// have one: no renderer, no GL stack).
const char* surfaceAcceleration(std::string_view driver);

}  // namespace app
