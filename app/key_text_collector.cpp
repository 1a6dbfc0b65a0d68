/*
 * Holds each key press back until the next event or take() shows whether typed text replaces it.
 * add() either drops the held press for its text or turns it into the US letter; settlePress()
 * delivers what is still held.
 */
#include "key_text_collector.h"

#include <utility>

#include "key_text.h"

namespace app {

void KeyTextCollector::add(const SDL_Event& event) {
    if (event.type == SDL_TEXTINPUT) {
        if (!pendingLetter_.empty()) {
            const LetterScript script = letterScriptOf(event.text.text);
            // A digit or symbol leaves the flag alone, so it follows the last letter's script.
            if (script != LetterScript::none) usLetterPositions_ = script == LetterScript::other;
            if (usLetterPositions_) {
                pendingPress_ = pendingLetter_;
                settlePress();
                return;
            }
        }
        pendingPress_.clear();
        pendingLetter_.clear();
        for (std::string& keyText : keyTextsForTypedText(event.text.text)) keyTexts_.push_back(std::move(keyText));
        return;
    }
    settlePress();
    if (event.type != SDL_KEYDOWN) return;
    pendingLetter_ = usLetterAt(event.key.keysym.scancode, event.key.keysym.mod);
    pendingPress_ =
        usLetterPositions_ && !pendingLetter_.empty() ? pendingLetter_ : keyTextForKeyPress(event.key.keysym.sym);
}

std::vector<std::string> KeyTextCollector::take() {
    settlePress();
    return std::exchange(keyTexts_, {});
}

void KeyTextCollector::settlePress() {
    // Cleared even when no press is held, so later text is not matched to an old key.
    pendingLetter_.clear();
    if (!pendingPress_.empty()) keyTexts_.push_back(std::exchange(pendingPress_, {}));
}

}  // namespace app
