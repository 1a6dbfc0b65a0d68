/*
 * Turns the argument list into a ToolOptions or throws UsageError at the first thing wrong.
 * parseToolOptions loops over an ArgumentReader: nextOption() yields a name, then value() or
 * noValue() must settle what was attached to it before the next name is read. Numbers are checked
 * as they are met, while rules between options wait for checkComplete, since options may come in
 * any order.
 */
#include "snapshot/tool_options.h"

#include <charconv>
#include <set>
#include <string_view>
#include <utility>

#include "messages/printable.h"

namespace snapshot {

namespace {

// The largest scale asks for 10240 x 7680 pixels by the 640N x 480N rule, within the limit for a
// window side.
constexpr int maxScale = 16;
constexpr int maxWindowSide = 16384;

std::string inQuotes(std::string_view text) { return "'" + messages::printable(text) + "'"; }

// The whole text must be the number: from_chars stops at the x of "12x", so `end` falls short and
// it is refused. Empty text, a leading space or plus sign, and a value too big for int are refused
// too.
int wholeNumber(std::string_view text, int limit, const std::string& what) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < 1 || value > limit)
        throw UsageError(what + " vuole un numero intero da 1 a " + std::to_string(limit) + ", non " +
                         inQuotes(text));
    return value;
}

WindowSize windowSize(std::string_view text) {
    // Splits at the first x: "1600x1200" gives 1600 and 1200. In "1x2x3" the height is "2x3",
    // which wholeNumber refuses, as it does the empty height of "1600x".
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos)
        throw UsageError("--window vuole LxA, per esempio 1600x1200, non " + inQuotes(text));
    return {wholeNumber(text.substr(0, x), maxWindowSide, "la larghezza di --window"),
            wholeNumber(text.substr(x + 1), maxWindowSide, "l'altezza di --window")};
}

// Reads the arguments one at a time: "--name", "--name value" or "--name=value".
class ArgumentReader {
public:
    explicit ArgumentReader(const std::vector<std::string>& args) : args_(args) {}

    bool done() const { return at_ == args_.size(); }

    // The next option's name, e.g. "--keys" of "--keys=R"; refuses a second use of an option.
    std::string nextOption() {
        // Needs done() to be false, since the index is not checked here.
        const std::string& arg = args_[at_++];
        const std::size_t equals = arg.find('=');
        attached_.reset();
        std::string name = arg;
        // Only the first '=' splits, so "--keys-file=a=b" has the value "a=b". A short option is
        // not split: "-h=1" stays one unknown name.
        if (arg.starts_with("--") && equals != std::string::npos) {
            name = arg.substr(0, equals);
            attached_ = arg.substr(equals + 1);
        }
        // Renamed before the repeat check, so that -h and --help count as the same option.
        if (name == "-h") name = "--help";
        if (!name.starts_with("-") || name == "-")
            throw UsageError("argomento in più " + inQuotes(arg));
        if (!seen_.insert(name).second) throw UsageError("l'opzione " + inQuotes(name) + " è ripetuta");
        return name;
    }

    // An attached value wins even when empty, so "--out=" does not take the next argument.
    // Otherwise the next argument is taken whatever it looks like, which lets "-" follow
    // --keys-file.
    std::string value(const std::string& option) {
        if (attached_) return *std::exchange(attached_, std::nullopt);
        if (done()) throw UsageError("l'opzione " + option + " vuole un valore");
        return args_[at_++];
    }

    void noValue(const std::string& option) const {
        if (attached_) throw UsageError("l'opzione " + option + " non vuole un valore");
    }

private:
    const std::vector<std::string>& args_;
    std::size_t at_ = 0;
    std::optional<std::string> attached_;
    std::set<std::string> seen_;
};

void checkComplete(const ToolOptions& options) {
    if (options.keyScript && options.keyFile) throw UsageError("--keys e --keys-file si escludono a vicenda");
    if (!options.keyScript && !options.keyFile) throw UsageError("serve --keys o --keys-file");
    // Covers both a missing --out and an empty one.
    if (options.outputFolder.empty()) throw UsageError("serve --out con una cartella");
    if (options.scale && options.window) throw UsageError("--scale e --window si escludono a vicenda");
}

}  // namespace

ToolOptions parseToolOptions(const std::vector<std::string>& args) {
    ToolOptions options;
    ArgumentReader reader(args);
    while (!reader.done()) {
        const std::string option = reader.nextOption();
        if (option == "--help" || option == "--version") {
            reader.noValue(option);
            options.request = option == "--help" ? Request::help : Request::version;
            // Later arguments stay unread and checkComplete is skipped, so --help needs no --keys
            // or --out; an error before it has already been thrown.
            return options;
        }
        if (option == "--keys") {
            options.keyScript = reader.value(option);
        } else if (option == "--keys-file") {
            const std::string file = reader.value(option);
            if (file.empty()) throw UsageError("--keys-file vuole un file, o - per lo standard input");
            options.keyFile = file;
        } else if (option == "--out") {
            options.outputFolder = reader.value(option);
        } else if (option == "--last") {
            reader.noValue(option);
            options.lastOnly = true;
        } else if (option == "--scale") {
            options.scale = wholeNumber(reader.value(option), maxScale, "--scale");
        } else if (option == "--window") {
            options.window = windowSize(reader.value(option));
        } else {
            throw UsageError("opzione sconosciuta " + inQuotes(option));
        }
    }
    checkComplete(options);
    return options;
}

}  // namespace snapshot
