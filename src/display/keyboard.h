#pragma once
// The keyboard: a queue of key texts. A key text is "" (no key), one character, or
// character 0 followed by a scan code for the cursor and function keys.

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>

namespace display {

namespace keys {
inline const std::string up{'\0', 72};
inline const std::string down{'\0', 80};
inline const std::string left{'\0', 75};
inline const std::string right{'\0', 77};
inline const std::string enter{"\r"};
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
