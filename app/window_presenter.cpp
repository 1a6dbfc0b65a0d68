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
    // What SDL's GLES2 renderer asks for.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    return SDL_WINDOW_OPENGL;
}

SDL_Surface& WindowPresenter::surface() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) {
        const std::string reason = SDL_GetError();
        throw NoPresentation("impossibile mostrare la finestra" + (reason.empty() ? "" : ": " + reason));
    }
    return *surface;
}

bool WindowPresenter::isBehind(const display::Screen& screen) const {
    return mustRedraw_ || &screen != shownScreen_ || screen.changeCount() != shownChangeCount_;
}

void WindowPresenter::present(const display::Screen& screen) {
    SDL_Surface* surface = &this->surface();  // a new one after a resize
    SDL_Surface* target = surface->format->BytesPerPixel == 4 ? surface : stagingFor(*surface);
    if (target == nullptr) return;
    const bool whole = mustRedraw_ || &screen != shownScreen_ || surface != shownSurface_ || !scaler_ ||
                       scaler_->width != target->w || scaler_->height != target->h ||
                       scaler_->format != target->format->format;
    const SurfaceScaler& scaler = scalerFor(*target);
    // A key mostly changes a small part of the screen (an angle, the gizmo): scaling and sending
    // only that part keeps a held key as cheap as it can be.
    const display::PictureRect region =
        whole ? display::PictureRect{0, 0, target->w, target->h}
              : scaler.scaler.shownArea(display::changedArea(shownPixels_, screen.pixels()));
    if (region.width > 0 && region.height > 0) {
        if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
        scaler.scaler.scale(screen.pixels(), scaler.colours, static_cast<std::byte*>(target->pixels),
                            static_cast<std::size_t>(target->pitch), region);
        if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
        SDL_Rect rect{region.x, region.y, region.width, region.height};
        if (target != surface) SDL_BlitSurface(target, &rect, surface, &rect);
        SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
    }
    shownPixels_.assign(screen.pixels().begin(), screen.pixels().end());
    shownScreen_ = &screen;
    shownSurface_ = surface;
    shownChangeCount_ = screen.changeCount();
    mustRedraw_ = false;
}

const WindowPresenter::SurfaceScaler& WindowPresenter::scalerFor(const SDL_Surface& target) {
    if (!scaler_ || scaler_->width != target.w || scaler_->height != target.h ||
        scaler_->format != target.format->format) {
        std::array<std::uint32_t, 16> colours;
        for (std::size_t i = 0; i < colours.size(); ++i) {
            const std::uint32_t rgb = display::palette[i];
            colours[i] = SDL_MapRGB(target.format, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                                    static_cast<Uint8>(rgb));
        }
        scaler_.emplace(target.w, target.h, target.format->format, display::PictureScaler(target.w, target.h),
                        colours);
    }
    return *scaler_;
}

SDL_Surface* WindowPresenter::stagingFor(const SDL_Surface& surface) {
    if (!staging_ || staging_->w != surface.w || staging_->h != surface.h)
        staging_.reset(SDL_CreateRGBSurfaceWithFormat(0, surface.w, surface.h, 32, SDL_PIXELFORMAT_XRGB8888));
    return staging_.get();
}

}  // namespace app
