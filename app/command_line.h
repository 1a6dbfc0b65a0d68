#pragma once
// The viewer's command line, read before any window opens, so that --help, --version and every
// error work without a display:
//   calventirasto [--fullscreen] [--keys SCRIPT | --keys-file FILE]
// Read by the reader both tools share (cli/options_reader.h): long options may be
// abbreviated to any unambiguous prefix and take their value as the next argument or after '='
// (--keys=SCRIPT); "--" ends the options.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "session/key_tape.h"

namespace app {

namespace exit_status {
inline constexpr int ok = 0;
inline constexpr int failure = 1;  // no graphical session, or an illegal display call
inline constexpr int usage = 2;    // a bad option, argument, key script or keys file
}  // namespace exit_status

// What the window starts with.
struct StartOptions {
    bool fullscreen = false;
    session::KeyTape keys;  // key texts taken as if typed, one per key wait
};

// Either the options to open the window with, or the status to end with at once: after --help
// and --version (written to `out`) or an error (one line on `err`).
struct CommandLine {
    std::optional<StartOptions> start;
    int exitStatus = exit_status::ok;
};

// `args` excludes the program name; `input` is read for --keys-file -.
CommandLine readCommandLine(const std::vector<std::string>& args, std::istream& input, std::ostream& out,
                            std::ostream& err);

// The --help text.
const std::string& usageText();

}  // namespace app
