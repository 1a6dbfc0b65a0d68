#pragma once
// The window's icon: the program's own generated icon, the one the desktop entry shows.

#include <SDL.h>

#include <array>

namespace app {

// The sizes the package installs, all of them in the X icon property.
inline constexpr std::array iconSizes{16, 32, 48, 64, 128, 256};

// Sets the icon, `size` pixels square, and on X11 every installed size; a failure leaves the
// window manager's own icon.
void setWindowIcon(SDL_Window* window, int size = 64);

}  // namespace app
