#include "messages/printable.h"

#include "display/utf8.h"

namespace messages {

namespace {

void appendEscaped(std::string& text, unsigned char byte) {
    static constexpr char hex[] = "0123456789abcdef";
    text += "\\x";
    text += hex[byte >> 4];
    text += hex[byte & 0xF];
}

// Characters that reorder the text shown around them: a name holding one could make a message
// read as something else (a file called "gpj.exe" shown as "exe.jpg").
bool reordersText(char32_t code) {
    return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069);
}

}  // namespace

std::string printable(std::string_view text) {
    std::string shown;
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            shown += text[at++];
        } else if (const auto character = display::firstUtf8Character(text.substr(at));
                   character && character->code >= 0xA0 && !reordersText(character->code)) {
            shown += text.substr(at, character->length);
            at += character->length;
        } else {
            appendEscaped(shown, byte);
            ++at;
        }
    }
    return shown;
}

}  // namespace messages
