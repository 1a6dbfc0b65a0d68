#include "keyscript/key_script.h"

#include <algorithm>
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

// The bytes a UTF-8 sequence starting with `lead` holds (1 for a byte that starts none).
std::size_t sequenceLength(char lead) {
    const auto byte = static_cast<unsigned char>(lead);
    return byte >= 0xF0 && byte < 0xF8 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
}

// A bad word as a message shows it: at most shownWordBytes of it, and "…" where it is cut,
// there or because the rest is unread. A cut never splits a character: the split half would
// read as escaped bytes in the middle of the user's own word.
std::string shown(std::string_view word, bool unreadRest = false) {
    if (word.size() <= shownWordBytes && !unreadRest) return messages::printable(word);
    const std::size_t limit = std::min(word.size(), shownWordBytes);
    std::size_t cut = 0;
    while (cut < limit && cut + sequenceLength(word[cut]) <= limit) cut += sequenceLength(word[cut]);
    return messages::printable(word.substr(0, cut)) + "…";
}

// Words are refused straight with their line: the page's build catches exceptions in one
// function only, its link reader, so none may be caught and thrown again on the way.
std::string rawByte(std::string_view digits, std::size_t line) {
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc{} || end != digits.data() + digits.size() || value > 255)
        throw KeyScriptError(line, "il codice <" + shown(digits) + "> non è un byte: scrivere da 0 a 255");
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

std::string notAKey(std::string_view word, bool unreadRest) {
    return "'" + shown(word, unreadRest) +
           "' non è un tasto: scrivere un carattere, un nome come <Enter> o un byte come <133>";
}

std::string keyText(std::string_view word, std::size_t line) {
    if (word.size() == 1) return std::string(word);
    if (const std::optional<std::string> typed = typedCharacter(word)) return *typed;
    if (word.size() < 3 || word.size() > longestWord || word.front() != '<' || word.back() != '>')
        throw KeyScriptError(line, notAKey(word, false));
    const std::string_view name = word.substr(1, word.size() - 2);
    if (isDigit(name.front())) return rawByte(name, line);
    for (const NamedKey& key : namedKeys)
        if (equalsIgnoringCase(name, key.name)) return std::string(key.text);
    throw KeyScriptError(line, "nome di tasto sconosciuto <" + shown(name) + ">");
}

}  // namespace

KeyScriptError::KeyScriptError(std::size_t line, const std::string& reason)
    : std::runtime_error("riga " + std::to_string(static_cast<int>(line)) + ": " + reason), line_(line) {}

std::string_view KeyScriptError::reason() const {
    const std::string_view message = what();
    return message.substr(message.find(": ") + 2);
}

std::vector<std::string> parseKeyScript(std::string_view script, std::size_t firstLine, bool endsInsideWord) {
    std::vector<std::string> keys;
    std::size_t line = firstLine;
    std::size_t at = 0;
    while (at < script.size()) {
        if (isBlank(script[at])) {
            line += script[at] == '\n';
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < script.size() && !isBlank(script[end])) ++end;
        const std::string_view word = script.substr(at, end - at);
        // A word whose end is unread is already longer than any key's: only its start is known.
        if (end == script.size() && endsInsideWord) throw KeyScriptError(line, notAKey(word, true));
        keys.push_back(keyText(word, line));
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
