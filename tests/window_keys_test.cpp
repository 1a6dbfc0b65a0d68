// The window's own keys and events through SDL's offscreen driver: which chords toggle
// fullscreen and which kind is asked for, held keys, F12's picture at the window's whole scale
// whatever its shape, the window drawn again when it is uncovered, and its first size taken from
// the display it opens on. Skipped when SDL has no such driver.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "display/keyboard.h"
#include "display/screen.h"
#include "display/window_image.h"
#include "imagefile/png_file.h"
#include "offscreen_window.h"
#include "pixel_difference.h"
#include "test_folder.h"
#include "window.h"
#include "window_size.h"

namespace {

namespace fs = std::filesystem;
using display::Screen;
using test::keyEvent;
using test::pushEvent;
using test::pushPress;
using test::pushWakeUp;
using test::sdlWindow;
using test::shownPixels;
using test::showsTheSnapshotPicture;

// The event carries the window's own id, as SDL's real ones do, so the window must exist before
// this is called.
SDL_Event windowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    event.window.windowID = SDL_GetWindowID(sdlWindow());
    return event;
}

// SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit as well as its own. The
// masked value is therefore 0 in a window and equals the whole constant only for desktop
// fullscreen; a change of display mode would give a third value.
Uint32 fullscreenFlags() { return SDL_GetWindowFlags(sdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP; }

// The colour changes what is drawn but not how many drawing calls are made, so two screens built
// here can differ in pixels and still have the same change count.
Screen drawnScreen(int colour = 14) {
    Screen screen;
    screen.drawLine(0, 0, 639, 349, colour);
    screen.drawCircle(320, 175, 100, colour - 4);
    screen.locateCursor(23, 1);
    screen.printLine("N - NOMI");
    return screen;
}

class WindowKeys : public test::OffscreenWindowTest {
protected:
    // A skip in the base's SetUp returns only from that function, so it has to be asked about here
    // before the window is used. The first wait then takes the events of the window's creation and
    // draws the first frame.
    void SetUp() override {
        OffscreenWindowTest::SetUp();
        if (!IsSkipped()) idleOnce();
    }

    // One wait with the events queued so far and a wake-up behind them: it handles them all.
    void idleOnce() {
        // It must be queued before the call: idle() holds this thread, and the test pushes nothing
        // more while it waits.
        pushWakeUp();
        window_->idle(screen_, keyboard_);
    }
    // The first wait takes the size change and the second draws at the new size.
    void resize(int w, int h) {
        SDL_SetWindowSize(sdlWindow(), w, h);
        idleOnce();
        idleOnce();
    }
    // Empties the keyboard as it reads, so it also serves to throw away keys left from an earlier
    // step.
    std::vector<std::string> keyTexts() {
        std::vector<std::string> texts;
        while (keyboard_.hasKey()) texts.push_back(keyboard_.pollKey());
        return texts;
    }
    std::vector<fs::path> screenshots() const {
        // The folder may not exist until a picture is saved, and a directory_iterator on a missing
        // folder throws.
        if (!fs::exists(pictures_)) return {};
        return {fs::directory_iterator(pictures_), fs::directory_iterator()};
    }

    // Being const, it keeps one change count for the whole test, so a redraw has to come from an
    // event and not from new drawing.
    const Screen screen_ = drawnScreen();
};

TEST_F(WindowKeys, EitherAltWithEitherEnterOrF11TogglesDesktopFullscreen) {
    struct Case {
        const char* name;
        SDL_Keycode key;
        Uint16 modifiers;
        bool toggles;
    };
    // Num Lock is set in two keypad rows: it must neither spoil the chord with Alt nor make one by
    // itself.
    const Case cases[] = {
        {"F11", SDLK_F11, KMOD_NONE, true},
        {"left Alt+Enter", SDLK_RETURN, KMOD_LALT, true},
        {"right Alt+Enter", SDLK_RETURN, KMOD_RALT, true},
        {"left Alt+keypad Enter", SDLK_KP_ENTER, KMOD_LALT, true},
        {"right Alt+keypad Enter", SDLK_KP_ENTER, KMOD_RALT | KMOD_NUM, true},
        {"Enter", SDLK_RETURN, KMOD_NONE, false},
        {"keypad Enter", SDLK_KP_ENTER, KMOD_NUM, false},
        {"Ctrl+Enter", SDLK_RETURN, KMOD_LCTRL, false},
        {"Shift+Enter", SDLK_RETURN, KMOD_RSHIFT, false},
        {"F10", SDLK_F10, KMOD_NONE, false},
        {"Alt+F10", SDLK_F10, KMOD_LALT, false},
    };
    for (const Case& c : cases) {
        // Each chord is tried from both states, since a key that could only enter fullscreen would
        // pass from a window alone. The XOR below gives the opposite state: the flag becomes 0,
        // and 0 becomes the flag.
        for (const Uint32 before : {Uint32{0}, Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP}}) {
            SDL_SetWindowFullscreen(sdlWindow(), before);
            idleOnce();
            // Clears the keyboard so that the texts read below come from this press alone.
            keyTexts();
            pushPress(c.key, c.modifiers);
            idleOnce();
            // Always the desktop's own mode, never a change of the display's.
            EXPECT_EQ(fullscreenFlags(), c.toggles ? (before ^ SDL_WINDOW_FULLSCREEN_DESKTOP) : before)
                << c.name << (before ? " in fullscreen" : " in a window");
            const std::vector<std::string> texts = keyTexts();
            EXPECT_EQ(texts.empty(), c.toggles) << c.name << ": the program sees exactly the keys the window leaves";
        }
    }
}

