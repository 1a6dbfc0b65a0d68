// The window itself, through SDL's offscreen driver: where its picture lands in the window
// surface at many sizes, and the keys it keeps for itself. Skipped when SDL has no such driver.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "display/keyboard.h"
#include "display/palette.h"
#include "display/screen.h"
#include "display/window_image.h"
#include "imagefile/png_file.h"
#include "offscreen_window.h"
#include "pixel_difference.h"
#include "test_folder.h"
#include "window.h"

namespace {

using display::Screen;
using test::pushPress;
using test::pushWakeUp;
using test::sdlWindow;
using test::showsTheSnapshotPicture;

// A screen with something in every corner and the middle, in several colours.
Screen drawnScreen() {
    Screen screen;
    // The two diagonals have different colours, so a mirrored picture would not match.
    screen.drawLine(0, 0, 639, 349, 14);
    screen.drawLine(639, 0, 0, 349, 9);
    screen.drawLine(0, 0, 639, 0, 12);
    screen.drawCircle(320, 175, 100, 10);
    screen.locateCursor(23, 1);
    screen.printLine("V - PUNTO DI VISTA");
    return screen;
}

class WindowPresent : public test::OffscreenWindowTest {
protected:
    // One wait of the window with a wake-up queued: it presents and returns.
    void idleOnce(const Screen& screen) {
        pushWakeUp();
        window_->idle(screen, keyboard_);
    }
    void resize(int w, int h, const Screen& screen) {
        SDL_SetWindowSize(sdlWindow(), w, h);
        idleOnce(screen);  // takes the size change
        idleOnce(screen);  // presents at the new size
    }
};

// The odd sizes are there for rounding: 1437x531 holds a picture 708 wide, which leaves 729
// columns to share between two bars, and 881x890 gives a picture height of 660.75 before rounding.
TEST_F(WindowPresent, ShowsTheSnapshotToolsPictureAtEverySize) {
    const Screen screen = drawnScreen();
    idleOnce(screen);
    EXPECT_TRUE(showsTheSnapshotPicture(screen)) << "the first frame";
    for (const auto& [w, h] : {std::pair{640, 480},
                               {1280, 960},
                               {881, 890},
                               {1437, 531},
                               {1001, 751},
                               {700, 1300},
                               {2001, 480},
                               {641, 481}}) {
        resize(w, h, screen);
        // The surface is fetched again after each resize, because SDL invalidates the old pointer
        // when the window's size changes. Its size is asserted first, so that the picture is not
        // compared at a size other than the one meant.
        const SDL_Surface* surface = SDL_GetWindowSurface(sdlWindow());
        ASSERT_EQ(surface->w, w);
        ASSERT_EQ(surface->h, h);
        EXPECT_TRUE(showsTheSnapshotPicture(screen)) << w << "x" << h;
    }
}

// Width and height are limited separately: 1000x400 keeps its width and only its height rises to
// 480, while 300x200 is raised in both.
TEST_F(WindowPresent, IsNeverSmallerThan640By480) {
    const Screen screen = drawnScreen();
    resize(1000, 400, screen);
    int w = 0, h = 0;
    SDL_GetWindowSize(sdlWindow(), &w, &h);
    EXPECT_EQ(w, 1000);
    EXPECT_EQ(h, 480);
    resize(300, 200, screen);
    SDL_GetWindowSize(sdlWindow(), &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_TRUE(showsTheSnapshotPicture(screen));
}

TEST_F(WindowPresent, PresentsAgainWhenTheScreenChanges) {
    Screen screen = drawnScreen();
    idleOnce(screen);
    // No window event accompanies this change, so the window has to notice the drawing itself at
    // the next wait.
    screen.drawLine(10, 300, 600, 310, 13);
    idleOnce(screen);
    EXPECT_TRUE(showsTheSnapshotPicture(screen));
}

TEST_F(WindowPresent, KeepsItsOwnKeysFromTheProgram) {
    const Screen screen = drawnScreen();
    const test::TestFolder folder;
    const std::filesystem::path pictures = folder / "pictures";
    // The window already exists at this point, so the folder has to be looked up when the picture
    // is saved, not when the window is made.
    setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    idleOnce(screen);
    pushPress(SDLK_F11);
    pushPress(SDLK_RETURN, KMOD_LALT);
    pushPress(SDLK_F12);
    pushPress(SDLK_UP);
    // One wait handles all four presses in the order they were queued. The arrow comes last, so
    // finding it first on the keyboard shows that the three before it left nothing there.
    idleOnce(screen);
    EXPECT_EQ(keyboard_.pollKey(), display::keys::up);
    EXPECT_FALSE(keyboard_.hasKey());
    // F11 then Alt+Enter: fullscreen and back.
    EXPECT_EQ(SDL_GetWindowFlags(sdlWindow()) & SDL_WINDOW_FULLSCREEN, 0u);
    // This third toggle leaves the window fullscreen for the rest of the test, with nothing passed
    // on to the program.
    pushPress(SDLK_F11);
    idleOnce(screen);
    EXPECT_NE(SDL_GetWindowFlags(sdlWindow()) & SDL_WINDOW_FULLSCREEN, 0u);
    EXPECT_FALSE(keyboard_.hasKey());

    // F12 wrote the screen's 4:3 look at the window's whole scale, here the offscreen display's.
    std::vector<std::filesystem::path> files(std::filesystem::directory_iterator(pictures), {});
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(files[0].filename().string().starts_with("calventirasto-")) << files[0];
    EXPECT_EQ(std::string(SDL_GetWindowTitle(sdlWindow())),
              "CALVENTIRASTO - schermata salvata in " + files[0].string());
    const imagefile::RgbImage saved = imagefile::readPng(files[0]);
    // Height alone decides the scale here, which holds as long as the window is at least as wide
    // as 4:3. The lower limit of 1 matches the smallest picture that is saved.
    const int scale = std::max(1, SDL_GetWindowSurface(sdlWindow())->h / 480);
    const display::IndexedImage expected = display::scaledImage(screen.pixels(), scale);
    ASSERT_EQ(saved.width, expected.width);
    ASSERT_EQ(saved.height, expected.height);
    // The scaled image holds palette indices and the PNG holds RGB, so the indices are turned into
    // colours before comparing.
    EXPECT_TRUE(test::samePixels(test::rgbPixels(expected.pixels), saved.pixels, expected.width));
    unsetenv("XDG_PICTURES_DIR");
}

// Each press must start from the state the one before it left, even inside a single wait: two
// presses cancel out, three amount to one. A window that merged them, or read its state once per
// wait, would fail one of the two halves.
TEST_F(WindowPresent, TwoFullscreenKeysInOneWaitEndWhereTheyStarted) {
    const Screen screen = drawnScreen();
    idleOnce(screen);
    pushPress(SDLK_F11);
    pushPress(SDLK_F11);
    idleOnce(screen);
    EXPECT_EQ(SDL_GetWindowFlags(sdlWindow()) & SDL_WINDOW_FULLSCREEN, 0u);
    pushPress(SDLK_F11);
    pushPress(SDLK_F11);
    pushPress(SDLK_F11);
    idleOnce(screen);
    EXPECT_NE(SDL_GetWindowFlags(sdlWindow()) & SDL_WINDOW_FULLSCREEN, 0u);
}

// Fullscreen is asked for when the window is constructed, so this test does without the fixture
// and has to choose the offscreen driver itself.
TEST(WindowOptions, StartFullscreenWhenAsked) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The optional lets the window be built inside the try block, where a missing driver becomes a
    // skip, and still be alive for the check after it.
    std::optional<app::Window> window;
    try {
        window.emplace(app::WindowOptions{.fullscreen = true});
    } catch (const app::NoGraphicalSession& error) {
        GTEST_SKIP() << error.what();
    }
    EXPECT_EQ(SDL_GetWindowFlags(sdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP, Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP});
}

TEST_F(WindowPresent, EndsOnTerminationSignals) {
    const Screen screen = drawnScreen();
    idleOnce(screen);
    // The signal goes to the test's own process. Without a handler in place SIGTERM would end the
    // whole test program here.
    kill(getpid(), SIGTERM);
    try {
        // A wait may return for some other event before the signal is noticed, so it is repeated;
        // the limit keeps a missed signal from looping forever.
        for (int i = 0; i < 100; ++i)
            window_->idleUntil(screen, keyboard_, std::chrono::steady_clock::now() + std::chrono::seconds(5));
        FAIL() << "no EndedBySignal";
    } catch (const app::EndedBySignal& ended) {
        EXPECT_EQ(ended.signal, SIGTERM);
        // The shell's convention for a process ended by a signal: 128 + 15 for SIGTERM.
        EXPECT_EQ(ended.exitStatus(), 143);
    }
}

// A long replay never waits for events, yet the window takes them: its own keys, a close, a
// signal. The keys typed meanwhile are not mixed into the script.
TEST_F(WindowPresent, AReplayStillTakesItsOwnKeysACloseAndSignals) {
    const Screen screen = drawnScreen();
    pushPress(SDLK_F11);
    pushPress(SDLK_UP);
    // No wake-up is queued, because this call does not wait. F11 still acts at once, while the
    // arrow is dropped and not kept for the program.
    window_->takeEventsWhileScripted(screen);
    EXPECT_NE(SDL_GetWindowFlags(sdlWindow()) & SDL_WINDOW_FULLSCREEN, 0u);
    EXPECT_FALSE(keyboard_.hasKey());
    // Calls again and again, as a long replay would, since one call need not be the one that
    // notices the event. Normally the exception leaves the loop early; the deadline only bounds a
    // failing run.
    const auto replayFor = [&](std::chrono::seconds seconds) {
        const auto deadline = std::chrono::steady_clock::now() + seconds;
        while (std::chrono::steady_clock::now() < deadline) window_->takeEventsWhileScripted(screen);
    };
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_THROW(replayFor(std::chrono::seconds(5)), app::WindowClosed);
    // The same window is used after the close request was thrown, so it must still report a signal
    // that comes later.
    kill(getpid(), SIGTERM);
    try {
        replayFor(std::chrono::seconds(5));
        FAIL() << "no EndedBySignal";
    } catch (const app::EndedBySignal& ended) {
        EXPECT_EQ(ended.signal, SIGTERM);
    }
}

}  // namespace
