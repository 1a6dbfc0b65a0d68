#pragma once
// The snapshot tool's command line:
//   calventirasto-snapshot --keys SCRIPT --out DIR [--last] [--scale N | --window WxH]

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace snapshot {

inline constexpr const char* usageText =
    "usage: calventirasto-snapshot --keys SCRIPT --out DIR [--last] [--scale N | --window WxH]\n"
    "  --keys SCRIPT  keys fed one per key wait, e.g. 'R N V <Up> <Enter> I x x Q'\n"
    "  --out DIR      folder for the PNG files (created if missing)\n"
    "  --last         write only the last screen\n"
    "  --scale N      the window's 4:3 look at 640N x 480N (N = 1..16)\n"
    "  --window WxH   the exact letterboxed picture of a W x H window\n";

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WindowSize {
    int width, height;
};

struct ToolOptions {
    std::string keyScript;
    std::filesystem::path outputFolder;
    bool lastOnly = false;
    std::optional<int> scale;
    std::optional<WindowSize> window;
    bool helpWanted = false;
};

// `args` excludes the program name. Throws UsageError saying what is wrong.
ToolOptions parseToolOptions(const std::vector<std::string>& args);

}  // namespace snapshot
