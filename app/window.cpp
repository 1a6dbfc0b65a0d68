#include "window.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "display/keyboard.h"
#include "display/palette.h"
#include "display/screen.h"
#include "key_text_collector.h"
#include "screenshot.h"
#include "display/window_image.h"
#include "video_driver.h"
#include "window_icon.h"
#include "window_size.h"
#include "x11_errors.h"

namespace app {

namespace {

using display::Screen;

constexpr const char* title = "CALVENTIRASTO";
// Below 640x480 the 4:3 picture would drop screen columns or rows.
constexpr Size minimumSize{640, 480};

Size windowSize() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return initialWindowSize(1280, 960);
    return initialWindowSize(usable.w, usable.h);
}

// Without a runtime directory no wayland session can be reached, and trying one anyway
// prints an error of its own; SDL then tries its other drivers in its usual order.
void skipUnreachableWayland() {
    if (std::getenv("SDL_VIDEODRIVER") || std::getenv("XDG_RUNTIME_DIR") || std::getenv("WAYLAND_SOCKET")) return;
    std::string others;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string_view name = SDL_GetVideoDriver(i);
        if (name == "wayland") continue;
        if (!others.empty()) others += ',';
        others += name;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, others.c_str());
}

[[noreturn]] void fail(const std::string& what) { throw NoGraphicalSession(what + ": " + SDL_GetError()); }

template <typename T>
T* required(T* resource, const char* what) {
    if (resource == nullptr) fail(what);
    return resource;
}

bool isFullscreenKey(const SDL_Keysym& key) {
    const bool enter = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;
    return key.sym == SDLK_F11 || (enter && (key.mod & KMOD_ALT) != 0);
}

}  // namespace

Window::Video::Video() {
    // Our own scaler writes the window surface: no renderer, and so no GL stack behind it. At
    // normal priority, so that SDL_FRAMEBUFFER_ACCELERATION in the environment still decides.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The ending signals are the signal watcher's.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    handleX11Errors();
    skipUnreachableWayland();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) fail("SDL_Init");
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || !isVideoDriverAcceptable(driver, std::getenv("SDL_VIDEODRIVER"))) {
        SDL_Quit();
        throw NoGraphicalSession(std::string("video driver ") + (driver ? driver : "none"));
    }
}

Window::Video::~Video() { SDL_Quit(); }

Window::Window(const WindowOptions& options) {
    const Size size = windowSize();
    const Uint32 flags =
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window_.reset(required(
        SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h, flags),
        "SDL_CreateWindow"));
    // Set before the window is shown, so that the window manager has them from the start.
    SDL_SetWindowMinimumSize(window_.get(), minimumSize.w, minimumSize.h);
    setWindowIcon(window_.get());
    // X's own events, to see the window destroyed by another program.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_ShowWindow(window_.get());
    SDL_StartTextInput();
    signalEvent_ = SDL_RegisterEvents(1);
    if (signalEvent_ != static_cast<Uint32>(-1)) signals_.start(signalEvent_);
}

Window::~Window() { signals_.stop(); }

void Window::idle(const Screen& screen, display::Keyboard& keyboard) { wait(screen, keyboard, -1); }

void Window::idleUntil(const Screen& screen, display::Keyboard& keyboard,
                       std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    wait(screen, keyboard, static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
}

void Window::takeEventsWhileScripted(const Screen& screen) {
    if (const int signal = signals_.received()) throw EndedBySignal{signal};
    const auto now = std::chrono::steady_clock::now();
    if (now < nextScriptedLook_) return;
    nextScriptedLook_ = now + std::chrono::milliseconds(50);
    if (mustRedraw_ || &screen != shownScreen_ || screen.changeCount() != shownChangeCount_) present(screen);
    SDL_Event event;
    KeyTextCollector typed;
    while (SDL_PollEvent(&event) != 0) handle(event, typed, screen);
}

void Window::wait(const Screen& screen, display::Keyboard& keyboard, int timeoutMs) {
    if (const int signal = signals_.received()) throw EndedBySignal{signal};
    if (mustRedraw_ || &screen != shownScreen_ || screen.changeCount() != shownChangeCount_) present(screen);
    SDL_Event event;
    // Without a timeout SDL sleeps in the X connection until something arrives: no wake-ups.
    const int got = timeoutMs < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeoutMs);
    if (got == 0) return;
    KeyTextCollector keyTexts;
    do handle(event, keyTexts, screen);
    while (SDL_PollEvent(&event) != 0);
    for (std::string& keyText : keyTexts.take()) keyboard.push(std::move(keyText));
}