TEST_F(WindowKeys, F11TogglesFromTheStateTheWindowIsInNotTheOneLastAsked) {
    pushPress(SDLK_F11);
    idleOnce();
    ASSERT_EQ(fullscreenFlags(), Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP});
    // The compositor takes fullscreen away (or never granted it): the next F11 asks for it again.
    SDL_SetWindowFullscreen(sdlWindow(), 0);
    // This wait lets the window take the events of the change made from outside before the next
    // F11 arrives.
    idleOnce();
    pushPress(SDLK_F11);
    idleOnce();
    EXPECT_EQ(fullscreenFlags(), Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP});
    // And the other way: made fullscreen by the compositor, F11 leaves it.
    SDL_SetWindowFullscreen(sdlWindow(), 0);
    idleOnce();
    SDL_SetWindowFullscreen(sdlWindow(), SDL_WINDOW_FULLSCREEN_DESKTOP);
    idleOnce();
    pushPress(SDLK_F11);
    idleOnce();
    EXPECT_EQ(fullscreenFlags(), 0u);
}

TEST_F(WindowKeys, AHeldKeyActsOnceAndItsReleaseAloneDoesNothing) {
    pushEvent(keyEvent(SDL_KEYUP, SDLK_F11));
    pushEvent(keyEvent(SDL_KEYUP, SDLK_F12));
    idleOnce();
    EXPECT_EQ(fullscreenFlags(), 0u) << "a release of F11 alone";
    EXPECT_TRUE(screenshots().empty()) << "a release of F12 alone";

    for (const SDL_Keycode key : {SDLK_F11, SDLK_F12}) {
        pushEvent(keyEvent(SDL_KEYDOWN, key));
        // A held key arrives as more SDL_KEYDOWN events marked as repeats. Acting on all four
        // would toggle F11 four times and end back in a window, and F12 would be obeyed four
        // times, so both checks below notice it.
        for (int i = 0; i < 3; ++i) pushEvent(keyEvent(SDL_KEYDOWN, key, KMOD_NONE, 1));
        pushEvent(keyEvent(SDL_KEYUP, key));
    }
    idleOnce();
    EXPECT_EQ(fullscreenFlags(), Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP}) << "F11 held: one toggle";
    EXPECT_EQ(screenshots().size(), 1u) << "F12 held: one picture";
    EXPECT_TRUE(keyTexts().empty());
}

// The picture is 4:3, so a tall window is limited by its width: 1300x2000 holds a picture 975
// high, and 975 / 480 gives 2 where the window's own height would give 4. 1919x1439 stays at 2
// because it is one pixel short of 1440.
TEST_F(WindowKeys, F12SavesTheLargestWholeScaleThatTheWindowsPictureShows) {
    struct Case {
        int w, h;
        int scale;  // the picture's height in the window / 480, at least 1
    };
    // Wide windows are as tall as their picture, tall ones much taller.
    const Case cases[] = {{2000, 960, 2},  {1300, 2000, 2}, {700, 1300, 1}, {1919, 1439, 2},
                          {1920, 1440, 3}, {640, 480, 1},   {2600, 1000, 2}};
    for (const Case& c : cases) {
        resize(c.w, c.h);
        std::ostringstream printed;
        std::streambuf* const standardOutput = std::cout.rdbuf(printed.rdbuf());
        pushPress(SDLK_F12);
        idleOnce();
        // Put back before the first ASSERT, which may leave the function: std::cout would
        // otherwise keep pointing at a buffer that is destroyed with this round.
        std::cout.rdbuf(standardOutput);
        const std::vector<fs::path> files = screenshots();
        ASSERT_EQ(files.size(), 1u) << c.w << "x" << c.h;
        EXPECT_EQ(printed.str(), files[0].string() + "\n") << "the saved path, alone on standard output";
        const imagefile::RgbImage saved = imagefile::readPng(files[0]);
        EXPECT_EQ(saved.width, 640 * c.scale) << c.w << "x" << c.h;
        EXPECT_EQ(saved.height, 480 * c.scale) << c.w << "x" << c.h;
        // The next round expects exactly one file in the folder, so this one has to go.
        fs::remove(files[0]);
    }
}

