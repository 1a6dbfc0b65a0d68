#include "window.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "display/changed_area.h"
#include "display/keyboard.h"
#include "display/palette.h"
#include "display/screen.h"
#include "key_text.h"
#include "key_text_collector.h"
#include "messages/path_text.h"
#include "screenshot.h"
#include "session/session_replay.h"
#include "display/window_image.h"
#include "video_driver.h"
#include "window_icon.h"
#include "window_size.h"
#include "window_x11.h"
#include "x11_errors.h"

namespace app {

namespace {

using display::Screen;

constexpr const char* title = "CALVENTIRASTO";
// How long the title says where a screenshot went.
constexpr std::chrono::seconds titleMessageTime{5};
// Below 640x480 the 4:3 picture would drop screen columns or rows.
constexpr Size minimumSize{640, 480};
// The frame a window manager or the window's own decorations add, until the real one is known:
// a title bar and thin borders.
constexpr Size assumedFrame{8, 40};

SDL_Rect usableBounds(int displayIndex) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(displayIndex, &usable) != 0) usable = {0, 0, 1280, 960};
    return usable;
}

// The size to open at, and the top left corner of the frame that centres it in the usable area.
SDL_Rect placed(const SDL_Rect& usable, Size frame) {
    const Size size = initialWindowSize({usable.w, usable.h}, frame);
    return {usable.x + std::max(0, (usable.w - frame.w - size.w) / 2),
            usable.y + std::max(0, (usable.h - frame.h - size.h) / 2), size.w, size.h};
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

// The window surface; without one nothing could ever be seen, and the program must not go on
// unseen.
SDL_Surface* requiredSurface(SDL_Window* window) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) {
        const std::string reason = SDL_GetError();
        throw NoPresentation("impossibile mostrare la finestra" + (reason.empty() ? "" : ": " + reason));
    }
    return surface;
}

// Whether the keyboard's layout, as it is now, types no Latin letters.
bool needsUsLetterPositions() {
    std::array<SDL_Keycode, 26> keys;
    for (std::size_t i = 0; i < keys.size(); ++i)
        keys[i] = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(SDL_SCANCODE_A + static_cast<int>(i)));
    return !typesLatinLetters(keys);
}

bool isFullscreenKey(const SDL_Keysym& key) {
    const bool enter = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;
    return key.sym == SDLK_F11 || (enter && (key.mod & KMOD_ALT) != 0);
}

}  // namespace

Window::Video::Video() {
    // A viewer that waits for keys lets the screen blank and lock, as any such program does.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Only while fullscreen: set with it, below.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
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
    // Our own scaler writes the window surface, through the least the driver needs. At normal
    // priority, so that SDL_FRAMEBUFFER_ACCELERATION in the environment still decides.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, surfaceAcceleration(driver));
}

Window::Video::~Video() { SDL_Quit(); }

Window::Window(const WindowOptions& options) {
    const SDL_Rect usable = usableBounds(0);
    // A window manager puts the frame's corner where a new window asks to be.
    const SDL_Rect start = placed(usable, assumedFrame);
    window_.reset(required(
        SDL_CreateWindow(title, start.x, start.y, start.w, start.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN),
        "SDL_CreateWindow"));
    // Set before the window is shown, so that the window manager has them from the start.
    SDL_SetWindowMinimumSize(window_.get(), minimumSize.w, minimumSize.h);
    setWindowIcon(window_.get());
    kiosk_ = !hasWindowManager(window_.get());
    rawFullscreenKeys_ = std::string_view(SDL_GetCurrentVideoDriver()) == "x11";
    if (options.fullscreen) setFullscreen(true);
    // X's own events, to see the window destroyed by another program.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_ShowWindow(window_.get());
    if (!options.fullscreen) fitFrame(usable);
    requiredSurface(window_.get());
    SDL_StartTextInput();
    usLetterPositions_ = needsUsLetterPositions();
    signalEvent_ = SDL_RegisterEvents(1);
    sessionEvent_ = SDL_RegisterEvents(1);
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
    if (titleUntil_ && now >= *titleUntil_) {
        SDL_SetWindowTitle(window_.get(), title);
        titleUntil_.reset();
    }
    SDL_Event event;
    KeyTextCollector typed(usLetterPositions_);
    while (SDL_PollEvent(&event) != 0) handle(event, typed, screen);
}

