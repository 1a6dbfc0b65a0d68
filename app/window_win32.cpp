// What the window asks of its platform beyond SDL, on Windows: no X server and no Wayland, so
// none of their extras. Windows always has its window manager; SDL sets the icon that the title
// bar and the task bar show, and the executable carries its own for the Explorer.

#include "window_wayland.h"
#include "window_x11.h"
#include "x11_errors.h"

namespace app {

bool isX11Window(SDL_Window*) { return false; }

bool hasWindowManager(SDL_Window*) { return true; }

void setBypassCompositor(SDL_Window*, bool) {}

void setIconProperty(SDL_Window*, std::span<const int>, const std::function<display::IndexedImage(int)>&) {}

std::optional<bool> fullscreenKeyEvent(const SDL_Event&) { return std::nullopt; }

// SDL's maximized flag says all there is: Windows maximizes both ways at once.
std::optional<MaximizedAxes> maximizedAxes(SDL_Window*) { return std::nullopt; }

void maximize(SDL_Window*, MaximizedAxes) {}

// SDL's key codes already follow the layout in use; the window's own check of them decides.
std::optional<bool> pressTypesLatinLetters(const SDL_Event&) { return std::nullopt; }

void handleX11Errors() {}

bool isWindowDestroyed(const SDL_Event&, SDL_Window*) { return false; }

bool isWaylandWindow(SDL_Window*) { return false; }

bool waylandConnectionLost(SDL_Window*) { return false; }

}  // namespace app
