#pragma once
// The keys a run starts with, for both tools: --keys SCRIPT, or --keys-file FILE with "-" for
// standard input, read as a stream; one set of messages for whatever is wrong with them.

#include <istream>
#include <optional>
#include <stdexcept>
#include <string>

#include "session/key_tape.h"

namespace cli {

// Keys that cannot be used: the message, in one line, names the file, or a bad word and its
// line: "k.txt:3: nome di tasto sconosciuto <Upp>", "nei tasti di --keys, riga 3: ...".
class KeysError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The keys of `script` (--keys) or of `file` (--keys-file); no keys when neither is given.
// `standardInput` is read for "-"; when it is std::cin, a standard input that is closed or a
// folder is refused rather than read as empty. Throws UsageError for an empty file name,
// KeysError for the rest.
session::KeyTape readKeySource(const std::optional<std::string>& script, const std::optional<std::string>& file,
                               std::istream& standardInput);

}  // namespace cli
