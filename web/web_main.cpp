// The program in a web page. The viewer runs on the in-memory screen; when a key wait finds no
// key, the screen is presented on the canvas if it changed, and the program suspends (asyncify)
// until the page has a key for it: the page's own event resumes it, no timer polls. A link's
// keys are replayed in slices, handing the browser its turn between them.

#include <cstdint>
#include <string>
#include <vector>

#include <emscripten.h>

#include "canvas_picture.h"
#include "display/cp437.h"
#include "display/keyboard.h"
#include "display/palette.h"
#include "display/screen.h"
#include "keyscript/key_script.h"
#include "keyscript/view_script.h"
#include "program/main_loop.h"
#include "session/session_replay.h"
#include "viewer/viewer_state.h"

// The canvas's picture outlives each run of the program (its size is the page's), and the page
// resizes it from no C++ caller that could hand it over: the one instance is reached here.
page::CanvasPicture& canvasPicture() {
    static page::CanvasPicture* const picture = new page::CanvasPicture;  // lives as long as the page
    return *picture;
}

// The canvas now covers width x height device pixels: its picture is drawn again at that size.
extern "C" EMSCRIPTEN_KEEPALIVE void showPictureAt(int width, int height) { canvasPicture().resize(width, height); }

// A named namespace, so that the build can list the host's functions among those that suspend.
namespace web {

using display::Screen;

// The page's half of the host lives in page.js; these hand it the data or wait for it. The
// program's memory is reached only here: the page hands over and takes plain arrays.
// What the page needs to know before the first frame: the palette the frames' colour indices
// name (0xRRGGBB) and how many keys a session may hold.
// The bodies are JavaScript, which the C++ formatter would break (=> and ===).
// clang-format off
EM_JS(void, describeProgram, (const std::uint32_t* palette, int colours, int maxSessionKeys), {
    Module.describeProgram(Array.from(HEAPU32.subarray(palette >> 2, (palette >> 2) + colours)), maxSessionKeys);
});
EM_JS(void, showFrame, (const std::uint8_t* indices, int width, int height), {
    Module.showFrame(HEAPU8.subarray(indices, indices + width * height), width, height);
});
EM_JS(void, showText, (const char* utf8), { Module.showText(UTF8ToString(utf8)); });
// Copies the page's next key text into `buffer` and gives its length; 0 when it has none.
EM_JS(int, takePageKey, (char* buffer, int capacity), {
    const bytes = Module.takeKey();
    if (bytes === undefined) return 0;
    const length = Math.min(bytes.length, capacity);
    HEAPU8.set(bytes.slice(0, length), buffer);
    return length;
});
// With `yieldFirst` the program only lets the browser run its tasks before it goes on.
EM_JS(void, suspendUntilKey, (bool yieldFirst), {
    return Asyncify.handleSleep((wakeUp) => Module.waitForKey(wakeUp, yieldFirst));
});
// What a key can change, for the page to tell a screen reader (the angles are whole degrees),
// and the shortest key script back to the view, for the share link.
EM_JS(void, tellListener, (int referenceMode, bool namesShown, int azimuthDeg, int elevationDeg, const char* viewScript), {
    Module.tellListener({referenceMode, namesShown, azimuthDeg, elevationDeg}, UTF8ToString(viewScript));
});
EM_JS(void, suspendUntilRestart, (int status), {
    return Asyncify.handleSleep((wakeUp) => Module.programEnded(status, wakeUp));
});
EM_JS(int, linkedKeyScriptLength, (), { return lengthBytesUTF8(Module.linkedKeyScript); });
EM_JS(void, copyLinkedKeyScript, (char* buffer, int capacity), {
    stringToUTF8(Module.linkedKeyScript, buffer, capacity);
});
EM_JS(void, reportLinkError, (const char* utf8), { Module.linkRefused(UTF8ToString(utf8)); });
// clang-format on

// The keys of `script` into `keys`, or none when the script cannot be read, telling the page
// why. The only function that catches an exception (the build allows it by name, so the rest
// pays nothing for them); C linkage keeps that name plain. The whole string is read, NUL bytes
// included, so a link is refused or taken as the snapshot tool takes the same script.
extern "C" void parseLinkScript(std::vector<std::string>* keys, const std::string* script) {
    try {
        *keys = keyscript::parseKeyScript(*script);
    } catch (const keyscript::KeyScriptError& error) {
        reportLinkError(error.what());
    }
}

// The key script of the link the page was opened with (#keys=...), "" without one.
std::string linkedKeyScript() {
    std::string script(static_cast<std::size_t>(linkedKeyScriptLength()) + 1, '\0');
    copyLinkedKeyScript(script.data(), static_cast<int>(script.size()));
    script.pop_back();
    return script;
}

void appendUtf8(std::string& text, char32_t c) {
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {  // code page 437 shows nothing beyond the basic plane
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The rows of the text layer that hold a letter or a digit, one a line, as a screen reader
// should hear them: a rule of dashes is no text to read out.
std::string textLayer(const Screen& screen) {
    const auto blank = [](std::uint8_t code) { return code == 0 || code == ' ' || code == 0xFF; };
    const auto wordy = [](std::uint8_t code) {
        return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') ||
               (code >= 0x80 && code <= 0xA5);  // the accented letters of code page 437
    };
    std::string text;
    for (int row = 1; row <= Screen::rows; ++row) {
        int end = Screen::columns;
        bool hasWord = false;
        for (int column = 1; column <= Screen::columns; ++column)
            hasWord = hasWord || wordy(screen.cell(row, column).code);
        while (end > 0 && blank(screen.cell(row, end).code)) --end;
        if (end == 0 || !hasWord) continue;
        for (int column = 1; column <= end; ++column) {
            const std::uint8_t code = screen.cell(row, column).code;
            appendUtf8(text, code == 0 ? U' ' : display::cp437ToUnicode[code]);
        }
        text += '\n';
    }
    return text;
}

class WebHost {
public:
    WebHost() = default;
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    // Queues the keys of `script` as if typed before the first key wait, ahead of the page's.
    void queueScript(const std::string& script) { parseLinkScript(&linkKeys_, &script); }

    int run() {
        const int status = program::runViewer(viewer_);
        presentIfChanged();
        return status;
    }

private:
    // A key wait found the queue empty: give it the link's next key, letting the browser run
    // once a slice of them has taken its time; else show the screen as it stands, tell the page
    // what a listener should hear, and suspend until the page holds a key (at once when it already does), then take
    // every key it holds.
    void idle() {
        if (nextLinkKey_ < linkKeys_.size()) {
            if (emscripten_get_now() - sliceStartMs_ > sliceMs) {
                presentIfChanged();
                suspendUntilKey(true);
                sliceStartMs_ = emscripten_get_now();
            }
            keyboard_.push(std::move(linkKeys_[nextLinkKey_++]));
            return;
        }
        linkKeys_.clear();
        presentIfChanged();
        const viewer::ViewerState& state = viewer_.state;
        tellListener(static_cast<int>(state.referenceMode), state.namesFlag > 0, static_cast<int>(state.azimuthDeg),
                     static_cast<int>(state.elevationDeg), keyscript::viewScript(state).c_str());
        suspendUntilKey(false);
        char bytes[8];
        for (int length; (length = takePageKey(bytes, sizeof bytes)) > 0;)
            keyboard_.push(std::string(bytes, static_cast<std::size_t>(length)));
    }

    // The change count says whether anything was drawn since the last frame shown.
    void presentIfChanged() {
        if (shownChangeCount_ == screen_.changeCount()) return;
        showFrame(screen_.pixels().data(), Screen::width, Screen::height);
        canvasPicture().show(screen_.pixels());
        shownChangeCount_ = screen_.changeCount();
        std::string text = textLayer(screen_);
        if (text != shownText_) showText(text.c_str());
        shownText_ = std::move(text);
    }

    // Well under the 100 ms past which a page feels stuck, even on a slow phone.
    static constexpr double sliceMs = 40;

    Screen screen_;
    display::Keyboard keyboard_{[this] { idle(); }};
    viewer::Viewer viewer_{{}, screen_, keyboard_};
    std::uint64_t shownChangeCount_ = ~std::uint64_t{0};  // no frame shown yet
    std::string shownText_;
    std::vector<std::string> linkKeys_;
    std::size_t nextLinkKey_ = 0;
    double sliceStartMs_ = emscripten_get_now();
};

}  // namespace web

// The program runs until Q, then waits for the page's "Ricomincia" to start again in place.
// Only the first run replays the link's keys.
int main() {
    web::describeProgram(display::palette.data(), static_cast<int>(display::palette.size()),
                         static_cast<int>(session::maxSessionKeys));
    std::string script = web::linkedKeyScript();
    for (;;) {
        web::WebHost host;
        if (!script.empty()) host.queueScript(script);
        script.clear();
        web::suspendUntilRestart(host.run());
    }
}
