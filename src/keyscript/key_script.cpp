#include "keyscript/key_script.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "display/cp437.h"
#include "display/utf8.h"

#include "keyscript/key_names.h"
#include "messages/printable.h"

namespace keyscript {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetterOrDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// A bad word as a message shows it: at most shownWordBytes of it, cut before a UTF-8
// continuation byte, and "..." when cut.
std::string shown(std::string_view word) {
    if (word.size() <= shownWordBytes) return messages::printable(word);
    std::size_t cut = shownWordBytes;
    while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) --cut;
    return messages::printable(word.substr(0, cut)) + "...";
}

std::string rawByte(std::string_view digits) {
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc{} || end != digits.data() + digits.size() || value > 255)
        throw KeyScriptError("il codice <" + shown(digits) + "> non è un byte: scrivere da 0 a 255");
    return std::string(1, static_cast<char>(value));
}

// A word that is one UTF-8 character the code page shows (é, à, ñ) is the byte the keyboard
// gives when it is typed; any other character is no key.
std::optional<std::string> typedCharacter(std::string_view word) {
    const std::optional<display::Utf8Character> c = display::firstUtf8Character(word);
    if (!c || c->length != word.size() || c->code < 0x80) return std::nullopt;
    const std::optional<std::uint8_t> code = display::cp437FromUnicode(c->code);
    if (!code) return std::nullopt;
    return std::string(1, static_cast<char>(*code));
}

std::string keyText(std::string_view word) {
    if (word.size() == 1) return std::string(word);
    if (const std::optional<std::string> typed = typedCharacter(word)) return *typed;
    if (word.size() < 3 || word.size() > longestWord || word.front() != '<' || word.back() != '>')
        throw KeyScriptError("'" + shown(word) +
                             "' non è un tasto: scrivere un carattere, un nome come <Enter> o un byte come <133>");
    const std::string_view name = word.substr(1, word.size() - 2);
    if (isDigit(name.front())) return rawByte(name);
    for (const NamedKey& key : namedKeys)
        if (equalsIgnoringCase(name, key.name)) return std::string(key.text);
    throw KeyScriptError("nome di tasto sconosciuto <" + shown(name) + ">");
}

}  // namespace

std::vector<std::string> parseKeyScript(std::string_view script) {
    std::vector<std::string> keys;
    std::size_t at = 0;
    while (at < script.size()) {
        if (isBlank(script[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < script.size() && !isBlank(script[end])) ++end;
        keys.push_back(keyText(script.substr(at, end - at)));
        at = end;
    }
    return keys;
}

std::string keyLabel(std::string_view keyText) {
    for (const NamedKey& key : namedKeys)
        if (keyText == key.text) return std::string(key.name);
    if (keyText.size() == 1 && isLetterOrDigit(keyText[0])) return std::string(keyText);
    std::string label;
    for (const char c : keyText) {
        if (!label.empty()) label += '-';
        label += std::to_string(static_cast<unsigned char>(c));
    }
    return label.empty() ? "none" : label;
}

}  // namespace keyscript
