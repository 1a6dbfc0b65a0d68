#pragma once
// How the window meets the X server's failures when SDL drives X11 (other drivers never call Xlib):
// - a lost connection prints one line "calventirasto: ..." and ends the program at once with
//   status 1, in place of Xlib's many lines;
// - errors about a window that no longer exists are ignored: another program destroyed the
//   window, and its DestroyNotify ends the program like a close;
// - any other error prints one line and ends with status 1.

#include <SDL.h>

namespace app {

// Installs the handlers; called before SDL starts, so that SDL's own handler passes errors on to
// them and puts them back, not Xlib's, when it shuts down.
void handleX11Errors();

// Whether `event` is X's notice that `window` was destroyed; SDL passes X's events on only
// after SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE).
bool isWindowDestroyed(const SDL_Event& event, SDL_Window* window);

}  // namespace app
