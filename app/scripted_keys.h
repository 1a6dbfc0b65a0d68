#pragma once
// Keys given at start-up (--keys), taken as if typed: one at each key wait, until they are all
// used; the waits then go to the window.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "display/keyboard.h"
#include "session/key_tape.h"

namespace app {

class ScriptedKeys {
public:
    explicit ScriptedKeys(session::KeyTape keys) : keys_(std::move(keys)) {}

    // For the keyboard's idle hook: pushes the next scripted key and says so, or says that
    // they are all used.
    bool feed(display::Keyboard& keyboard) {
        const std::optional<std::string_view> key = keys_.next();
        if (!key) return false;
        keyboard.push(std::string(*key));
        return true;
    }

private:
    session::KeyTape keys_;
};

}  // namespace app
