#pragma once
// The keyboard: a queue of key texts. A key text is "" (no key), one character, or
// character 0 followed by a scan code for the cursor and function keys.

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace display {

// The key texts the program polls for by name, written once here: the key table of the key
// scripts and the page (keyscript/key_names.h) takes them from here.
namespace key_text {
using namespace std::string_view_literals;
inline constexpr std::string_view up = "\0\x48"sv;
inline constexpr std::string_view down = "\0\x50"sv;
inline constexpr std::string_view left = "\0\x4b"sv;
inline constexpr std::string_view right = "\0\x4d"sv;
inline constexpr std::string_view enter = "\r"sv;
}  // namespace key_text

// The same as strings, to compare a polled key with or to push.
namespace keys {
inline const std::string up{key_text::up};
inline const std::string down{key_text::down};
inline const std::string left{key_text::left};
inline const std::string right{key_text::right};
inline const std::string enter{key_text::enter};
}  // namespace keys

// Raised by a key wait whose scripted keys have all been used: the run cannot go on.
class KeyScriptEnded : public std::runtime_error {
public:
    KeyScriptEnded() : std::runtime_error("the key script ran out before the program ended") {}
};

class Keyboard {
public:
    // `idle` runs when a key wait finds the queue empty: a window presents the screen and
    // sleeps until an event; without one the queue can never refill, so the wait ends.
    explicit Keyboard(std::function<void()> idle = {}) : idle_(std::move(idle)) {}

    void push(std::string keyText) { queue_.push_back(std::move(keyText)); }
    bool hasKey() const { return !queue_.empty(); }

    // Never waits.
    std::string pollKey();

    // Called by every key wait after an empty poll: the one place the program yields.
    void idle();

private:
    std::deque<std::string> queue_;
    std::function<void()> idle_;
};

// Polls until a key arrives, yielding between empty polls; returns that key.
std::string waitForKey(Keyboard& keyboard);

}  // namespace display
