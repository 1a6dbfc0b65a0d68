#pragma once
// Key scripts: keys written as text, one word per key, as every host takes them (the snapshot
// tool, the window's --keys and the web page's links).
//   a single character    that character as typed (case kept: r and R differ); a UTF-8
//                         character code page 437 has (é, à) is its byte, as the keyboard
//                         gives it (é is 130)
//   <Name>                a named key: <Up> <Down> <Left> <Right> <Enter> <Esc> <Tab>
//                         <Backspace> <Space> <F1>..<F10> <Home> <End> <PgUp> <PgDn> <Ins> <Del>
//                         (names are matched ignoring case)
//   <N>                   the single raw byte N, 0..255 in decimal, e.g. <133>
// Words are separated by blanks (spaces, tabs, line breaks).

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace keyscript {

// A word that is no key: the line of the script it is on (from 1) and what is wrong with it,
// the word quoted; what() is both, "riga 3: nome di tasto sconosciuto <Upp>".
class KeyScriptError : public std::runtime_error {
public:
    KeyScriptError(std::size_t line, const std::string& reason);
    std::size_t line() const { return line_; }
    std::string_view reason() const;  // what() after "riga N: "

private:
    std::size_t line_;
};

// No key's word is longer than this (<Backspace>, a byte with leading zeros); a longer word is
// refused, and a message shows at most `shownWordBytes` of it, with "…" where it is cut.
inline constexpr std::size_t longestWord = 16;
inline constexpr std::size_t shownWordBytes = 40;

// The key texts of `script`, in order, as the Keyboard queue takes them. A script read a piece
// at a time passes the line its piece starts on, and whether the piece stops inside a word
// whose end is still unread (that word is then refused as too long, shown cut).
std::vector<std::string> parseKeyScript(std::string_view script, std::size_t firstLine = 1,
                                        bool endsInsideWord = false);

// A file-name-safe label for a key text: the key's name (Up, Enter, F1), the character itself
// for a letter or digit, else the byte values in decimal joined by '-' (133, 0-84).
std::string keyLabel(std::string_view keyText);

}  // namespace keyscript