void Window::present(const Screen& screen) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());  // a new one after a resize
    if (surface == nullptr) return;
    SDL_Surface* target = surface->format->BytesPerPixel == 4 ? surface : stagingFor(*surface);
    if (target == nullptr) return;
    const SurfaceScaler& scaler = scalerFor(*target);
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    scaler.scaler.scale(screen.pixels(), scaler.colours, static_cast<std::byte*>(target->pixels),
                        static_cast<std::size_t>(target->pitch));
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (target != surface) SDL_BlitSurface(target, nullptr, surface, nullptr);
    SDL_UpdateWindowSurface(window_.get());
    shownScreen_ = &screen;
    shownChangeCount_ = screen.changeCount();
    mustRedraw_ = false;
}

const Window::SurfaceScaler& Window::scalerFor(const SDL_Surface& target) {
    if (!surfaceScaler_ || surfaceScaler_->width != target.w || surfaceScaler_->height != target.h ||
        surfaceScaler_->format != target.format->format) {
        std::array<std::uint32_t, 16> colours;
        for (std::size_t i = 0; i < colours.size(); ++i) {
            const std::uint32_t rgb = display::palette[i];
            colours[i] = SDL_MapRGB(target.format, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                                    static_cast<Uint8>(rgb));
        }
        surfaceScaler_.emplace(target.w, target.h, target.format->format, display::PictureScaler(target.w, target.h),
                               colours);
    }
    return *surfaceScaler_;
}

SDL_Surface* Window::stagingFor(const SDL_Surface& surface) {
    if (!staging_ || staging_->w != surface.w || staging_->h != surface.h)
        staging_.reset(SDL_CreateRGBSurfaceWithFormat(0, surface.w, surface.h, 32, SDL_PIXELFORMAT_XRGB8888));
    return staging_.get();
}

void Window::handle(const SDL_Event& event, KeyTextCollector& keyTexts, const Screen& screen) {
    if (event.type == signalEvent_ && signals_.received() != 0) throw EndedBySignal{signals_.received()};
    switch (event.type) {
        case SDL_QUIT: throw WindowClosed{};
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw WindowClosed{};
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                mustRedraw_ = true;
            break;
        case SDL_SYSWMEVENT:
            if (isWindowDestroyed(event, window_.get())) throw WindowClosed{};
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (handleWindowKey(event.key, screen)) return;
            break;
        default: break;
    }
    keyTexts.add(event);
}

bool Window::handleWindowKey(const SDL_KeyboardEvent& key, const Screen& screen) {
    const bool fullscreenKey = isFullscreenKey(key.keysym);
    if (!fullscreenKey && key.keysym.sym != SDLK_F12) return false;
    if (key.type == SDL_KEYDOWN && key.repeat == 0) {
        if (fullscreenKey)
            toggleFullscreen();
        else
            saveScreenshot(screen);
    }
    return true;
}

void Window::toggleFullscreen() {
    const bool fullscreen = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window_.get(), fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    mustRedraw_ = true;
}

void Window::saveScreenshot(const Screen& screen) const {
    // The 4:3 look at the largest whole scale the window shows, at least 1: 1280x960 in a
    // 1280x960 window.
    const int pictureHeight = surfaceScaler_ ? surfaceScaler_->scaler.picture().height : 0;
    const display::IndexedImage image = display::scaledImage(screen.pixels(), std::max(1, pictureHeight / 480));
    try {
        std::cout << app::saveScreenshot(image).string() << std::endl;
    } catch (const ScreenshotError& error) {
        std::cerr << "calventirasto: impossibile salvare la schermata: " << error.what() << std::endl;
    }
}

}  // namespace app
