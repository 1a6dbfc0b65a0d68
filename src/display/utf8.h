#pragma once
// UTF-8 read one character at a time, as typed text and the words a message shows are read:
// only well-formed characters (no overlong forms, no surrogates, nothing past U+10FFFF).

#include <cstddef>
#include <optional>
#include <string_view>

namespace display {

struct Utf8Character {
    char32_t code;
    std::size_t length;  // bytes of its encoding, 1 to 4
};

// The character whose encoding begins `text`, or none when those bytes are not one.
std::optional<Utf8Character> firstUtf8Character(std::string_view text);

}  // namespace display
