#pragma once
// Shows the in-memory screen in the window: no SDL renderer, the picture made by the display
// services' scaler at the window's device pixels, so that it equals the snapshot tool's window
// image at any size and any output scale. Through SDL's window surface, or on Wayland, where SDL
// has no framebuffer of its own, one GLES2 texture drawn 1:1 (gles_picture.h). Only what changed
// is scaled and sent.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include <SDL.h>

#include "display/picture_scaler.h"
#include "gles_picture.h"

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
    // The flags the window must be created with for the way it is presented: on Wayland a GL
    // window at device pixels, whose GL attributes are set here. Asked for only once the window
    // existed, GL would make SDL destroy the window and create it again (about 90 ms, and a
    // toplevel that loses what was asked of the first). Called after SDL_Init, before the window.
    static Uint32 windowFlags();

    explicit WindowPresenter(SDL_Window* window) : window_(window) {}

    // Makes the way to present ready. Throws NoPresentation where there is none: nothing could
    // ever be seen, and the program must not go on unseen.
    void prepare();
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

    SDL_Surface& surface();
    void presentOnSurface(const display::Screen& screen);
    void presentWithGles(const display::Screen& screen);
    // The part of the target to draw: all of it, or what changed since the last present.
    display::PictureRect regionToDraw(const display::Screen& screen, int width, int height, std::uint32_t format,
                                      const void* target);
    void shown(const display::Screen& screen, const void* target);
    const SurfaceScaler& scalerFor(int width, int height, std::uint32_t format);
    SDL_Surface* stagingFor(const SDL_Surface& surface);

    SDL_Window* window_;
    std::unique_ptr<GlesPicture> gles_;                                 // on Wayland
    std::unique_ptr<SDL_Surface, Destroyer<SDL_FreeSurface>> staging_;  // for surfaces not 32-bit
    std::optional<SurfaceScaler> scaler_;
    const display::Screen* shownScreen_ = nullptr;  // the screen as last presented, and its change count
    std::uint64_t shownChangeCount_ = 0;
    std::vector<std::uint8_t> shownPixels_;  // its pixels then, to find what a key changed
    const void* shownTarget_ = nullptr;      // the surface they went to; a new one is drawn whole
    bool mustRedraw_ = true;
};

}  // namespace app
