#include "window.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "display/keyboard.h"
#include "display/screen.h"
#include "key_text.h"
#include "key_text_collector.h"
#include "video_driver.h"
#include "window_icon.h"
#include "window_size.h"
#include "window_wayland.h"
#include "window_x11.h"
#include "x11_errors.h"

namespace app {

namespace {

using display::Screen;

// The frame a window manager or the window's own decorations add, until the real one is known:
// a title bar and thin borders. Room for KDE's, 41 pixels high: a window that does not fit the
// usable area, frame and all, is opened maximized in height there.
constexpr Size assumedFrame{8, 48};
// On Wayland SDL knows no panel (the usable area is the whole output) and the frame is
// libdecor's 24-pixel title bar: room is left for both, a 32-pixel panel as weston's and GNOME's.
constexpr Size assumedWaylandFrame{0, 24 + 32};

Size assumedFrameOn(const char* driver) {
    return driver != nullptr && std::string_view(driver) == "wayland" ? assumedWaylandFrame : assumedFrame;
}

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

// Whether the keyboard's layout, as it is now, types no Latin letters.
bool needsUsLetterPositions() {
    std::array<SDL_Keycode, 26> keys;
    for (std::size_t i = 0; i < keys.size(); ++i)
        keys[i] = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(SDL_SCANCODE_A + static_cast<int>(i)));
    return !typesLatinLetters(keys);
}

// On Wayland SDL holds the window to its minimum size whatever the compositor gives it, and a
// tiling compositor gives less (two side by side on 1024 pixels): there the window takes any
// size, the picture letterboxed whole in it.
void setMinimumSize(SDL_Window* window, const SDL_Rect& usable, Size frame) {
    if (isWaylandWindow(window)) return;
    const Size minimum = minimumWindowSize({usable.w, usable.h}, frame);
    SDL_SetWindowMinimumSize(window, minimum.w, minimum.h);
}

// The window, created hidden at its first size in the middle of the usable area.
SDL_Window* createdWindow() {
    const SDL_Rect usable = usableBounds(0);
    // A window manager puts the frame's corner where a new window asks to be.
    const Size frame = assumedFrameOn(SDL_GetCurrentVideoDriver());
    const SDL_Rect start = placed(usable, frame);
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
    SDL_Window* window =
        SDL_CreateWindow(windowTitle, start.x, start.y, start.w, start.h, flags | WindowPresenter::windowFlags());
    // Without GL the presenter says why it cannot show anything, once the window is there.
    if (window == nullptr) window = SDL_CreateWindow(windowTitle, start.x, start.y, start.w, start.h, flags);
    required(window, "SDL_CreateWindow");
    // Set before the window is shown, so that the window manager has them from the start.
    setMinimumSize(window, usable, frame);
    setWindowIcon(window);
    return window;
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
    // The desktop entry's id as the Wayland app_id and the X11 class, for docks to find the icon.
#ifndef _WIN32
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", CALVENTIRASTO_APP_ID, 1);
    setenv("SDL_VIDEO_X11_WMCLASS", CALVENTIRASTO_APP_ID, 1);
#endif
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

Window::Window(const WindowOptions& options)
    : window_(createdWindow()),
      presenter_(window_.get()),
      fullscreen_(window_.get()),
      notice_(window_.get()),
      saveKeys_(notice_) {
    if (options.fullscreen) fullscreen_.set(true);
    // X's own events, to see the window destroyed by another program.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_ShowWindow(window_.get());
    if (!options.fullscreen) fitFrame(usableBounds(0));
    presenter_.prepare();
    SDL_StartTextInput();
    usLetterPositions_ = needsUsLetterPositions();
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

void Window::handOnScripted(std::string keyText, const Screen& screen, display::Keyboard& keyboard) {
    handOn(std::move(keyText), keyboard);
    takeEventsWhileScripted(screen);
}

void Window::handOn(std::string keyText, display::Keyboard& keyboard) {
    saveKeys_.keyTaken(keyText);
    keyboard.push(std::move(keyText));
}

void Window::finishSaving(std::chrono::milliseconds bound) { saveKeys_.finishSessionGif(bound); }

void Window::takeEventsWhileScripted(const Screen& screen) {
    if (const int signal = signals_.received()) throw EndedBySignal{signal};
    const auto now = std::chrono::steady_clock::now();
    if (now < nextScriptedLook_) return;
    nextScriptedLook_ = now + std::chrono::milliseconds(50);
    if (presenter_.isBehind(screen)) presenter_.present(screen);
    notice_.expireAt(now);
    SDL_Event event;
    KeyTextCollector typed(usLetterPositions_);
    while (SDL_PollEvent(&event) != 0) handle(event, typed, screen);
    usLetterPositions_ = typed.usLetterPositions();
}

void Window::wait(const Screen& screen, display::Keyboard& keyboard, int timeoutMs) {
    if (const int signal = signals_.received()) throw EndedBySignal{signal};
    if (presenter_.isBehind(screen)) presenter_.present(screen);
    if (!allIconSizesSet_) {
        setAllIconSizes(window_.get());
        allIconSizesSet_ = true;
    }
    SDL_Event event;
    const int got = notice_.waitForEvent(event, timeoutMs);
    if (got == 0) return;
    KeyTextCollector keyTexts(usLetterPositions_);
    do handle(event, keyTexts, screen);
    while (SDL_PollEvent(&event) != 0);
    usLetterPositions_ = keyTexts.usLetterPositions();
    for (std::string& keyText : keyTexts.take()) handOn(std::move(keyText), keyboard);
}

void Window::handle(const SDL_Event& event, KeyTextCollector& keyTexts, const Screen& screen) {
    if (event.type == signalEvent_ && signals_.received() != 0) throw EndedBySignal{signals_.received()};
    if (saveKeys_.handleFinished(event)) return;
    switch (event.type) {
        case SDL_QUIT:
            // SDL says a broken connection as it says the last window closed.
            if (waylandConnectionLost(window_.get())) throw DisplayLost{};
            throw WindowClosed{};
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw WindowClosed{};
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                presenter_.redrawWhole();
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) fullscreen_.handleResize();
            break;
        case SDL_KEYMAPCHANGED:
            usLetterPositions_ = needsUsLetterPositions();
            keyTexts.setUsLetterPositions(usLetterPositions_);
            return;
        case SDL_SYSWMEVENT:
            if (isWindowDestroyed(event, window_.get())) throw WindowClosed{};
            // X says which keyboard group a key was typed in, before SDL's events of that key.
            if (const std::optional<bool> latin = pressTypesLatinLetters(event)) keyTexts.setUsLetterPositions(!*latin);
            if (fullscreen_.handleSystemEvent(event)) presenter_.redrawWhole();
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (saveKeys_.handle(event.key, screen, presenter_.pictureHeight())) return;
            if (fullscreen_.handleKey(event.key)) {
                presenter_.redrawWhole();
                return;
            }
            break;
        default: break;
    }
    keyTexts.add(event);
}

void Window::fitFrame(const SDL_Rect& usable) {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_.get(), &top, &left, &bottom, &right) != 0) return;
    const SDL_Rect fitted = placed(usable, {left + right, top + bottom});
    // No frame said yet is no better than the one assumed.
    if (left + right + top + bottom > 0) setMinimumSize(window_.get(), usable, {left + right, top + bottom});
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

}  // namespace app
