#pragma once
// The snapshot tool's command line, read by the one reader both tools share (see
// cli/options_reader.h) from this tool's table of options.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/options_reader.h"
#include "imagefile/gif_file.h"

namespace snapshot {

inline constexpr const char* toolName = "calventirasto-snapshot";

// The --help text.
const std::string& usageText();

using UsageError = cli::UsageError;

struct WindowSize {
    int width, height;
};

enum class Request { run, help, version };

struct ToolOptions {
    Request request = Request::run;
    std::optional<std::string> keyScript;          // --keys
    std::optional<std::string> keyFile;            // --keys-file; "-" is standard input
    std::filesystem::path outputFolder;            // --out; empty when only a GIF is written
    std::optional<std::filesystem::path> gifFile;  // --gif
    bool lastOnly = false;
    bool onlyView = false;                      // --only-view
    bool requireEnd = false;                    // --require-end: a script that runs out is status 3
    int gifDelay = imagefile::defaultGifDelay;  // --delay, in hundredths of a second
    std::optional<int> scale;
    std::optional<WindowSize> window;
};

// `args` excludes the program name. Throws UsageError saying what is wrong, in one line, with
// the user's words escaped.
ToolOptions parseToolOptions(const std::vector<std::string>& args);

}  // namespace snapshot
