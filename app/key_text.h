#pragma once
// Key events of the window turned into the key texts that the program polls: one character
// (a code page 437 byte), or character 0 followed by the scan code of a key that types nothing.
//
// A key that types text reaches the window twice, as a key press and as typed text; only the
// typed text gives a key text, so that no key is delivered twice (see key_text_collector.h).

#include <SDL_keyboard.h>

#include <string>
#include <string_view>
#include <vector>

namespace app {

// One key text per typed character that code page 437 can show; the others are dropped.
std::vector<std::string> keyTextsForTypedText(std::string_view utf8);

// The key text of a key press, or "" for a key that types text or has no key text. A keypad
// key gives its navigation key (8 is Up, 7 Home, ...): the digit it types when num lock is on
// follows as typed text and replaces it.
std::string keyTextForKeyPress(SDL_Keycode key);

}  // namespace app
