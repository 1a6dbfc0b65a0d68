#pragma once
// The window's icon: the program's own generated icon, the one the desktop entry shows.

#include <SDL.h>

namespace app {

// Sets the icon, `size` pixels square; a failure leaves the window manager's own icon.
void setWindowIcon(SDL_Window* window, int size = 64);

// On X11, every installed size in the icon property, for the window manager, task bar and
// switcher to pick their own (SDL gives X one). Drawing them all takes a while: called once the
// first frame is shown.
void setAllIconSizes(SDL_Window* window);

}  // namespace app
