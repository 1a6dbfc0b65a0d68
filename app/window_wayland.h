#pragma once
// What the window asks of a Wayland compositor beyond SDL. On other drivers each does nothing,
// or says what suits them.

#include <SDL.h>

namespace app {

// Whether SDL shows the window through a Wayland compositor.
bool isWaylandWindow(SDL_Window* window);

// Whether the connection to the compositor has failed (the compositor went away): SDL then sends
// SDL_QUIT, as it does after the last window is closed.
bool waylandConnectionLost(SDL_Window* window);

}  // namespace app
