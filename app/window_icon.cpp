/*
 * Paints the generated palette icon into a 32-bit surface for SDL, and leaves the full set of
 * sizes to setIconProperty.
 */
#include "window_icon.h"

#include "appicon/dipper_icon.h"
#include "appicon/icon_sizes.h"
#include "display/palette.h"
#include "window_x11.h"

namespace app {

void setWindowIcon(SDL_Window* window, int size) {
    const display::IndexedImage icon = appicon::drawDipperIcon(size);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, icon.width, icon.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return;
    SDL_LockSurface(surface);
    for (int y = 0; y < icon.height; ++y) {
        // The pitch counts bytes and may exceed four per pixel, so the row is found before the
        // cast.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        // The mask keeps the index within 0 to 15 (18 would read entry 2); the top byte makes the
        // pixel opaque.
        for (int x = 0; x < icon.width; ++x)
            row[x] = 0xFF000000u | display::palette[icon.pixels[static_cast<std::size_t>(y) * icon.width + x] & 15];
    }
    SDL_UnlockSurface(surface);
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

void setAllIconSizes(SDL_Window* window) { setIconProperty(window, appicon::iconSizes, appicon::drawDipperIcon); }

}  // namespace app
