#pragma once
// Shows the in-memory screen in the window through SDL's window surface: no renderer, the
// picture made by the display services' scaler, so that it equals the snapshot tool's window
// image at any size. On Wayland, where SDL has no framebuffer of its own, the surface is SDL's
// GLES2 texture (see video_driver.h). Only what changed is scaled and sent.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "display/picture_scaler.h"

namespace display {
class Screen;
}

namespace app {

// The window is there, but no way of showing pixels in it works.
class NoPresentation : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class WindowPresenter {
public:
    // The flags the window must be created with for the surface SDL will give it: on Wayland its
    // GLES2 texture, whose GL attributes are set here. Asked for only once the window existed,
    // they would make SDL destroy the window and create it again (about 90 ms, and a toplevel
    // that loses what was asked of the first). Called after SDL_Init, before the window exists.
    static Uint32 windowFlags();

    explicit WindowPresenter(SDL_Window* window) : window_(window) {}

    // Throws NoPresentation where the window has no surface: nothing could ever be seen, and the
    // program must not go on unseen.
    SDL_Surface& surface();
    // Whether `screen` differs from what the window shows, or the window must be drawn again.
    bool isBehind(const display::Screen& screen) const;
    void present(const display::Screen& screen);
    // After the window was uncovered, resized or changed state: the next present draws it whole.
    void redrawWhole() { mustRedraw_ = true; }
    // The height of the picture as last shown, 0 before the first present.
    int pictureHeight() const { return scaler_ ? scaler_->scaler.picture().height : 0; }

private:
    template <auto destroy>
    struct Destroyer {
        void operator()(auto* resource) const { destroy(resource); }
    };
    // The scaler and colours for the target surface as it is now; made again when it changes.
    struct SurfaceScaler {
        int width, height;
        std::uint32_t format;
        display::PictureScaler scaler;
        std::array<std::uint32_t, 16> colours;
    };

    const SurfaceScaler& scalerFor(const SDL_Surface& target);
    SDL_Surface* stagingFor(const SDL_Surface& surface);

    SDL_Window* window_;
    std::unique_ptr<SDL_Surface, Destroyer<SDL_FreeSurface>> staging_;  // for surfaces not 32-bit
    std::optional<SurfaceScaler> scaler_;
    const display::Screen* shownScreen_ = nullptr;  // the screen as last presented, and its change count
    std::uint64_t shownChangeCount_ = 0;
    std::vector<std::uint8_t> shownPixels_;  // its pixels then, to find what a key changed
    const SDL_Surface* shownSurface_ = nullptr;  // the surface they went to; a new one is drawn whole
    bool mustRedraw_ = true;
};

}  // namespace app
