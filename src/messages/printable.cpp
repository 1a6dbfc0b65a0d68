#include "messages/printable.h"

namespace messages {

namespace {

void appendEscaped(std::string& text, unsigned char byte) {
    static constexpr char hex[] = "0123456789abcdef";
    text += "\\x";
    text += hex[byte >> 4];
    text += hex[byte & 0xF];
}

// The length of the well-formed UTF-8 sequence at the start of `text` that encodes a printable
// character of U+00A0 or above, or 0.
std::size_t printableSequence(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || text.size() < length) return 0;
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = code << 6 | (byte(i) & 0x3F);
    }
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool wellFormed = code >= smallest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    return wellFormed && code >= 0xA0 ? length : 0;
}

}  // namespace

std::string printable(std::string_view text) {
    std::string shown;
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            shown += text[at++];
        } else if (const std::size_t length = byte >= 0x80 ? printableSequence(text.substr(at)) : 0) {
            shown += text.substr(at, length);
            at += length;
        } else {
            appendEscaped(shown, byte);
            ++at;
        }
    }
    return shown;
}

}  // namespace messages
