// F9 in the window (SDL's offscreen driver): the keys the program took are replayed into an
// animated GIF on a thread of its own, saved into the pictures folder and said in the title as
// F12 says its screenshot; the program never sees F9. Every screen, decoded by Pillow, is the
// screen of that key wait in a run of the same keys, at F12's scale.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "display/keyboard.h"
#include "display/palette.h"
#include "display/screen.h"
#include "display/window_image.h"
#include "gif_decoder.h"
#include "offscreen_window.h"
#include "recorded_run.h"
#include "session/session_replay.h"
#include "test_folder.h"
#include "window.h"

namespace {

namespace fs = std::filesystem;
using Keys = std::vector<std::string>;
using test::pushPress;
using test::sdlWindow;

std::string title() { return SDL_GetWindowTitle(sdlWindow()); }

class SessionGifKey : public test::OffscreenWindowTest {
protected:
    // Waits, as the program does, until the title says `words`; the saving thread's event wakes
    // the wait. False after a minute.
    bool waitForTitle(const std::string& words) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (title().find(words) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            window_->idleUntil(screen_, keyboard_, deadline);
        }
        return true;
    }
    // Keys the program took, as a start-up script hands them on through the window.
    void takeKeys(const Keys& keys) {
        display::Keyboard program;
        for (const std::string& key : keys) window_->handOnScripted(key, screen_, program);
    }

    display::Screen screen_;
};

TEST_F(SessionGifKey, SavesEveryScreenOfTheSessionAtF12sScale) {
    const Keys keys{"R", "N", "V", std::string{'\0', 77}, "\r", "I"};
    takeKeys(keys);
    pushPress(SDLK_F9);
    ASSERT_TRUE(waitForTitle("GIF della sessione salvata in ")) << title();
    EXPECT_FALSE(keyboard_.hasKey());

    const std::vector<fs::path> files(fs::directory_iterator(pictures_), {});
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(title(), "CALVENTIRASTO - GIF della sessione salvata in " + files[0].string());
    EXPECT_TRUE(files[0].filename().string().starts_with("calventirasto-")) << files[0];
    EXPECT_EQ(files[0].extension(), ".gif");

    std::ifstream in(files[0], std::ios::binary);
    const test::Decoded gif = test::decode({std::istreambuf_iterator<char>(in), {}});
    const int scale = std::max(1, SDL_GetWindowSurface(sdlWindow())->h / 480);
    const test::ShownScreens expected = test::shownScreens(keys);
    std::size_t screen = 0;
    for (const test::DecodedFrame& frame : gif.frames)
        for (int i = 0; i < frame.durationMs / 200; ++i, ++screen) {
            ASSERT_LT(screen, expected.screens.size());
            const display::IndexedImage picture = display::scaledImage(expected.screens[screen], scale);
            ASSERT_EQ(frame.rgb.size(), picture.pixels.size());
            for (std::size_t p = 0; p < picture.pixels.size(); ++p)
                ASSERT_EQ(frame.rgb[p], display::palette[picture.pixels[p]]) << "screen " << screen << " pixel " << p;
        }
    EXPECT_EQ(screen, expected.screens.size());
}

// F9's frames are F12's picture: the largest whole scale of 640x480 that the window's picture
// shows, so 960 rows and more make them twice the size or more.
TEST_F(SessionGifKey, SavesAtTheLargestWholeScaleThatTheWindowsPictureShows) {
    struct Case {
        int w, h;
        int scale;
    };
    const Case cases[] = {{1280, 960, 2},  {1279, 959, 1},  {2000, 960, 2},  {1280, 1500, 2},
                          {1300, 2000, 2}, {1920, 1440, 3}, {1919, 1439, 2}, {700, 1300, 1}};
    const Keys keys{"R", "N"};
    takeKeys(keys);
    const test::ShownScreens expected = test::shownScreens(keys);
    for (const Case& c : cases) {
        SDL_SetWindowSize(sdlWindow(), c.w, c.h);
        for (int i = 0; i < 2; ++i) {
            test::pushWakeUp();
            window_->idle(screen_, keyboard_);
        }
        SDL_SetWindowTitle(sdlWindow(), "CALVENTIRASTO");
        pushPress(SDLK_F9);
        ASSERT_TRUE(waitForTitle("GIF della sessione salvata in ")) << title();
        const std::vector<fs::path> files(fs::directory_iterator(pictures_), {});
        ASSERT_EQ(files.size(), 1u);
        std::ifstream in(files[0], std::ios::binary);
        const test::Decoded gif = test::decode({std::istreambuf_iterator<char>(in), {}});
        EXPECT_EQ(gif.width, 640 * c.scale) << c.w << "x" << c.h;
        EXPECT_EQ(gif.height, 480 * c.scale) << c.w << "x" << c.h;
        ASSERT_FALSE(gif.frames.empty());
        const display::IndexedImage last = display::scaledImage(expected.screens.back(), c.scale);
        ASSERT_EQ(gif.frames.back().rgb.size(), last.pixels.size()) << c.w << "x" << c.h;
        for (std::size_t p = 0; p < last.pixels.size(); ++p)
            ASSERT_EQ(gif.frames.back().rgb[p], display::palette[last.pixels[p]])
                << c.w << "x" << c.h << " pixel " << p;
        fs::remove(files[0]);
    }
}

