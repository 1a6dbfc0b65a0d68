// calventirasto-key-tables: writes the page's key map (the tables of web/key_text.js) from the
// key table and the code page the programs use, so the page can never drift from them.
//   calventirasto-key-tables > tables.js

#include <cstdio>
#include <iostream>
#include <string>

#include "display/cp437.h"
#include "keyscript/key_names.h"

namespace {

std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// A character as a JavaScript string shows it: blanks and controls escaped, so none is lost.
std::string jsCharacter(char32_t c) {
    if (c < 0x21 || c == 0x7F || c == 0xA0 || c == '"' || c == '\\') {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
        return escape;
    }
    return utf8(c);
}

}  // namespace

int main() {
    std::string out =
        "// The Unicode character of each code page 437 byte from 128 to 255, sixteen to a row.\n"
        "const cp437UpperHalf =\n";
    for (int row = 0; row < 8; ++row) {
        out += "  \"";
        for (int i = 0; i < 16; ++i) out += jsCharacter(display::cp437ToUnicode[128 + row * 16 + i]);
        out += row == 7 ? "\";\n" : "\" +\n";
    }
    std::string controls, scans;
    for (const keyscript::NamedKey& key : keyscript::namedKeys) {
        if (key.browserKey.empty()) continue;
        const bool extended = key.text.size() == 2;
        const int code = static_cast<unsigned char>(key.text[extended ? 1 : 0]);
        (extended ? scans : controls) += "  [\"" + std::string(key.browserKey) + "\", " + std::to_string(code) + "],\n";
    }
    out += "\nconst controlCharacters = new Map([\n" + controls + "]);\n";
    out +=
        "\n// The keypad gives these names too when num lock is off. F5 and F6 are left out: they reload\n"
        "// and reach the address bar.\n"
        "const scanCodes = new Map([\n" +
        scans + "]);\n";
    std::cout << out;
    return std::cout.flush() ? 0 : 1;
}
