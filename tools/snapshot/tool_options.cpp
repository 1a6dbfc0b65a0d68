#include "snapshot/tool_options.h"

#include <charconv>

namespace snapshot {

namespace {

constexpr int maxScale = 16;
constexpr int maxWindowSide = 16384;

int positiveNumber(std::string_view text, int limit, const std::string& what) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < 1 || value > limit)
        throw UsageError(what + " must be a whole number from 1 to " + std::to_string(limit) + ", not '" +
                         std::string(text) + "'");
    return value;
}

WindowSize windowSize(std::string_view text) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos)
        throw UsageError("--window takes WxH, e.g. 1600x1200, not '" + std::string(text) + "'");
    return {positiveNumber(text.substr(0, x), maxWindowSide, "the window width"),
            positiveNumber(text.substr(x + 1), maxWindowSide, "the window height")};
}

}  // namespace

ToolOptions parseToolOptions(const std::vector<std::string>& args) {
    ToolOptions options;
    bool haveKeys = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        const auto value = [&]() -> const std::string& {
            if (i + 1 == args.size()) throw UsageError(option + " needs a value");
            return args[++i];
        };
        if (option == "--help" || option == "-h") {
            options.helpWanted = true;
        } else if (option == "--keys") {
            options.keyScript = value();
            haveKeys = true;
        } else if (option == "--out") {
            options.outputFolder = value();
        } else if (option == "--last") {
            options.lastOnly = true;
        } else if (option == "--scale") {
            options.scale = positiveNumber(value(), maxScale, "--scale");
        } else if (option == "--window") {
            options.window = windowSize(value());
        } else {
            throw UsageError("unknown option '" + option + "'");
        }
    }
    if (options.helpWanted) return options;
    if (!haveKeys) throw UsageError("--keys is required");
    if (options.outputFolder.empty()) throw UsageError("--out is required");
    if (options.scale && options.window) throw UsageError("--scale and --window exclude each other");
    return options;
}

}  // namespace snapshot
