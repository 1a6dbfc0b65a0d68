#pragma once
// What the window asks of the X server beyond SDL: whether a window manager runs, the
// compositor's bypass while fullscreen, the icon in all its sizes, and X's own events of the
// window's destruction and of the fullscreen keys. On other drivers each does nothing, or says
// what suits a desktop with a manager.

#include <functional>
#include <optional>
#include <span>

#include <SDL.h>

#include "display/indexed_image.h"

namespace app {

// Whether SDL shows the window on an X server: the one check of it.
bool isX11Window(SDL_Window* window);

// False only on X11 with no window manager (a kiosk), where no one acts on fullscreen requests.
bool hasWindowManager(SDL_Window* window);

// Asks a compositor to leave the window's pixels alone; only while fullscreen, where it saves
// a copy, and never windowed, where it would keep the desktop's effects from the frame.
void setBypassCompositor(SDL_Window* window, bool bypass);

// The window's icon property, with an image of each size `draw` makes, so that each place picks
// its own; the images are drawn one at a time, so that only one is held at once.
void setIconProperty(SDL_Window* window, std::span<const int> sizes,
                     const std::function<display::IndexedImage(int)>& draw);

// Which ways the window manager has the window maximized (_NET_WM_STATE): a window may be
// maximized one way only, which SDL does not count as maximized.
struct MaximizedAxes {
    bool vertically = false, horizontally = false;
    bool any() const { return vertically || horizontally; }
};
// Nothing on other drivers.
std::optional<MaximizedAxes> maximizedAxes(SDL_Window* window);
// Asks the window manager to maximize the window those ways, as a pager does.
void maximize(SDL_Window* window, MaximizedAxes axes);

// For X's own press (true) of F11 or of Enter with Alt, or release (false) of F11 or Enter: SDL takes a
// release and a press at the same instant for auto-repeat, so two quick presses would be one.
std::optional<bool> fullscreenKeyEvent(const SDL_Event& event);

// For X's own key press, whether the keyboard group it was typed in (us or ru in a us,ru setup)
// types Latin letters at the letter positions; nothing for other events.
std::optional<bool> pressTypesLatinLetters(const SDL_Event& event);

// Whether `event` is X's notice that `window` was destroyed; SDL passes X's events on only
// after SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE).
bool isWindowDestroyed(const SDL_Event& event, SDL_Window* window);

}  // namespace app
