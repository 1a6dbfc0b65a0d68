#pragma once
// The real window: shows the in-memory screen and turns its key events into key texts.
// The only place the program yields is `idle`, which a key wait calls after an empty poll.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace display {
class Screen;
class Keyboard;
}  // namespace display

namespace app {

class KeyTextCollector;

// Thrown by `idle` when the user closes the window: it unwinds the program's loops up to
// main, which ends like Q does, with status 0.
struct WindowClosed {};

// There is no display to open a window on (or SDL found only one that shows nothing).
class NoGraphicalSession : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How the window opens.
struct WindowOptions {
    bool fullscreen = false;  // desktop fullscreen, the picture letterboxed as always
};

class Window {
public:
    explicit Window(WindowOptions options = {});  // throws NoGraphicalSession

    // Presents the screen if it changed since it was last shown (or the window needs it
    // redrawn), sleeps until events arrive or a short timeout passes, and pushes the key
    // texts of all pending key events on the keyboard.
    void idle(const display::Screen& screen, display::Keyboard& keyboard);

private:
    // SDL's video subsystem, shut down last.
    struct Video {
        Video();
        ~Video();
        Video(const Video&) = delete;
        Video& operator=(const Video&) = delete;
    };
    template <auto destroy>
    struct Destroyer {
        void operator()(auto* resource) const { destroy(resource); }
    };

    void present(const display::Screen& screen);
    void handle(const SDL_Event& event, KeyTextCollector& keyTexts);

    Video video_;
    std::unique_ptr<SDL_Window, Destroyer<SDL_DestroyWindow>> window_;
    std::unique_ptr<SDL_Renderer, Destroyer<SDL_DestroyRenderer>> renderer_;
    std::unique_ptr<SDL_Texture, Destroyer<SDL_DestroyTexture>> texture_;
    std::vector<std::uint32_t> rgb_;
    std::vector<std::uint8_t> shownPixels_;  // the screen as last presented
    bool mustRedraw_ = true;
};

}  // namespace app
