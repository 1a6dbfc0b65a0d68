/*
 * Switches a window in and out of fullscreen by one of two routes chosen at construction: SDL's
 * fullscreen request, or moving and resizing the window by hand when there is no window manager.
 * Key events from SDL or from the window system end in set(), which records what must be restored
 * before it changes anything. handleResize() finishes a restore that set() could only begin.
 */
#include "fullscreen_state.h"

#include <algorithm>
#include <optional>

#include "window_wayland.h"

namespace app {

namespace {

bool isFullscreenKey(const SDL_Keysym& key) {
    const bool enter = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;
    return key.sym == SDLK_F11 || (enter && (key.mod & KMOD_ALT) != 0);
}

}  // namespace

FullscreenState::FullscreenState(SDL_Window* window)
    : window_(window), kiosk_(!hasWindowManager(window)), rawKeys_(isX11Window(window)) {}

bool FullscreenState::handleKey(const SDL_KeyboardEvent& key) {
    if (!isFullscreenKey(key.keysym)) return false;
    // Releases, repeats and, with rawKeys_, every SDL fullscreen key are still reported as taken.
    // There handleSystemEvent does the toggling, and acting here too would toggle twice for one
    // press.
    if (key.type == SDL_KEYDOWN && key.repeat == 0 && !rawKeys_) set(!fullscreen());
    return true;
}

void FullscreenState::handleResize() {
    if (!remaximize_ || fullscreen()) return;
    // Cleared before the two calls, so that the size changes they cause do not start another
    // round.
    remaximize_ = false;
    SDL_RestoreWindow(window_);
    SDL_MaximizeWindow(window_);
}

bool FullscreenState::handleSystemEvent(const SDL_Event& event) {
    const std::optional<bool> pressed = fullscreenKeyEvent(event);
    if (!pressed) return false;
    // Press, press, release, press toggles twice: the second press finds keyDown_ already set.
    if (*pressed && !keyDown_) set(!fullscreen());
    keyDown_ = *pressed;
    return true;
}

MaximizedAxes FullscreenState::maximizedNow() const {
    // SDL's own flag for both ways, which it keeps through a quick pair of F11 where the window
    // manager's state is still on its way; the window manager's for one way only.
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0) return {true, true};
    return maximizedAxes(window_).value_or(MaximizedAxes{});
}

bool FullscreenState::fullscreen() const {
    if (kiosk_) return kioskFullscreen_;
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so the test also holds for the mode set()
    // asks for.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void FullscreenState::set(bool fullscreen) {
    if (kiosk_) {
        kioskFullscreen_ = fullscreen;
        if (fullscreen) {
            SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
            SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
            SDL_Rect bounds;
            // SDL_GetWindowDisplayIndex is negative on failure, and max then picks display 0. If
            // the bounds cannot be read either, the window keeps its geometry but still counts as
            // fullscreen.
            if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) == 0) {
                SDL_SetWindowPosition(window_, bounds.x, bounds.y);
                SDL_SetWindowSize(window_, bounds.w, bounds.h);
            }
            SDL_RaiseWindow(window_);
        } else {
            SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
            SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        }
    } else {
        // Read before the request, and only when not yet fullscreen: a repeated set(true) must not
        // overwrite the state to return to.
        if (fullscreen && !this->fullscreen()) wasMaximized_ = maximizedNow();
        SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        // Leaving fullscreen, SDL puts back the window's size, not its maximized state.
        if (!fullscreen) {
            if (wasMaximized_.vertically && wasMaximized_.horizontally)
                SDL_MaximizeWindow(window_);
            else
                maximize(window_, wasMaximized_);
            remaximize_ = isWaylandWindow(window_) && wasMaximized_.any();
        }
    }
    setBypassCompositor(window_, fullscreen);
}

}  // namespace app
