#include "session/key_tape.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "keyscript/key_script.h"

namespace session {

namespace {

// Line breaks, tabs and spaces always separate words, so a script cut after one of them parses
// as its two parts do.
constexpr std::string_view wordSeparators = " \t\r\n";
constexpr std::size_t readBlock = 64 * 1024;

void appendScript(KeyTape& tape, std::string_view script, std::size_t firstLine = 1, bool endsInsideWord = false) {
    for (const std::string& key : keyscript::parseKeyScript(script, firstLine, endsInsideWord)) tape.append(key);
}

// Whether the unread byte `next` (or the stream's end) would carry on the word before it.
bool carriesOnWord(int next) {
    return next != std::char_traits<char>::eof() &&
           wordSeparators.find(static_cast<char>(next)) == std::string_view::npos;
}

}  // namespace

KeyTape::KeyTape(const std::vector<std::string>& keyTexts) {
    for (const std::string& key : keyTexts) append(key);
}

void KeyTape::append(std::string_view keyText) {
    if (keyText.empty() || keyText.size() > 255) throw std::length_error("a key text is 1 to 255 bytes");
    bytes_ += static_cast<char>(keyText.size());
    bytes_ += keyText;
    ++count_;
}

std::optional<std::string_view> KeyTape::next() {
    if (read_ == count_) return std::nullopt;
    const std::size_t length = static_cast<unsigned char>(bytes_[at_]);
    const std::string_view key = std::string_view(bytes_).substr(at_ + 1, length);
    at_ += 1 + length;
    ++read_;
    return key;
}

KeyTape keysOfScript(std::string_view script) {
    KeyTape tape;
    appendScript(tape, script);
    return tape;
}

KeyTape readKeys(std::istream& in) {
    KeyTape tape;
    std::string pending;  // the text after the last separator read so far
    std::array<char, readBlock> block;
    std::size_t total = 0;
    std::size_t line = 1;  // the line `pending` starts on, for a message naming a bad word's
    while (in) {
        errno = 0;
        in.read(block.data(), block.size());
        if (in.bad()) throw std::system_error(errno ? errno : EIO, std::generic_category());
        total += static_cast<std::size_t>(in.gcount());
        if (total > maxScriptBytes) throw ScriptTooLong("supera i 16 MiB");
        pending.append(block.data(), static_cast<std::size_t>(in.gcount()));
        const std::size_t cut = pending.find_last_of(wordSeparators);
        if (cut != std::string::npos) {
            const std::string_view whole = std::string_view(pending).substr(0, cut + 1);
            appendScript(tape, whole, line);
            line += static_cast<std::size_t>(std::count(whole.begin(), whole.end(), '\n'));
            pending.erase(0, cut + 1);
        }
        // A word already longer than any key's is refused now, not read to its end.
        if (pending.size() > keyscript::longestWord) {
            appendScript(tape, pending, line, carriesOnWord(in.peek()));
        }
    }
    appendScript(tape, pending, line);
    return tape;
}

}  // namespace session