TEST_F(WindowKeys, AFailedScreenshotIsSaidOnStandardErrorAndTheWindowGoesOn) {
    fs::create_directories(folder_.path());
    // A plain file takes the place of the pictures folder, so nothing can be saved under that
    // path.
    std::ofstream(pictures_) << "not a folder";
    std::ostringstream printed, said;
    std::streambuf* const standardOutput = std::cout.rdbuf(printed.rdbuf());
    std::streambuf* const standardError = std::cerr.rdbuf(said.rdbuf());
    pushPress(SDLK_F12);
    // Queued behind the failing F12, it shows that the same wait carries on with later events.
    pushPress(SDLK_UP);
    idleOnce();
    std::cout.rdbuf(standardOutput);
    std::cerr.rdbuf(standardError);
    EXPECT_EQ(printed.str(), "");
    // Only the start is compared, up to the path; the reason that follows is left open.
    EXPECT_TRUE(said.str().starts_with("calventirasto: impossibile salvare la schermata: " + pictures_.string() + ": "))
        << said.str();
    EXPECT_EQ(keyTexts(), std::vector<std::string>{display::keys::up});
}

TEST_F(WindowKeys, AnUncoveredOrRestoredWindowIsDrawnAgain) {
    for (const Uint8 what : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED}) {
        ASSERT_TRUE(showsTheSnapshotPicture(screen_));
        // What another window left on the surface; the screen itself has not changed.
        SDL_Surface* surface = SDL_GetWindowSurface(sdlWindow());
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0x12, 0x34, 0x56));
        pushEvent(windowEvent(what));
        idleOnce();  // takes the event
        idleOnce();  // draws
        EXPECT_TRUE(showsTheSnapshotPicture(screen_)) << int{what};
    }
}

TEST_F(WindowKeys, EachScreenIsShownEvenWithTheSameChangeCount) {
    const Screen other = drawnScreen(13);
    // The test means something only if the counts are equal: a window that compared counts alone
    // would take the second screen for the one already shown.
    ASSERT_EQ(other.changeCount(), screen_.changeCount());
    // An event of a newly registered type ends the wait without being a window event, which could
    // cause a redraw by itself and hide the result.
    pushEvent(SDL_Event{.type = SDL_RegisterEvents(1)});
    window_->idle(other, keyboard_);
    EXPECT_TRUE(showsTheSnapshotPicture(other));
}

TEST_F(WindowKeys, TheCloseRequestOrQuitEndsTheWait) {
    for (const SDL_Event event : {windowEvent(SDL_WINDOWEVENT_CLOSE), SDL_Event{.type = SDL_QUIT}}) {
        pushEvent(event);
        EXPECT_THROW(idleOnce(), app::WindowClosed) << event.type;
        // The exception can leave the wake-up that idleOnce queued behind the event, so the queue
        // is emptied before the next round.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
}

TEST_F(WindowKeys, TheFirstSizeFitsTheDisplaysUsableArea) {
    SDL_Rect usable;
    ASSERT_EQ(SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(sdlWindow()), &usable), 0) << SDL_GetError();
    int w = 0, h = 0;
    SDL_GetWindowSize(sdlWindow(), &w, &h);
    // The expected size is computed from the bounds SDL reports, so the test does not depend on
    // how large the offscreen display is.
    const app::Size expected = app::initialWindowSize({usable.w, usable.h}, {8, 48});
    EXPECT_EQ(w, expected.w) << "in a usable area of " << usable.w << "x" << usable.h;
    EXPECT_EQ(h, expected.h) << "in a usable area of " << usable.w << "x" << usable.h;
}

}  // namespace
