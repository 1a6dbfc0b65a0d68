/*
 * Reads arguments against a table of options and lays out the help from the same table.
 * readOptions walks the arguments once, resolves long names through findOption and returns options
 * under their table names, so valueOf, wasGiven and refuseTogether must be asked with the full
 * name. Mistakes leave as UsageError, which usageMessage turns into the line for the user.
 * wrapText breaks the help of options and of key scripts at one shared width.
 */
#include "cli/options_reader.h"

#include <algorithm>

#include "keyscript/key_names.h"
#include "messages/printable.h"

namespace cli {

namespace {

constexpr std::size_t helpWidth = 79;  // a line of help leaves the last column of a terminal free

std::string shownAsWritten(std::string_view text) { return "'" + messages::printable(text) + "'"; }

// The option a long name stands for: the one spelled exactly so, else the only one it begins.
const OptionSpec& findOption(std::string_view name, std::string_view written, std::span<const OptionSpec> table) {
    // The search goes on after a prefix match, since a later entry may be spelled exactly so: with
    // keys-file listed before keys, the name "keys" first matches keys-file and then returns keys.
    const OptionSpec* match = nullptr;
    for (const OptionSpec& option : table) {
        if (option.name == name) return option;
        // An empty name, as in "--=x", would begin every option; it is kept from matching and ends
        // as unknown.
        if (!name.empty() && option.name.starts_with(name)) {
            if (match != nullptr) throw UsageError("l'opzione " + shownAsWritten(written) + " è ambigua");
            match = &option;
        }
    }
    if (match == nullptr) throw UsageError("opzione sconosciuta " + shownAsWritten(written));
    return *match;
}

// Null when the table has no help option; -h is then refused as unknown.
const OptionSpec* helpOption(std::span<const OptionSpec> table) {
    const auto help = std::find_if(table.begin(), table.end(), [](const OptionSpec& o) { return o.name == "help"; });
    return help == table.end() ? nullptr : &*help;
}

}  // namespace

std::vector<GivenOption> readOptions(const std::vector<std::string>& args, std::span<const OptionSpec> table) {
    // Each entry's name is a view of the table's text, which must outlive the result; the values
    // are copies of their own.
    std::vector<GivenOption> given;
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" and an empty argument count as operands, as does everything after "--".
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const OptionSpec* option = nullptr;
        std::optional<std::string> attached;
        if (arg == "-h" && helpOption(table) != nullptr) {
            option = helpOption(table);
        } else {
            if (!arg.starts_with("--")) throw UsageError("opzione sconosciuta " + shownAsWritten(arg));
            const std::size_t equals = arg.find('=');
            // In "--keys=ab" the '=' is at 6, so 4 characters from position 2 give "keys". Without
            // '=' the count is npos and the rest of the argument is taken.
            const std::string_view name =
                std::string_view(arg).substr(2, equals == std::string::npos ? equals : equals - 2);
            option = &findOption(name, std::string_view(arg).substr(0, equals), table);
            // The first '=' splits, so later ones stay in the value. "--keys=" attaches an empty
            // value, which is not the same as attaching none.
            if (equals != std::string::npos) attached = arg.substr(equals + 1);
        }
        const std::string full = "--" + std::string(option->name);
        std::string value;
        if (option->valueName.empty()) {
            if (attached) throw UsageError("l'opzione " + full + " non accetta un valore");
        } else if (attached) {
            value = std::move(*attached);
        } else {
            if (i + 1 == args.size()) throw UsageError("l'opzione " + full + " richiede un valore");
            // The next argument is the value even if it begins with '-'; advancing i keeps the
            // loop from reading it again as an option.
            value = args[++i];
        }
        // Options read so far are dropped, and mistakes further along are never reached.
        if (option->answersAtOnce) return {GivenOption{option->name, std::move(value)}};
        // Compared by table name, so a prefix and the full spelling count as the same option given
        // twice.
        if (wasGiven(given, option->name)) throw UsageError("l'opzione " + full + " è data più di una volta");
        given.push_back({option->name, std::move(value)});
    }
    // Operands are refused only after the loop, so "x --help" still answers, and a mistake in an
    // option is reported before a stray operand.
    if (!operands.empty()) throw UsageError("argomento in più " + shownAsWritten(operands.front()));
    return given;
}

