#pragma once
// The window under test on SDL's offscreen driver: a window of its own with a pictures folder of
// the test's own, keys pushed as a keyboard gives them, and the pixels the window shows.
// Skipped where SDL has no such driver.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "display/keyboard.h"
#include "display/screen.h"
#include "display/window_image.h"
#include "pixel_difference.h"
#include "test_folder.h"
#include "window.h"

namespace test {

// The test's only window: SDL numbers windows from 1 after it starts.
inline SDL_Window* sdlWindow() {
    for (Uint32 id = 1; id < 16; ++id)
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    return nullptr;
}

inline SDL_Event keyEvent(Uint32 type, SDL_Keycode key, Uint16 modifiers = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    return event;
}

inline void pushEvent(SDL_Event event) { SDL_PushEvent(&event); }

// A key pressed and let go.
inline void pushPress(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
    pushEvent(keyEvent(SDL_KEYDOWN, key, modifiers));
    pushEvent(keyEvent(SDL_KEYUP, key, modifiers));
}

// Wakes the window's next wait at once, with an event of the test's own.
inline void pushWakeUp() {
    static const Uint32 wakeUp = SDL_RegisterEvents(1);
    SDL_Event event{};
    event.type = wakeUp;
    pushEvent(event);
}

// The window surface as 0xRRGGBB pixels, row by row.
inline std::vector<std::uint32_t> shownPixels() {
    SDL_Surface* surface = SDL_GetWindowSurface(sdlWindow());
    std::vector<std::uint32_t> shown;
    shown.reserve(static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h));
    for (int y = 0; y < surface->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            Uint8 r, g, b;
            SDL_GetRGB(row[x], surface->format, &r, &g, &b);
            shown.push_back(std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b);
        }
    }
    return shown;
}

// The window surface against the snapshot tool's window image at the surface's size.
inline testing::AssertionResult showsTheSnapshotPicture(const display::Screen& screen) {
    const SDL_Surface* surface = SDL_GetWindowSurface(sdlWindow());
    const display::IndexedImage expected = display::windowImage(screen.pixels(), surface->w, surface->h);
    return samePixels(rgbPixels(expected.pixels), shownPixels(), surface->w);
}

class OffscreenWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("XDG_PICTURES_DIR", pictures_.c_str(), 1);
        try {
            window_.emplace();
        } catch (const app::NoGraphicalSession& error) {
            GTEST_SKIP() << error.what();
        }
    }
    void TearDown() override { unsetenv("XDG_PICTURES_DIR"); }

    const TestFolder folder_;
    const std::filesystem::path pictures_ = folder_ / "pictures";
    std::optional<app::Window> window_;
    display::Keyboard keyboard_;
};

}  // namespace test
