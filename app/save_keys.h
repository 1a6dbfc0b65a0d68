#pragma once
// F12 and F9: a screenshot, and the session so far as an animated GIF, both at the picture's
// whole scale and each said in the title. The keys the program took are kept here for F9's
// replay; the program never sees F12 or F9.

#include <chrono>
#include <string>

#include <SDL.h>

#include "session_saver.h"
#include "title_notice.h"

namespace display {
class Screen;
}

namespace app {

class SaveKeys {
public:
    explicit SaveKeys(TitleNotice& notice);

    void keyTaken(std::string keyText) { session_.add(std::move(keyText)); }

    // Takes F12's and F9's events (true), saving on a first press; `pictureHeight` is the height
    // of the picture the window shows.
    bool handle(const SDL_KeyboardEvent& key, const display::Screen& screen, int pictureHeight);
    // Takes the event by which the saving thread says F9's GIF is done (true), and says the outcome.
    bool handleFinished(const SDL_Event& event);
    // Waits for F9's GIF if it is being made, saying so in the title, at most `bound`; then says
    // its outcome, or that it was not saved once the bound has passed.
    void finishSessionGif(std::chrono::milliseconds bound);

private:
    void saveScreenshot(const display::Screen& screen, int scale);
    void saveSessionGif(int scale);
    void sayOutcome(const SessionSaver::Outcome& outcome);

    TitleNotice& notice_;
    Uint32 finishedEvent_;
    SessionSaver session_;  // last: its thread is stopped before the rest goes
};

}  // namespace app
