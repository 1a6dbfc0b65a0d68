#include "command_line.h"

#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "keyscript/key_script.h"
#include "messages/printable.h"
#include "messages/system_reason.h"
#include "version/version.h"

namespace app {

namespace {

constexpr std::string_view programName = "calventirasto";
// A key script is typed by hand or written by a small tool; refusing anything larger keeps
// `--keys-file /dev/zero` from eating the memory before the window opens.
constexpr std::size_t maxScriptBytes = std::size_t{16} << 20;

// A mistake on the command line: its message names what was written and how to get help.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A script or keys file that cannot be used: its message names the word or the file.
class KeysError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the user wrote, in quotes, as a message may show it.
std::string shownAsWritten(std::string_view text) { return "'" + messages::printable(text) + "'"; }

enum class OptionId { fullscreen, keys, keysFile, help, version };

struct LongOption {
    std::string_view name;
    OptionId id;
    bool takesValue;
};

constexpr std::array<LongOption, 5> longOptions{{
    {"fullscreen", OptionId::fullscreen, false},
    {"keys", OptionId::keys, true},
    {"keys-file", OptionId::keysFile, true},
    {"help", OptionId::help, false},
    {"version", OptionId::version, false},
}};

// The option a long name stands for: the one spelled exactly so, else the only one it begins.
const LongOption& findLongOption(std::string_view name, std::string_view written) {
    const LongOption* match = nullptr;
    for (const LongOption& option : longOptions) {
        if (option.name == name) return option;
        if (!name.empty() && option.name.starts_with(name)) {
            if (match != nullptr) throw UsageError("l'opzione " + shownAsWritten(written) + " è ambigua");
            match = &option;
        }
    }
    if (match == nullptr) throw UsageError("opzione sconosciuta " + shownAsWritten(written));
    return *match;
}

std::string readScript(std::istream& stream, const std::string& source) {
    std::string script;
    std::array<char, 65536> chunk;
    while (stream.read(chunk.data(), chunk.size()) || stream.gcount() > 0) {
        script.append(chunk.data(), static_cast<std::size_t>(stream.gcount()));
        if (script.size() > maxScriptBytes) throw KeysError(source + " supera i 16 MiB");
    }
    if (stream.bad()) throw KeysError("impossibile leggere " + source);
    return script;
}

std::string readKeysFile(const std::string& path, std::istream& input) {
    if (path == "-") return readScript(input, "lo standard input");
    const std::string source = "il file di tasti " + shownAsWritten(path);
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) throw KeysError("impossibile leggere " + source + ": è una cartella");
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) throw KeysError("impossibile leggere " + source + ": " + messages::reasonText(std::error_code(errno, std::generic_category())));
    return readScript(file, source);
}

// The options as written, before any file is read.
struct WrittenOptions {
    bool fullscreen = false;
    std::optional<std::string> keys;
    std::optional<std::string> keysFile;
};

void setOnce(std::optional<std::string>& slot, std::string value, std::string_view name) {
    if (slot) throw UsageError("l'opzione --" + std::string(name) + " è data più di una volta");
    slot = std::move(value);
}

}  // namespace

const std::string& usageText() {
    static const std::string text =
        "Uso: calventirasto [OPZIONE]...\n"
        "Mostra le stelle del Grande Carro come punti in tre dimensioni, in una finestra.\n"
        "\n"
        "Opzioni:\n"
        "      --fullscreen       si apre a schermo intero\n"
        "      --keys SCRIPT      all'avvio prende i tasti di SCRIPT come se battuti,\n"
        "                         uno a ogni attesa di un tasto, poi usa la tastiera\n"
        "      --keys-file FILE   come --keys, con lo script letto da FILE\n"
        "                         (- per lo standard input)\n"
        "  -h, --help             mostra questo aiuto ed esce\n"
        "      --version          mostra la versione ed esce\n"
        "\n"
        "Uno script di tasti è fatto di parole separate da spazi, una per tasto:\n"
        "un carattere (R e r sono diversi), un nome fra < e > (<Up> <Down> <Left> <Right>\n"
        "<Enter> <Esc> <Tab> <Backspace> <Space> <F1>..<F10> <Home> <End> <PgUp> <PgDn>\n"
        "<Ins> <Del>) o un byte da 0 a 255 come <133>.\n"
        "Esempio: calventirasto --keys 'R R N V <Up> <Up> <Enter>'\n"
        "\n"
        "Tasti (lettere maiuscole o minuscole):\n"
        "  V            punto di vista: frecce su e giù per l'elevazione, sinistra e\n"
        "               destra per l'azimut, 5 gradi per tasto; Invio per tornare\n"
        "  N            nomi delle stelle sì o no\n"
        "  R            riferimenti: nessuno, assi, assi e linee di collegamento\n"
        "  I            informazioni: un tasto qualsiasi passa alla pagina seguente\n"
        "  Q            esce\n"
        "  F11, Alt+Invio  schermo intero sì o no\n"
        "  F12          salva l'immagine dello schermo nella cartella delle immagini\n"
        "Chiudere la finestra fa uscire da ogni schermata.\n"
        "\n"
        "Stato di uscita:\n"
        "  0  fine normale (Q o chiusura della finestra)\n"
        "  1  nessuna sessione grafica, o errore interno dello schermo\n"
        "  2  riga di comando non valida: opzione, argomento, script o file di tasti\n"
        "  129, 130, 143  terminato da SIGHUP, SIGINT (Ctrl+C) o SIGTERM\n";
    return text;
}

