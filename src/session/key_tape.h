#pragma once
// A key script's keys, parsed and checked in full before a run, kept compactly (a length byte
// and the key's one or two bytes) and read once from the front as the run feeds them.

#include <cstddef>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace session {

class KeyTape {
public:
    KeyTape() = default;
    explicit KeyTape(const std::vector<std::string>& keyTexts);

    void append(std::string_view keyText);

    // The next key, or none when every key has been read.
    std::optional<std::string_view> next();
    std::size_t remaining() const { return count_ - read_; }

private:
    std::string bytes_;
    std::size_t count_ = 0;
    std::size_t read_ = 0;
    std::size_t at_ = 0;
};

// The keys of `script`; throws keyscript::KeyScriptError naming a bad word.
KeyTape keysOfScript(std::string_view script);

// The keys of the script that `in` holds, read a block at a time so that the script's text is
// never held whole, and a word as soon as it is longer than any key's can be. Throws
// keyscript::KeyScriptError naming a bad word, std::system_error when reading fails and
// ScriptTooLong past `maxScriptBytes`.
class ScriptTooLong : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
inline constexpr std::size_t maxScriptBytes = std::size_t{16} << 20;
KeyTape readKeys(std::istream& in);

}  // namespace session
