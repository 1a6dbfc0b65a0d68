#pragma once
// How the window meets the X server's failures when SDL drives X11 (other drivers never call Xlib):
// - a lost connection prints one line "calventirasto: ..." and ends the program at once with
//   status 1, in place of Xlib's many lines;
// - errors about a window that no longer exists are ignored: another program destroyed the
//   window, and its DestroyNotify (window_x11.h) ends the program like a close;
// - any other error prints one line and ends with status 1.

namespace app {

// Installs the handlers; called before SDL starts, so that SDL's own handler passes errors on to
// them and puts them back, not Xlib's, when it shuts down.
void handleX11Errors();

}  // namespace app
