// The window's ending requests on Windows, through SDL's offscreen driver: the C runtime's
// SIGTERM ends it with 143, the console's Ctrl+C with 130, each unwinding from the window's wait
// as on a close. (Ctrl+Break takes Ctrl+C's way; Wine cannot send it.)

#include <windows.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>

#include <SDL.h>
#include <gtest/gtest.h>

#include "display/keyboard.h"
#include "display/screen.h"
#include "window.h"

namespace {

class WindowOnWindows : public ::testing::Test {
protected:
    void SetUp() override {
        _putenv_s("SDL_VIDEODRIVER", "offscreen");
        try {
            window_.emplace();
        } catch (const app::NoGraphicalSession& error) {
            GTEST_SKIP() << error.what();
        }
    }

    // The exit status the window's waits end with; 0 when none ended within a few seconds.
    int endedStatus() {
        try {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (std::chrono::steady_clock::now() < deadline) window_->idleUntil(screen_, keyboard_, deadline);
        } catch (const app::EndedBySignal& ended) {
            return ended.exitStatus();
        }
        return 0;
    }

    display::Screen screen_;
    display::Keyboard keyboard_;
    std::optional<app::Window> window_;
};

TEST_F(WindowOnWindows, SigtermEndsItWith143) {
    window_->idleUntil(screen_, keyboard_, std::chrono::steady_clock::now());
    std::raise(SIGTERM);
    EXPECT_EQ(endedStatus(), 143);
}

// The console's events reach a process through the console it is attached to: one of the
// tests' own, made once for them all.
class WindowInAConsole : public WindowOnWindows {
protected:
    static void SetUpTestSuite() {
        FreeConsole();
        hasConsole_ = AllocConsole();
        // Ctrl+C reaches only a process that takes it: a parent may have turned it off.
        SetConsoleCtrlHandler(nullptr, FALSE);
    }
    static void TearDownTestSuite() { FreeConsole(); }
    void SetUp() override {
        ASSERT_TRUE(hasConsole_);
        WindowOnWindows::SetUp();
    }

    static inline bool hasConsole_ = false;
};

TEST_F(WindowInAConsole, CtrlCEndsItWith130) {
    ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << GetLastError();
    EXPECT_EQ(endedStatus(), 130);
}

}  // namespace
