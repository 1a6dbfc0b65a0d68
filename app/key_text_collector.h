#pragma once
// The key texts of a run of window events, in order.
//
// A key press that types text is followed at once by its typed text (the window system sends
// both for one key); the typed text replaces the press's own key text. This is how a keypad
// key gives its digit with num lock on and its arrow with num lock off, without trusting the
// num lock state that SDL believes in, which can differ from the window system's.
// A key at a letter position that types a letter of a non-Latin script gives the letter of its
// US position instead (its typed text is dropped), as desktop programs do for their shortcuts.
// That is decided per key from what it types, since the layout may switch at any moment (us,ru
// with Alt+Shift) without SDL saying so; a key that types no letter (Greek ";" at Q) follows the
// last letter key typed, or the layout's first group until one is.

#include <string>
#include <vector>

#include <SDL_events.h>

namespace app {

class KeyTextCollector {
public:
    // With `usLetterPositions` (the layout types no Latin letters), the keys at the letter
    // positions give their US letters until a key types a Latin letter.
    explicit KeyTextCollector(bool usLetterPositions = false) : usLetterPositions_(usLetterPositions) {}

    void setUsLetterPositions(bool usLetterPositions) { usLetterPositions_ = usLetterPositions; }
    // Whether the layout in effect, as the last letter typed shows it, types no Latin letters.
    bool usLetterPositions() const { return usLetterPositions_; }

    void add(const SDL_Event& event);
    // The key texts of the events added so far, the last key press included; starts afresh.
    std::vector<std::string> take();

private:
    void settlePress();

    std::vector<std::string> keyTexts_;
    std::string pendingPress_;   // the last press's key text, until the next event shows whether it typed
    std::string pendingLetter_;  // the US letter at the pending press's position, if it is at one
    bool usLetterPositions_;
};

}  // namespace app
