#pragma once
// Keys given at start-up (--keys), taken as if typed: one at each key wait, until they are all
// used; the waits then go to the window.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "display/keyboard.h"

namespace app {

class ScriptedKeys {
public:
    explicit ScriptedKeys(std::vector<std::string> keys) : keys_(std::move(keys)) {}

    // For the keyboard's idle hook: pushes the next scripted key and says so, or says that
    // they are all used.
    bool feed(display::Keyboard& keyboard) {
        if (next_ == keys_.size()) return false;
        keyboard.push(keys_[next_++]);
        return true;
    }

private:
    std::vector<std::string> keys_;
    std::size_t next_ = 0;
};

}  // namespace app