TEST_F(SessionGifKey, ASessionPastItsBoundIsRefusedInTheTitle) {
    takeKeys(Keys(session::maxSessionKeys + 1, "R"));
    pushPress(SDLK_F9);
    ASSERT_TRUE(waitForTitle("impossibile salvare la GIF della sessione: più di 10000 tasti")) << title();
    EXPECT_FALSE(fs::exists(pictures_));
}

// Each ending signal while F9's GIF is being made ends the window with its own status; what
// the saving leaves in the pictures folder is a whole GIF or nothing, never a part of one.
class SignalDuringF9 : public SessionGifKey, public testing::WithParamInterface<int> {};

TEST_P(SignalDuringF9, EndsTheWindowWithItsStatusAndLeavesNoPartOfAFile) {
    Keys keys;
    for (int i = 0; i < 2000; ++i) keys.insert(keys.end(), {"V", std::string{'\0', 77}, "\r"});
    takeKeys(keys);
    pushPress(SDLK_F9);
    ASSERT_TRUE(waitForTitle("preparazione della GIF della sessione")) << title();
    kill(getpid(), GetParam());
    try {
        for (int i = 0; i < 100; ++i)
            window_->idleUntil(screen_, keyboard_, std::chrono::steady_clock::now() + std::chrono::seconds(5));
        FAIL() << "no EndedBySignal";
    } catch (const app::EndedBySignal& ended) {
        EXPECT_EQ(ended.signal, GetParam());
        EXPECT_EQ(ended.exitStatus(), 128 + GetParam());
    }
    window_.reset();  // as the program ends: the saving thread is stopped and waited for
    if (!fs::exists(pictures_)) return;
    for (const fs::directory_entry& entry : fs::directory_iterator(pictures_)) {
        const std::string name = entry.path().filename();
        ASSERT_TRUE(name.starts_with("calventirasto-") && name.ends_with(".gif")) << "left behind: " << name;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_TRUE(bytes.starts_with("GIF89a") && bytes.ends_with(";")) << name << " is not a whole GIF";
    }
}

INSTANTIATE_TEST_SUITE_P(EndingSignals, SignalDuringF9, testing::Values(SIGHUP, SIGINT, SIGTERM),
                         [](const testing::TestParamInfo<int>& signal) {
                             return std::string(sigabbrev_np(signal.param));
                         });

TEST_F(SessionGifKey, AnUnwritablePicturesFolderIsSaidInTheTitle) {
    std::ofstream(folder_ / "pictures") << "a file, not a folder";
    takeKeys({"R"});
    pushPress(SDLK_F9);
    ASSERT_TRUE(waitForTitle("impossibile salvare la GIF della sessione: ")) << title();
    EXPECT_NE(title().find("pictures"), std::string::npos) << title();
}

// What a stream is sent while the test holds it.
class Captured {
public:
    explicit Captured(std::ostream& stream) : stream_(stream), previous_(stream.rdbuf(text_.rdbuf())) {}
    ~Captured() { stream_.rdbuf(previous_); }
    std::string text() const { return text_.str(); }

private:
    std::ostream& stream_;
    std::ostringstream text_;
    std::streambuf* previous_;
};

// Q, a close or an ending signal right after F9: the end waits for the GIF, then says where it
// went, once.
TEST_F(SessionGifKey, TheEndWaitsForAGifBeingMade) {
    const Keys keys(150, "R");  // screens that all differ
    takeKeys(keys);
    pushPress(SDLK_F9);
    window_->idleUntil(screen_, keyboard_, std::chrono::steady_clock::now());
    ASSERT_NE(title().find("GIF della sessione"), std::string::npos) << title();
    const Captured out(std::cout), err(std::cerr);
    window_->finishSaving();
    const std::vector<fs::path> files(fs::directory_iterator(pictures_), {});
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(out.text(), files[0].string() + "\n");
    EXPECT_EQ(err.text(), "");
    std::ifstream in(files[0], std::ios::binary);
    const test::Decoded gif = test::decode({std::istreambuf_iterator<char>(in), {}});
    std::size_t screens = 0;
    for (const test::DecodedFrame& frame : gif.frames) screens += static_cast<std::size_t>(frame.durationMs / 200);
    EXPECT_EQ(screens, keys.size() + 1);
}

// Past the bound the GIF is given up: one line says so, and nothing of it is left.
TEST_F(SessionGifKey, PastTheBoundTheEndSaysTheGifWasNotSaved) {
    takeKeys(Keys(session::maxSessionKeys, "R"));
    pushPress(SDLK_F9);
    window_->idleUntil(screen_, keyboard_, std::chrono::steady_clock::now());
    const Captured out(std::cout), err(std::cerr);
    window_->finishSaving(std::chrono::milliseconds(0));
    EXPECT_EQ(title(), "CALVENTIRASTO - salvataggio della GIF…");
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(err.text(), "calventirasto: GIF della sessione non salvata: non è stata finita in 0 secondi\n");
    EXPECT_TRUE(!fs::exists(pictures_) || fs::is_empty(pictures_));
}

// With no GIF being made, the end says nothing and waits for nothing.
TEST_F(SessionGifKey, WithNoGifBeingMadeTheEndSaysNothing) {
    takeKeys({"R"});
    const Captured out(std::cout), err(std::cerr);
    window_->finishSaving(std::chrono::milliseconds(0));
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(err.text(), "");
    EXPECT_EQ(title(), "CALVENTIRASTO");
}

}  // namespace
