#pragma once
// Names for parameterised cases: letters and digits as they are, so a case reads the same in
// every build and can be picked out with ctest -R.

#include <cstdio>
#include <string>
#include <string_view>

namespace test {

inline bool isLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

inline std::string hexByte(char c) {
    char code[4];
    std::snprintf(code, sizeof code, "x%02X", static_cast<unsigned char>(c));
    return code;
}

// Words joined by '_' (blanks and punctuation between them), apostrophes dropped, any other
// byte as xHH.
inline std::string identifier(std::string_view text) {
    static constexpr std::string_view separators = " ,;:-()/";
    std::string name;
    for (const char c : text) {
        if (isLetterOrDigit(c))
            name += c;
        else if (c == '\'')
            continue;
        else if (separators.find(c) == std::string_view::npos)
            name += hexByte(c);
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name.empty() ? "empty" : name;
}

// Every byte that is not a letter or digit as xHH: for cases that are themselves text.
inline std::string byteIdentifier(std::string_view text) {
    std::string name;
    for (const char c : text) name += isLetterOrDigit(c) ? std::string(1, c) : hexByte(c);
    return name.empty() ? "empty" : name;
}

}  // namespace test
