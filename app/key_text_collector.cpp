#include "key_text_collector.h"

#include <utility>

#include "key_text.h"

namespace app {

void KeyTextCollector::add(const SDL_Event& event) {
    if (event.type == SDL_TEXTINPUT) {
        if (pressIsLetter_) {
            settlePress();
            return;
        }
        pendingPress_.clear();
        for (std::string& keyText : keyTextsForTypedText(event.text.text)) keyTexts_.push_back(std::move(keyText));
        return;
    }
    settlePress();
    if (event.type != SDL_KEYDOWN) return;
    const std::string letter = usLetterPositions_ ? usLetterAt(event.key.keysym.scancode, event.key.keysym.mod) : "";
    pressIsLetter_ = !letter.empty();
    pendingPress_ = pressIsLetter_ ? letter : keyTextForKeyPress(event.key.keysym.sym);
}

std::vector<std::string> KeyTextCollector::take() {
    settlePress();
    return std::exchange(keyTexts_, {});
}

void KeyTextCollector::settlePress() {
    pressIsLetter_ = false;
    if (!pendingPress_.empty()) keyTexts_.push_back(std::exchange(pendingPress_, {}));
}

}  // namespace app
