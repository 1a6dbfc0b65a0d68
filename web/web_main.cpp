// The program in a web page: the viewer runs on the in-memory screen, and every key wait
// presents that screen on the page's canvas and sleeps, which (through asyncify) hands control
// back to the browser until the next turn. The page pushes key texts with pushKey.

#include <emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "display/keyboard.h"
#include "display/palette.h"
#include "display/screen.h"
#include "program/main_loop.h"
#include "viewer/viewer_state.h"

namespace {

using display::Screen;

// About one display refresh: keys feel immediate and an idle page costs next to nothing.
constexpr int keyWaitSleepMs = 16;

// The page's half of the host lives in page.js; these only hand it the data.
EM_JS(void, showFrame, (const std::uint32_t* rgb, int pixelCount), {
    Module.showFrame(HEAPU32.subarray(rgb >> 2, (rgb >> 2) + pixelCount));
});
EM_JS(void, reportKeyWait, (int keysReceived), { Module.reachedKeyWait(keysReceived); });
EM_JS(void, reportEnd, (int status), { Module.programEnded(status); });

class WebHost {
public:
    WebHost() : rgb_(static_cast<std::size_t>(Screen::width) * Screen::height) {}
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    int run() {
        viewer::Viewer viewer{{}, screen_, keyboard_};
        const int status = program::runViewer(viewer);
        presentIfChanged();
        return status;
    }

    void push(std::string keyText) {
        keyboard_.push(std::move(keyText));
        ++keysReceived_;
    }

private:
    // A key wait found the queue empty: show the screen as it stands, tell the page every key
    // it sent has been taken, and give the browser its turn.
    void idle() {
        presentIfChanged();
        reportKeyWait(keysReceived_);
        emscripten_sleep(keyWaitSleepMs);
    }

    void presentIfChanged() {
        if (screen_.pixels() == shownPixels_) return;
        display::toRgb(screen_, rgb_.data());
        showFrame(rgb_.data(), static_cast<int>(rgb_.size()));
        shownPixels_ = screen_.pixels();
    }

    Screen screen_;
    display::Keyboard keyboard_{[this] { idle(); }};
    std::vector<std::uint32_t> rgb_;
    std::vector<std::uint8_t> shownPixels_;  // the screen as last presented; empty before the first
    int keysReceived_ = 0;
};

// pushKey is called by the page between the program's turns, from no C++ caller that could
// hand it the host, so the running host is reachable only through this pointer.
WebHost* runningHost = nullptr;

}  // namespace

// The page's key texts: `length` bytes at `bytes` (a character, or 0 and a scan code).
extern "C" EMSCRIPTEN_KEEPALIVE void pushKey(const char* bytes, int length) {
    if (runningHost != nullptr && length > 0) runningHost->push(std::string(bytes, static_cast<std::size_t>(length)));
}

int main() {
    WebHost host;
    runningHost = &host;
    const int status = host.run();
    runningHost = nullptr;
    reportEnd(status);
    return status;
}
