#pragma once
// The key texts of a run of window events, in order.
//
// A key press that types text is followed at once by its typed text (the window system sends
// both for one key); the typed text replaces the press's own key text. This is how a keypad
// key gives its digit with num lock on and its arrow with num lock off, without trusting the
// num lock state that SDL believes in, which can differ from the window system's.
// A letter taken from the key's US position is the exception: it is kept, its typed text not.

#include <SDL_events.h>

#include <string>
#include <vector>

namespace app {

class KeyTextCollector {
public:
    // With `usLetterPositions` (a layout that types no Latin letters) the keys at the letter
    // positions give their US letters, and what they type is dropped.
    explicit KeyTextCollector(bool usLetterPositions = false) : usLetterPositions_(usLetterPositions) {}

    void setUsLetterPositions(bool usLetterPositions) { usLetterPositions_ = usLetterPositions; }

    void add(const SDL_Event& event);
    // The key texts of the events added so far, the last key press included; starts afresh.
    std::vector<std::string> take();

private:
    void settlePress();

    std::vector<std::string> keyTexts_;
    std::string pendingPress_;  // the last press's key text, until the next event shows whether it typed
    bool pressIsLetter_ = false;  // the pending press gives a US letter, which its typed text does not replace
    bool usLetterPositions_;
};

}  // namespace app
