#pragma once
// The real window: shows the in-memory screen and turns its key events into key texts.
// The only place the program yields is `idle`, which a key wait calls after an empty poll.
//
// It presents through SDL's window surface: one window, no renderer, no GL, the picture made
// by the display services' scaler, so it equals the snapshot tool's window image at any size.
// F11 and Alt+Enter toggle fullscreen, F12 saves a screenshot and F9 the session so far as an
// animated GIF; the program never sees them.

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "display/picture_scaler.h"
#include "session_saver.h"
#include "signal_watcher.h"

namespace display {
class Screen;
class Keyboard;
}  // namespace display

namespace app {

class KeyTextCollector;

// Thrown by `idle` when the user closes the window, or another program destroys it: it unwinds
// the program's loops up to main, which ends like Q does, with status 0.
struct WindowClosed {};

// There is no display to open a window on (or SDL found only one that shows nothing).
class NoGraphicalSession : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The window is there, but no way of showing pixels in it works.
class NoPresentation : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How the window opens.
struct WindowOptions {
    bool fullscreen = false;  // desktop fullscreen, the picture letterboxed as always
};

class Window {
public:
    explicit Window(const WindowOptions& options = {});  // throws NoGraphicalSession
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Presents the screen if it changed since it was last shown (or the window needs it
    // redrawn), sleeps until events arrive, and pushes the key texts of all pending key events
    // on the keyboard. Throws WindowClosed, or EndedBySignal after SIGINT, SIGTERM or SIGHUP.
    void idle(const display::Screen& screen, display::Keyboard& keyboard);
    // A key the program took, kept for F9's replay of the session.
    void keyTaken(std::string keyText) { session_.add(std::move(keyText)); }
    // The same, but sleeps no later than `deadline`.
    void idleUntil(const display::Screen& screen, display::Keyboard& keyboard,
                   std::chrono::steady_clock::time_point deadline);
    // For a key wait that a script answered: never sleeps, but keeps the window alive through a
    // long replay. Throws as `idle` does on a signal at once, and a few times a second takes the
    // events (close, F11, F12, redraws) and shows the screen; keys typed meanwhile are dropped,
    // not mixed into the script.
    void takeEventsWhileScripted(const display::Screen& screen);

private:
    // SDL's video subsystem, shut down last.
    struct Video {
        Video();
        ~Video();
        Video(const Video&) = delete;
        Video& operator=(const Video&) = delete;
    };
    template <auto destroy>
    struct Destroyer {
        void operator()(auto* resource) const { destroy(resource); }
    };
    // The scaler and colours for the window surface as it is now; made again when it changes.
    struct SurfaceScaler {
        int width, height;
        std::uint32_t format;
        display::PictureScaler scaler;
        std::array<std::uint32_t, 16> colours;
    };

    void wait(const display::Screen& screen, display::Keyboard& keyboard, int timeoutMs);
    void present(const display::Screen& screen);
    const SurfaceScaler& scalerFor(const SDL_Surface& target);
    SDL_Surface* stagingFor(const SDL_Surface& surface);
    void handle(const SDL_Event& event, KeyTextCollector& keyTexts, const display::Screen& screen);
    bool handleWindowKey(const SDL_KeyboardEvent& key, const display::Screen& screen);
    void setFullscreen(bool fullscreen);
    // Made smaller where the frame the window manager put around the window leaves the usable area.
    void fitFrame(const SDL_Rect& usable);
    void saveScreenshot(const display::Screen& screen);
    int pictureScale() const;  // F12's and F9's
    void saveSessionGif();
    void reportSessionGif();  // once the saving thread says it has finished
    void sayInTitle(const std::string& said);
    // SDL_WaitEvent(Timeout), putting the window's title back on time.
    int waitForEvent(SDL_Event& event, int timeoutMs);

    SignalWatcher signals_;  // first: the signals are blocked before SDL could start a thread
    Video video_;
    std::unique_ptr<SDL_Window, Destroyer<SDL_DestroyWindow>> window_;
    std::unique_ptr<SDL_Surface, Destroyer<SDL_FreeSurface>> staging_;  // for surfaces not 32-bit
    std::optional<SurfaceScaler> surfaceScaler_;
    Uint32 signalEvent_ = static_cast<Uint32>(-1);  // the event type of the signal watcher's wake-up
    const display::Screen* shownScreen_ = nullptr;  // the screen as last presented, and its change count
    std::uint64_t shownChangeCount_ = 0;
    std::vector<std::uint8_t> shownPixels_;  // its pixels then, to find what a key changed
    const SDL_Surface* shownSurface_ = nullptr;  // the surface they went to; a new one is drawn whole
    bool mustRedraw_ = true;
    std::chrono::steady_clock::time_point nextScriptedLook_{};  // when a replay next takes events
    bool allIconSizesSet_ = false;  // after the first frame, not to delay it
    std::optional<std::chrono::steady_clock::time_point> titleUntil_;  // the title says what F12 or F9 did
    Uint32 sessionEvent_ = static_cast<Uint32>(-1);  // the event type of a finished F9
    SessionSaver session_;  // last: its thread is stopped before the rest goes
    bool fullscreen_ = false;
    bool kiosk_ = false;              // no window manager: fullscreen is the window's own geometry
    SDL_Rect windowed_{};             // where a kiosk's window was before fullscreen
    bool wasMaximized_ = false;       // maximized before fullscreen, so maximized after it
    bool rawFullscreenKeys_ = false;  // the fullscreen keys come from X's own events
    bool fullscreenKeyDown_ = false;
    bool usLetterPositions_ = false;  // the layout types no Latin letters: letters by their US keys
};

}  // namespace app