void Window::wait(const Screen& screen, display::Keyboard& keyboard, int timeoutMs) {
    if (const int signal = signals_.received()) throw EndedBySignal{signal};
    if (mustRedraw_ || &screen != shownScreen_ || screen.changeCount() != shownChangeCount_) present(screen);
    if (!allIconSizesSet_) {
        setAllIconSizes(window_.get());
        allIconSizesSet_ = true;
    }
    SDL_Event event;
    const int got = waitForEvent(event, timeoutMs);
    if (got == 0) return;
    KeyTextCollector keyTexts(usLetterPositions_);
    do handle(event, keyTexts, screen);
    while (SDL_PollEvent(&event) != 0);
    for (std::string& keyText : keyTexts.take()) keyboard.push(std::move(keyText));
}

void Window::present(const Screen& screen) {
    SDL_Surface* surface = requiredSurface(window_.get());  // a new one after a resize
    SDL_Surface* target = surface->format->BytesPerPixel == 4 ? surface : stagingFor(*surface);
    if (target == nullptr) return;
    const bool whole = mustRedraw_ || &screen != shownScreen_ || surface != shownSurface_ ||
                       !surfaceScaler_ || surfaceScaler_->width != target->w || surfaceScaler_->height != target->h ||
                       surfaceScaler_->format != target->format->format;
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
        SDL_UpdateWindowSurfaceRects(window_.get(), &rect, 1);
    }
    shownPixels_.assign(screen.pixels().begin(), screen.pixels().end());
    shownScreen_ = &screen;
    shownSurface_ = surface;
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
    if (event.type == sessionEvent_) return reportSessionGif();
    switch (event.type) {
        case SDL_QUIT: throw WindowClosed{};
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw WindowClosed{};
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                mustRedraw_ = true;
            break;
        case SDL_KEYMAPCHANGED:
            usLetterPositions_ = needsUsLetterPositions();
            keyTexts.setUsLetterPositions(usLetterPositions_);
            return;
        case SDL_SYSWMEVENT:
            if (isWindowDestroyed(event, window_.get())) throw WindowClosed{};
            if (const std::optional<bool> pressed = fullscreenKeyEvent(event)) {
                if (*pressed && !fullscreenKeyDown_) setFullscreen(!fullscreen_);
                fullscreenKeyDown_ = *pressed;
            }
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
    if (key.keysym.sym == SDLK_F9) {
        if (key.type == SDL_KEYDOWN && key.repeat == 0) saveSessionGif();
        return true;
    }
    const bool fullscreenKey = isFullscreenKey(key.keysym);
    if (!fullscreenKey && key.keysym.sym != SDLK_F12) return false;
    if (key.type != SDL_KEYDOWN || key.repeat != 0) return true;
    if (!fullscreenKey)
        saveScreenshot(screen);
    else if (!rawFullscreenKeys_)
        setFullscreen(!fullscreen_);
    return true;
}

void Window::fitFrame(const SDL_Rect& usable) {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_.get(), &top, &left, &bottom, &right) != 0) return;
    const SDL_Rect fitted = placed(usable, {left + right, top + bottom});
    SDL_Rect now;
    SDL_GetWindowPosition(window_.get(), &now.x, &now.y);
    SDL_GetWindowSize(window_.get(), &now.w, &now.h);
    const bool inside = now.x - left >= usable.x && now.y - top >= usable.y &&
                        now.x + now.w + right <= usable.x + usable.w && now.y + now.h + bottom <= usable.y + usable.h;
    if (inside) return;
    if (fitted.w < now.w || fitted.h < now.h) SDL_SetWindowSize(window_.get(), fitted.w, fitted.h);
    // SDL places the inside, its frame around it.
    SDL_SetWindowPosition(window_.get(), fitted.x + left, fitted.y + top);
}

