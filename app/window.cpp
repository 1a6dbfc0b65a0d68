#include "window.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "display/keyboard.h"
#include "display/letterbox.h"
#include "display/palette.h"
#include "display/screen.h"
#include "key_text_collector.h"
#include "video_driver.h"
#include "window_size.h"

namespace app {

namespace {

using display::Screen;

constexpr const char* title = "CALVENTIRASTO";
// Long enough to cost nothing while waiting, short enough to notice a lost wake-up.
constexpr int eventWaitMs = 200;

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

}  // namespace

Window::Video::Video() {
    skipUnreachableWayland();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) fail("SDL_Init");
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || !isVideoDriverAcceptable(driver, std::getenv("SDL_VIDEODRIVER"))) {
        SDL_Quit();
        throw NoGraphicalSession(std::string("video driver ") + (driver ? driver : "none"));
    }
}

Window::Video::~Video() { SDL_Quit(); }

Window::Window(WindowOptions options) : rgb_(static_cast<std::size_t>(Screen::width) * Screen::height) {
    const Size size = windowSize();
    const Uint32 flags = SDL_WINDOW_RESIZABLE | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window_.reset(required(SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h, flags),
                           "SDL_CreateWindow"));
    renderer_.reset(required(SDL_CreateRenderer(window_.get(), -1, 0), "SDL_CreateRenderer"));
    // Nearest-neighbour scaling keeps every screen pixel a crisp block.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    texture_.reset(required(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                              Screen::width, Screen::height),
                            "SDL_CreateTexture"));
    SDL_StartTextInput();
}

void Window::idle(const Screen& screen, display::Keyboard& keyboard) {
    if (mustRedraw_ || screen.pixels() != shownPixels_) present(screen);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, eventWaitMs) == 0) return;
    KeyTextCollector keyTexts;
    do handle(event, keyTexts);
    while (SDL_PollEvent(&event) != 0);
    for (std::string& keyText : keyTexts.take()) keyboard.push(std::move(keyText));
}

void Window::present(const Screen& screen) {
    display::toRgb(screen, rgb_.data());
    SDL_UpdateTexture(texture_.get(), nullptr, rgb_.data(), Screen::width * static_cast<int>(sizeof(std::uint32_t)));
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    int outputW = 0, outputH = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &outputW, &outputH);
    const display::PictureRect shown = display::letterbox(outputW, outputH);
    const SDL_Rect destination{shown.x, shown.y, shown.width, shown.height};
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &destination);
    SDL_RenderPresent(renderer_.get());
    shownPixels_ = screen.pixels();
    mustRedraw_ = false;
}

void Window::handle(const SDL_Event& event, KeyTextCollector& keyTexts) {
    switch (event.type) {
        case SDL_QUIT: throw WindowClosed{};
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw WindowClosed{};
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                mustRedraw_ = true;
            break;
        default: break;
    }
    keyTexts.add(event);
}

}  // namespace app
