/*
 * Turns two keys into saved files and tells the result in the title and on the standard streams.
 * The screenshot is written at once on the calling thread, while session_ makes the GIF on a
 * thread of its own. When that thread ends with an outcome it pushes an SDL event, and
 * handleFinished must be given that event for the outcome to be said. finishSessionGif collects an
 * outcome whose event was not taken.
 */
#include "save_keys.h"

#include <algorithm>
#include <iostream>
#include <optional>

#include "display/screen.h"
#include "display/window_image.h"
#include "messages/path_text.h"
#include "messages/printable.h"
#include "picture_files.h"
#include "session/session_replay.h"

namespace app {

namespace {

// The 4:3 look at the largest whole scale the window shows, at least 1: 1280x960 in a 1280x960
// window.
int wholeScale(int pictureHeight) { return std::max(1, pictureHeight / 480); }

}  // namespace

// SDL_RegisterEvents returns (Uint32)-1 when no event type is left; handleFinished tests for that.
SaveKeys::SaveKeys(TitleNotice& notice) : notice_(notice), finishedEvent_(SDL_RegisterEvents(1)) {}

bool SaveKeys::handle(const SDL_KeyboardEvent& key, const display::Screen& screen, int pictureHeight) {
    if (key.keysym.sym != SDLK_F12 && key.keysym.sym != SDLK_F9) return false;
    // Releases and repeats are taken without saving, so a key held down saves once.
    if (key.type != SDL_KEYDOWN || key.repeat != 0) return true;
    if (key.keysym.sym == SDLK_F12)
        saveScreenshot(screen, wholeScale(pictureHeight));
    else
        saveSessionGif(wholeScale(pictureHeight));
    return true;
}

void SaveKeys::saveScreenshot(const display::Screen& screen, int scale) {
    const display::IndexedImage image = display::scaledImage(screen.pixels(), scale);
    try {
        // The qualifier is needed: the member of the same name hides the free function.
        const std::filesystem::path saved = app::saveScreenshot(image);
        const std::string path = messages::utf8Text(saved);
        std::cout << messages::printablePath(saved) << std::endl;  // one path, one line
        notice_.say("schermata salvata in " + path);
    } catch (const PictureFileError& error) {
        std::cerr << "calventirasto: impossibile salvare la schermata: " << error.what() << std::endl;
        notice_.say(std::string("impossibile salvare la schermata: ") + error.what());
    }
}

void SaveKeys::saveSessionGif(int scale) {
    // Copied so that the callback, which runs on the saving thread, does not reach into this
    // object.
    const Uint32 event = finishedEvent_;
    const auto done = [event] {
        SDL_Event finished{};
        finished.type = event;
        SDL_PushEvent(&finished);
    };
    switch (session_.start(scale, done)) {
        case SessionSaver::Start::started: notice_.say("preparazione della GIF della sessione..."); break;
        case SessionSaver::Start::busy: notice_.say("la GIF della sessione è già in preparazione"); break;
        case SessionSaver::Start::tooLong:
            std::cerr << "calventirasto: impossibile salvare la GIF della sessione: più di " << session::maxSessionKeys
                      << " tasti" << std::endl;
            notice_.say("impossibile salvare la GIF della sessione: più di " + std::to_string(session::maxSessionKeys) +
                        " tasti");
            break;
    }
}

bool SaveKeys::handleFinished(const SDL_Event& event) {
    // Without a registered type no event is recognised here, and the outcome waits for
    // finishSessionGif.
    if (finishedEvent_ == static_cast<Uint32>(-1) || event.type != finishedEvent_) return false;
    // Taking the outcome empties it, so an event that comes after finishSessionGif has spoken is
    // consumed silently.
    if (const std::optional<SessionSaver::Outcome> outcome = session_.takeOutcome()) sayOutcome(*outcome);
    return true;
}

// outcome.text holds the UTF-8 path after a success and the reason after a failure.
void SaveKeys::sayOutcome(const SessionSaver::Outcome& outcome) {
    if (outcome.saved) {
        std::cout << messages::printablePath(messages::pathFromUtf8(outcome.text)) << std::endl;
        notice_.say("GIF della sessione salvata in " + outcome.text);
    } else {
        std::cerr << "calventirasto: impossibile salvare la GIF della sessione: " << outcome.text << std::endl;
        notice_.say("impossibile salvare la GIF della sessione: " + outcome.text);
    }
}

void SaveKeys::finishSessionGif(std::chrono::milliseconds bound) {
    if (session_.busy()) {
        notice_.say("salvataggio della GIF…");
        if (!session_.waitUntil(std::chrono::steady_clock::now() + bound)) {
            // This joins the thread, so it is no longer writing when the function returns.
            session_.stop();
            std::cerr << "calventirasto: GIF della sessione non salvata: non è stata finita in "
                      << std::chrono::duration_cast<std::chrono::seconds>(bound).count() << " secondi" << std::endl;
            return;
        }
    }
    // A save that ended before the event saying so was taken.
    if (const std::optional<SessionSaver::Outcome> outcome = session_.takeOutcome()) sayOutcome(*outcome);
}

}  // namespace app
