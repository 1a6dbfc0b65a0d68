#pragma once
// The window's icon: the program's own generated icon, the one the desktop entry shows.

#include <SDL.h>

namespace app {

// Sets the icon, `size` pixels square; a failure leaves the window manager's own icon.
void setWindowIcon(SDL_Window* window, int size = 64);

}  // namespace app
