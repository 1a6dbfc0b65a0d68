#pragma once
// The one command-line reader of both tools, driven by each tool's table of options, so a
// mistake is said in the same words, with the same status, whichever tool it is made in.
// Long options are taken by their whole name or any prefix that names only one, with their
// value as the next argument or after '='; -h is --help; "--" ends the options; each option at
// most once. An option marked `answersAtOnce` (--help, --version) ends the reading when met.

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// A mistake on the command line, in one line; the tool adds how to get help.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct OptionSpec {
    std::string_view name;       // without the leading "--"
    std::string_view valueName;  // e.g. "FILE"; empty for an option that takes no value
    std::string_view help;       // its lines in the help, '\n' between them
    bool answersAtOnce = false;
};

struct GivenOption {
    std::string_view name;  // the table's name of the option
    std::string value;
};

// The options given, in order. Throws UsageError.
std::vector<GivenOption> readOptions(const std::vector<std::string>& args, std::span<const OptionSpec> table);

// The value of option `name` if it was given.
std::optional<std::string> valueOf(const std::vector<GivenOption>& given, std::string_view name);
bool wasGiven(const std::vector<GivenOption>& given, std::string_view name);

// Refuses two options that cannot go together, when both were given.
void refuseTogether(const std::vector<GivenOption>& given, std::string_view first, std::string_view second);

// The help's list of options, one layout for every tool: "  -h, --help" or "      --name VALUE",
// its help from column 25, in lines under 80 columns.
std::string optionsHelp(std::span<const OptionSpec> table);

// What a key script is, in the words both tools' help use, its names from the one key table;
// in lines under 80 columns.
std::string keyScriptHelp();

// `text`'s words in lines of at most `width` characters, '\n' after each, the first line
// starting at column `firstColumn` and the others indented by `indent` blanks.
std::string wrapText(std::string_view text, std::size_t width, std::size_t indent = 0, std::size_t firstColumn = 0);

// The line a tool writes for a usage mistake.
std::string usageMessage(std::string_view program, const UsageError& error);

}  // namespace cli
