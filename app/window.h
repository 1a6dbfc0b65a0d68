#pragma once
// The real window: shows the in-memory screen and turns its key events into key texts.
// The only place the program yields is `idle`, which a key wait calls after an empty poll.
//
// Its parts: the presenter (window_presenter.h) draws the picture, the fullscreen state
// (fullscreen_state.h) answers F11 and Alt+Enter, the save keys (save_keys.h) answer F12 and F9
// and keep every key the window hands on for F9, and the title notice (title_notice.h) says
// what they did. The program never sees those keys.

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include <SDL.h>

#include "fullscreen_state.h"
#include "save_keys.h"
#include "signal_watcher.h"
#include "title_notice.h"
#include "window_presenter.h"

namespace display {
class Screen;
class Keyboard;
}  // namespace display

namespace app {

class KeyTextCollector;

// Thrown by `idle` when the user closes the window, or another program destroys it: it unwinds
// the program's loops up to main, which ends like Q does, with status 0.
struct WindowClosed {};

// The connection to the display server broke (a Wayland compositor went away): main says so in
// one line and ends with status 1, as for a lost X server.
class DisplayLost : public std::runtime_error {
public:
    DisplayLost() : std::runtime_error("connessione al server grafico perduta") {}
};

// There is no display to open a window on (or SDL found only one that shows nothing).
class NoGraphicalSession : public std::runtime_error {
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
    // The same, but sleeps no later than `deadline`.
    void idleUntil(const display::Screen& screen, display::Keyboard& keyboard,
                   std::chrono::steady_clock::time_point deadline);
    // A key of the start-up script, pushed on the keyboard in place of a typed one (and kept for
    // F9 like one), with the window's events taken as takeEventsWhileScripted does.
    void handOnScripted(std::string keyText, const display::Screen& screen, display::Keyboard& keyboard);
    // For a key wait that a script answered: never sleeps, but keeps the window alive through a
    // long replay. Throws as `idle` does on a signal at once, and a few times a second takes the
    // events (close, F11, F12, redraws) and shows the screen; keys typed meanwhile are dropped,
    // not mixed into the script.
    void takeEventsWhileScripted(const display::Screen& screen);
    // For the end: waits for F9's GIF if one is being made, at most `bound`, then says where it
    // went; past the bound it is dropped, saying so in one line.
    void finishSaving(std::chrono::milliseconds bound = defaultSavingBound);
    static constexpr std::chrono::milliseconds defaultSavingBound{10000};

private:
    // SDL's video subsystem, shut down last.
    struct Video {
        Video();
        ~Video();
        Video(const Video&) = delete;
        Video& operator=(const Video&) = delete;
    };
    struct DestroyWindow {
        void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    };

    void wait(const display::Screen& screen, display::Keyboard& keyboard, int timeoutMs);
    void handle(const SDL_Event& event, KeyTextCollector& keyTexts, const display::Screen& screen);
    void handOn(std::string keyText, display::Keyboard& keyboard);
    // Made smaller where the frame the window manager put around the window leaves the usable area.
    void fitFrame(const SDL_Rect& usable);

    SignalWatcher signals_;  // first: the signals are blocked before SDL could start a thread
    Video video_;
    std::unique_ptr<SDL_Window, DestroyWindow> window_;
    WindowPresenter presenter_;
    FullscreenState fullscreen_;
    TitleNotice notice_;
    SaveKeys saveKeys_;                             // after the notice it speaks through; its saving thread stops first
    Uint32 signalEvent_ = static_cast<Uint32>(-1);  // the event type of the signal watcher's wake-up
    std::chrono::steady_clock::time_point nextScriptedLook_{};  // when a replay next takes events
    bool allIconSizesSet_ = false;                              // after the first frame, not to delay it
    // The layout in effect types no Latin letters, as the last letter key typed showed (at first
    // the layout's first group): letters by their US keys.
    bool usLetterPositions_ = false;
};

}  // namespace app
