/*
 * Hands out keys in the order pushed; a wait alternates polls with idle(), which has to bring a
 * key eventually or throw to end it.
 */
#include "display/keyboard.h"

namespace display {

std::string Keyboard::pollKey() {
    if (queue_.empty()) return {};
    std::string key = std::move(queue_.front());
    queue_.pop_front();
    return key;
}

void Keyboard::idle() {
    if (!idle_) throw KeyScriptEnded();
    idle_();
}

std::string waitForKey(Keyboard& keyboard) {
    for (;;) {
        std::string key = keyboard.pollKey();
        if (!key.empty()) return key;
        keyboard.idle();
    }
}

}  // namespace display