std::optional<std::string> valueOf(const std::vector<GivenOption>& given, std::string_view name) {
    for (const GivenOption& option : given)
        if (option.name == name) return option.value;
    return std::nullopt;
}

bool wasGiven(const std::vector<GivenOption>& given, std::string_view name) {
    return std::any_of(given.begin(), given.end(), [&](const GivenOption& o) { return o.name == name; });
}

void refuseTogether(const std::vector<GivenOption>& given, std::string_view first, std::string_view second) {
    if (wasGiven(given, first) && wasGiven(given, second))
        throw UsageError("le opzioni --" + std::string(first) + " e --" + std::string(second) +
                         " si escludono a vicenda");
}

std::string optionsHelp(std::span<const OptionSpec> table) {
    constexpr std::size_t helpColumn = 24, width = helpWidth;
    std::string text;
    for (const OptionSpec& option : table) {
        std::string line = option.name == "help" ? "  -h, --help" : "      --" + std::string(option.name);
        if (!option.valueName.empty()) line += " " + std::string(option.valueName);
        // A line of 22 characters gets 2 blanks and reaches column 24; a longer one gets two
        // blanks all the same, so name and help never touch.
        line += line.size() + 1 < helpColumn ? std::string(helpColumn - line.size(), ' ') : std::string("  ");
        text += line;
        // Each '\n' of the help starts a line of its own; longer lines wrap.
        std::string_view help = option.help;
        // The first pass runs even for an empty help, so that the option's line still gets its
        // line end from wrapText.
        for (bool first = true; first || !help.empty(); first = false) {
            const std::size_t end = help.find('\n');
            if (!first) text += std::string(helpColumn, ' ');
            text += wrapText(help.substr(0, end), width, helpColumn, helpColumn);
            help = end == std::string_view::npos ? std::string_view{} : help.substr(end + 1);
        }
    }
    return text;
}

std::string keyScriptHelp() {
    return wrapText(
        "Uno script di tasti è fatto di parole separate da spazi o a capo, una per tasto: un carattere "
        "(R e r sono diversi; é, à e gli altri del code page 437 come li dà la tastiera), un nome fra < e >, "
        "maiuscole o minuscole (" +
            keyscript::namedKeyList() + "), o un byte da <0> a <255> come <133>.",
        helpWidth);
}

std::string wrapText(std::string_view text, std::size_t width, std::size_t indent, std::size_t firstColumn) {
    // Counts characters of UTF-8 text by skipping continuation bytes (10xxxxxx): "é" is two bytes
    // but one column.
    const auto columns = [](std::string_view word) {
        std::size_t n = 0;
        for (const char c : word) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return n;
    };
    std::string out;
    std::size_t column = firstColumn;
    bool lineEmpty = true;
    for (std::size_t at = 0; at < text.size();) {
        // Runs of blanks shrink to one. A '\n' is not a separator here, which is why optionsHelp
        // splits at it beforehand.
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, end - at);
        // The 1 is the blank before the word: at column 70 with width 79, a word of 8 fits and one
        // of 9 wraps. A word too long for any line stays whole, as an empty line never wraps.
        if (!lineEmpty && column + 1 + columns(word) > width) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += ' ';
            ++column;
        }
        out += word;
        column += columns(word);
        lineEmpty = false;
        at = end;
    }
    return out + "\n";
}

std::string usageMessage(std::string_view program, const UsageError& error) {
    return std::string(program) + ": " + error.what() + " (per l'aiuto: " + std::string(program) + " --help)\n";
}

}  // namespace cli
