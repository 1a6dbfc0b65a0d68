/*
 * Draws a 16-colour screen into an SDL window, through the window surface or a GLES picture, and
 * redraws only what changed since the last present. Both paths take the same steps: find the
 * region, scale the screen's pixels into it, hand it to the window and record what was shown. That
 * record decides the next region and whether the window is behind. prepare() comes before the
 * first present, because it fills gles_ or leaves it empty and so picks the path.
 */
#include "window_presenter.h"

#include <string>
#include <string_view>

#include "display/changed_area.h"
#include "display/palette.h"
#include "display/screen.h"

namespace app {

Uint32 WindowPresenter::windowFlags() {
    const char* acceleration = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    if (acceleration == nullptr || std::string_view(acceleration) != "opengles2") return 0;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    return SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
}

namespace {

[[noreturn]] void cannotPresent() {
    const std::string reason = SDL_GetError();
    throw NoPresentation("impossibile mostrare la finestra" + (reason.empty() ? "" : ": " + reason));
}

}  // namespace

void WindowPresenter::prepare() {
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_OPENGL) == 0) {
        // Fetched for the check alone, so that a window without a surface throws here and not at
        // the first present. The reference is dropped, as a resize would make it stale.
        surface();
        return;
    }
    gles_ = GlesPicture::create(window_);
    if (!gles_) cannotPresent();
}

SDL_Surface& WindowPresenter::surface() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) cannotPresent();
    return *surface;
}

bool WindowPresenter::isBehind(const display::Screen& screen) const {
    return mustRedraw_ || &screen != shownScreen_ || screen.changeCount() != shownChangeCount_;
}

void WindowPresenter::present(const display::Screen& screen) {
    if (gles_)
        presentWithGles(screen);
    else
        presentOnSurface(screen);
}

void WindowPresenter::presentOnSurface(const display::Screen& screen) {
    SDL_Surface* surface = &this->surface();  // a new one after a resize
    SDL_Surface* target = surface->format->BytesPerPixel == 4 ? surface : stagingFor(*surface);
    // Leaving before shown() keeps the old record, so a screen that was behind stays behind and a
    // later present tries again.
    if (target == nullptr) return;
    // The window surface is passed as the target even when the staging one is drawn into, because
    // it is the window surface that must still hold the unchanged pixels.
    const display::PictureRect region = regionToDraw(screen, target->w, target->h, target->format->format, surface);
    if (region.width > 0 && region.height > 0) {
        if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
        scaler_->scaler.scale(screen.pixels(), scaler_->colours, static_cast<std::byte*>(target->pixels),
                              static_cast<std::size_t>(target->pitch), region);
        // Unlocked before the blit, since SDL does not blit a locked surface.
        if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
        SDL_Rect rect{region.x, region.y, region.width, region.height};
        if (target != surface) SDL_BlitSurface(target, &rect, surface, &rect);
        SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
    }
    // Runs for an empty region too: without the new change count isBehind() would go on answering
    // true.
    shown(screen, surface);
}

void WindowPresenter::presentWithGles(const display::Screen& screen) {
    int width = 0, height = 0;
    gles_->deviceSize(width, height);
    if (width <= 0 || height <= 0) return;
    // RGBA bytes in memory, as GLES2 takes them.
    const display::PictureRect region = regionToDraw(screen, width, height, SDL_PIXELFORMAT_RGBA32, gles_.get());
    std::uint32_t* pixels = gles_->pixels(width, height);
    if (region.width > 0 && region.height > 0)
        scaler_->scaler.scale(screen.pixels(), scaler_->colours, reinterpret_cast<std::byte*>(pixels),
                              static_cast<std::size_t>(width) * 4, region);
    gles_->show(region);
    shown(screen, gles_.get());
}

display::PictureRect WindowPresenter::regionToDraw(const display::Screen& screen, int width, int height,
                                                   std::uint32_t format, const void* target) {
    // Decided before scalerFor(), which replaces a scaler of another size or format; asked
    // afterwards, the comparison would find them equal and a resized target would be drawn only in
    // part. mustRedraw_ starts true and only shown() clears it, so shownPixels_ is filled before
    // it is compared.
    const bool whole = mustRedraw_ || &screen != shownScreen_ || target != shownTarget_ || !scaler_ ||
                       scaler_->width != width || scaler_->height != height || scaler_->format != format;
    const SurfaceScaler& scaler = scalerFor(width, height, format);
    // A key mostly changes a small part of the screen (an angle, the gizmo): scaling and sending
    // only that part keeps a held key as cheap as it can be.
    return whole ? display::PictureRect{0, 0, width, height}
                 : scaler.scaler.shownArea(display::changedArea(shownPixels_, screen.pixels()));
}

void WindowPresenter::shown(const display::Screen& screen, const void* target) {
    shownPixels_.assign(screen.pixels().begin(), screen.pixels().end());
    shownScreen_ = &screen;
    shownTarget_ = target;
    shownChangeCount_ = screen.changeCount();
    mustRedraw_ = false;
}

const WindowPresenter::SurfaceScaler& WindowPresenter::scalerFor(int width, int height, std::uint32_t format) {
    if (!scaler_ || scaler_->width != width || scaler_->height != height || scaler_->format != format) {
        SDL_PixelFormat* pixelFormat = SDL_AllocFormat(format);
        std::array<std::uint32_t, 16> colours{};
        for (std::size_t i = 0; i < colours.size() && pixelFormat != nullptr; ++i) {
            const std::uint32_t rgb = display::palette[i];
            // The casts keep the low byte of each shift: 0xAA5500 gives AA, then 55 out of AA55,
            // then 00.
            colours[i] = SDL_MapRGB(pixelFormat, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                                    static_cast<Uint8>(rgb));
        }
        SDL_FreeFormat(pixelFormat);
        scaler_.emplace(width, height, format, display::PictureScaler(width, height), colours);
    }
    return *scaler_;
}

// Kept while the size stays the same. A failed creation leaves staging_ null, which the caller
// checks, and the next call tries again.
SDL_Surface* WindowPresenter::stagingFor(const SDL_Surface& surface) {
    if (!staging_ || staging_->w != surface.w || staging_->h != surface.h)
        staging_.reset(SDL_CreateRGBSurfaceWithFormat(0, surface.w, surface.h, 32, SDL_PIXELFORMAT_XRGB8888));
    return staging_.get();
}

}  // namespace app