CommandLine readCommandLine(const std::vector<std::string>& args, std::istream& input, std::ostream& out,
                            std::ostream& err) {
    const auto written = [&](std::string_view text) {
        out << text << std::flush;
        if (out) return CommandLine{std::nullopt, exit_status::ok};
        err << programName << ": impossibile scrivere sullo standard output\n";
        return CommandLine{std::nullopt, exit_status::usage};
    };
    try {
        WrittenOptions options;
        std::vector<std::string> operands;
        bool optionsEnded = false;
        for (std::size_t i = 0; i < args.size(); ++i) {
            const std::string& arg = args[i];
            if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
                operands.push_back(arg);
                continue;
            }
            if (arg == "--") {
                optionsEnded = true;
                continue;
            }
            if (arg == "-h") return written(usageText());
            if (!arg.starts_with("--")) throw UsageError("opzione sconosciuta " + shownAsWritten(arg));

            const std::size_t equals = arg.find('=');
            const std::string_view name = std::string_view(arg).substr(2, equals == std::string::npos ? equals : equals - 2);
            const LongOption& option = findLongOption(name, arg.substr(0, equals));
            const std::string full = "--" + std::string(option.name);
            std::string value;
            if (!option.takesValue && equals != std::string::npos)
                throw UsageError("l'opzione " + full + " non accetta un valore");
            if (option.takesValue) {
                if (equals != std::string::npos) {
                    value = arg.substr(equals + 1);
                } else {
                    if (i + 1 == args.size()) throw UsageError("l'opzione " + full + " richiede un valore");
                    value = args[++i];
                }
            }
            switch (option.id) {
                case OptionId::help: return written(usageText());
                case OptionId::version: return written(std::string(programName) + " " + version::programVersion + "\n");
                case OptionId::fullscreen:
                    if (options.fullscreen) throw UsageError("l'opzione --fullscreen è data più di una volta");
                    options.fullscreen = true;
                    break;
                case OptionId::keys: setOnce(options.keys, std::move(value), option.name); break;
                case OptionId::keysFile: setOnce(options.keysFile, std::move(value), option.name); break;
            }
        }
        if (!operands.empty()) throw UsageError("argomento in più " + shownAsWritten(operands.front()));
        if (options.keys && options.keysFile) throw UsageError("le opzioni --keys e --keys-file si escludono");

        StartOptions start{.fullscreen = options.fullscreen, .keys = {}};
        try {
            if (options.keys) start.keys = keyscript::parseKeyScript(*options.keys);
            if (options.keysFile) start.keys = keyscript::parseKeyScript(readKeysFile(*options.keysFile, input));
        } catch (const keyscript::KeyScriptError& error) {
            throw KeysError(std::string("nello script di tasti: ") + error.what());
        }
        return CommandLine{std::move(start), exit_status::ok};
    } catch (const UsageError& error) {
        err << programName << ": " << error.what() << " (per l'aiuto: " << programName << " --help)\n";
    } catch (const KeysError& error) {
        err << programName << ": " << error.what() << '\n';
    }
    return CommandLine{std::nullopt, exit_status::usage};
}

}  // namespace app