void Window::setFullscreen(bool fullscreen) {
    // The state asked for last, not SDL's idea of it, which follows the window manager late.
    fullscreen_ = fullscreen;
    SDL_Window* window = window_.get();
    if (kiosk_) {
        // No one acts on a fullscreen request: the window covers its display itself.
        if (fullscreen) {
            SDL_GetWindowPosition(window, &windowed_.x, &windowed_.y);
            SDL_GetWindowSize(window, &windowed_.w, &windowed_.h);
            SDL_Rect bounds;
            if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &bounds) == 0) {
                SDL_SetWindowPosition(window, bounds.x, bounds.y);
                SDL_SetWindowSize(window, bounds.w, bounds.h);
            }
            SDL_RaiseWindow(window);
        } else {
            SDL_SetWindowSize(window, windowed_.w, windowed_.h);
            SDL_SetWindowPosition(window, windowed_.x, windowed_.y);
        }
    } else {
        if (fullscreen) wasMaximized_ = (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED) != 0;
        SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        // Leaving fullscreen, SDL puts back the window's size, not its maximized state.
        if (!fullscreen && wasMaximized_) SDL_MaximizeWindow(window);
    }
    setBypassCompositor(window, fullscreen);
    mustRedraw_ = true;
}

void Window::saveScreenshot(const Screen& screen) {
    const display::IndexedImage image = display::scaledImage(screen.pixels(), pictureScale());
    try {
        const std::string path = messages::utf8Text(app::saveScreenshot(image));
        std::cout << path << std::endl;
        sayInTitle("schermata salvata in " + path);
    } catch (const ScreenshotError& error) {
        std::cerr << "calventirasto: impossibile salvare la schermata: " << error.what() << std::endl;
        sayInTitle(std::string("impossibile salvare la schermata: ") + error.what());
    }
}

int Window::pictureScale() const {
    // The 4:3 look at the largest whole scale the window shows, at least 1: 1280x960 in a
    // 1280x960 window.
    const int pictureHeight = surfaceScaler_ ? surfaceScaler_->scaler.picture().height : 0;
    return std::max(1, pictureHeight / 480);
}

void Window::saveSessionGif() {
    const Uint32 event = sessionEvent_;
    const auto done = [event] {
        SDL_Event finished{};
        finished.type = event;
        SDL_PushEvent(&finished);
    };
    switch (session_.start(pictureScale(), done)) {
        case SessionSaver::Start::started: sayInTitle("preparazione della GIF della sessione..."); break;
        case SessionSaver::Start::busy: sayInTitle("la GIF della sessione è già in preparazione"); break;
        case SessionSaver::Start::tooLong:
            std::cerr << "calventirasto: impossibile salvare la GIF della sessione: più di "
                      << session::maxSessionKeys << " tasti" << std::endl;
            sayInTitle("impossibile salvare la GIF della sessione: più di " + std::to_string(session::maxSessionKeys) +
                       " tasti");
            break;
    }
}

void Window::reportSessionGif() {
    const std::optional<SessionSaver::Outcome> outcome = session_.takeOutcome();
    if (!outcome) return;
    if (outcome->saved) {
        std::cout << outcome->text << std::endl;
        sayInTitle("GIF della sessione salvata in " + outcome->text);
    } else {
        std::cerr << "calventirasto: impossibile salvare la GIF della sessione: " << outcome->text << std::endl;
        sayInTitle("impossibile salvare la GIF della sessione: " + outcome->text);
    }
}

// Said in the window's title, for a user who started the viewer from a menu, without touching
// the program's pixels.
void Window::sayInTitle(const std::string& said) {
    SDL_SetWindowTitle(window_.get(), (std::string(title) + " - " + said).c_str());
    titleUntil_ = std::chrono::steady_clock::now() + titleMessageTime;
}

int Window::waitForEvent(SDL_Event& event, int timeoutMs) {
    // Wakes once to put the title back, and never again.
    while (titleUntil_) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*titleUntil_ - std::chrono::steady_clock::now());
        const int leftMs = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
        if (timeoutMs >= 0 && timeoutMs < leftMs) return SDL_WaitEventTimeout(&event, timeoutMs);
        if (SDL_WaitEventTimeout(&event, leftMs) != 0) return 1;
        SDL_SetWindowTitle(window_.get(), title);
        titleUntil_.reset();
        if (timeoutMs >= 0) timeoutMs -= leftMs;
    }
    // Without a timeout SDL sleeps in the X connection until something arrives: no wake-ups.
    return timeoutMs < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeoutMs);
}

}  // namespace app
