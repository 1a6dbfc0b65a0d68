#include "command_line.h"

#include <array>
#include <ostream>
#include <string_view>

#include "keyscript/key_names.h"
#include "cli/key_source.h"
#include "cli/options_reader.h"
#include "version/version.h"

namespace app {

namespace {

constexpr std::string_view programName = "calventirasto";

constexpr std::array<cli::OptionSpec, 5> optionTable{{
    {"fullscreen", "", "si apre a schermo intero"},
    {"keys", "SCRIPT", "all'avvio prende i tasti di SCRIPT come se battuti,\nuno a ogni attesa di un tasto, poi usa la tastiera"},
    {"keys-file", "FILE", "come --keys, con lo script letto da FILE\n(- per lo standard input)"},
    {"help", "", "mostra questo aiuto ed esce", true},
    {"version", "", "mostra la versione ed esce", true},
}};

}  // namespace

const std::string& usageText() {
    static const std::string text =
        "Uso: calventirasto [OPZIONE]...\n"
        "Mostra le stelle del Grande Carro come punti in tre dimensioni, in una finestra.\n"
        "\n"
        "Opzioni:\n" +
        cli::optionsHelp(optionTable) +
        "\n"
        "Uno script di tasti è fatto di parole separate da spazi, una per tasto:\n" +
        cli::wrapText("un carattere (R e r sono diversi), un nome fra < e > (" + keyscript::namedKeyList() +
                              ") o un byte da 0 a 255 come <133>.",
                          80) +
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
        const std::vector<cli::GivenOption> given = cli::readOptions(args, optionTable);
        if (cli::wasGiven(given, "help")) return written(usageText());
        if (cli::wasGiven(given, "version"))
            return written(std::string(programName) + " " + version::programVersion + "\n");
        cli::refuseTogether(given, "keys", "keys-file");
        StartOptions start{.fullscreen = cli::wasGiven(given, "fullscreen"), .keys = {}};
        start.keys = cli::readKeySource(cli::valueOf(given, "keys"), cli::valueOf(given, "keys-file"), input);
        return CommandLine{std::move(start), exit_status::ok};
    } catch (const cli::UsageError& error) {
        err << cli::usageMessage(programName, error);
    } catch (const cli::KeysError& error) {
        err << programName << ": " << error.what() << '\n';
    }
    return CommandLine{std::nullopt, exit_status::usage};
}

}  // namespace app
