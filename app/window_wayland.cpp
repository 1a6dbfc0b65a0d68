/*
 * Answers from the wl_display behind an SDL window; a null display stands for another driver or a
 * failed query, and makes both answers false.
 */
#include "window_wayland.h"

#include <SDL_syswm.h>
#include <wayland-client.h>

namespace app {

namespace {

wl_display* waylandDisplay(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL needs the caller's version to know which layout of info to fill.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND) return nullptr;
    return info.info.wl.display;
}

}  // namespace

bool isWaylandWindow(SDL_Window* window) { return waylandDisplay(window) != nullptr; }

bool waylandConnectionLost(SDL_Window* window) {
    wl_display* display = waylandDisplay(window);
    return display != nullptr && wl_display_get_error(display) != 0;
}

}  // namespace app
