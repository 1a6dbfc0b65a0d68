#pragma once
// Fullscreen, and the maximized state around it. With a window manager the window asks for
// desktop fullscreen and, leaving it, is maximized again as it was (on X11 one way only too); without one (a kiosk) no
// one acts on such requests, and the window covers its display itself and goes back where it was. F11 and Alt+Enter
// toggle it from the state the window is in; on X11 the keys are read from X's own events (see window_x11.h).

#include <SDL.h>

#include "window_x11.h"

namespace app {

class FullscreenState {
public:
    explicit FullscreenState(SDL_Window* window);

    void set(bool fullscreen);
    // As the window is: the compositor may refuse a request or change the state itself, and SDL
    // follows what it says. In a kiosk, the state last set.
    bool fullscreen() const;

    // Takes SDL's events of the fullscreen keys (true), toggling on a first press.
    bool handleKey(const SDL_KeyboardEvent& key);
    // Takes X's own events of the fullscreen keys (true), where SDL's are not to be trusted.
    bool handleSystemEvent(const SDL_Event& event);
    // Follows the window's size changes; see remaximize_.
    void handleResize();

private:
    MaximizedAxes maximizedNow() const;

    SDL_Window* window_;
    bool kioskFullscreen_ = false;
    bool kiosk_;                  // no window manager: fullscreen is the window's own geometry
    bool rawKeys_;                // the fullscreen keys come from X's own events
    bool keyDown_ = false;        // X's fullscreen key is held
    SDL_Rect windowed_{};         // where a kiosk's window was before fullscreen
    MaximizedAxes wasMaximized_;  // before fullscreen, to be so again after it
    // On Wayland, back from fullscreen to maximized, libdecor takes its title bar for part of
    // the compositor's size once (the window comes back a title bar too tall, its bottom cut):
    // once SDL has taken that size, the window asks to be maximized afresh, and the compositor's
    // next size is taken right.
    bool remaximize_ = false;
};

}  // namespace app
