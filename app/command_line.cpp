/*
 * Turns the argument list into either options to start with or an exit status, with help text
 * built from the same option table the parser reads. Control passes through one try block: options
 * are parsed, help and version answer at once, then the key source is resolved. Usage and key
 * errors thrown along the way end as a message on `err` and the usage status; other exceptions
 * pass through to the caller.
 */
#include "command_line.h"

#include <array>
#include <ostream>
#include <string_view>

#include "cli/key_source.h"
#include "cli/options_reader.h"
#include "version/version.h"

namespace app {

namespace {

constexpr std::string_view programName = "calventirasto";

// Passed both to the parser and to the help formatter, so an entry added here is accepted and
// documented together. The names are looked up again as string literals in readCommandLine, so a
// rename must be made in both places.
constexpr std::array<cli::OptionSpec, 5> optionTable{{
    {"fullscreen", "", "si apre a schermo intero"},
    {"keys", "SCRIPT",
     "all'avvio prende i tasti di SCRIPT come se battuti,\nuno a ogni attesa di un tasto, poi usa la tastiera"},
    {"keys-file", "FILE", "come --keys, con lo script letto da FILE\n(- per lo standard input)"},
    {"help", "", "mostra questo aiuto ed esce", true},
    {"version", "", "mostra la versione ed esce", true},
}};

}  // namespace

const std::string& usageText() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::string text =
        "Uso: calventirasto [OPZIONE]...\n"
        "Mostra le stelle del Grande Carro come punti in tre dimensioni, in una\n"
        "finestra: all'inizio otto punti; R disegna gli assi, poi le linee che fanno la\n"
        "figura, N i nomi delle stelle.\n"
        "\n"
        "Opzioni:\n" +
        cli::optionsHelp(optionTable) + "\n" + cli::keyScriptHelp() +
        "Esempio: calventirasto --keys 'R R N V <Up> <Up> <Enter>'\n"
        "\n"
        "Tasti (lettere maiuscole o minuscole):\n"
        "  V            punto di vista: frecce su e giù per l'elevazione, sinistra e\n"
        "               destra per l'azimut, 5 gradi per tasto; Invio per tornare\n"
        "  N            nomi delle stelle sì o no\n"
        "  R            riferimenti: nessuno, assi, assi e linee di collegamento\n"
        "  I            informazioni: un tasto qualsiasi passa alla pagina seguente\n"
        "  Q            esce\n"
        "  F11          schermo intero sì o no (anche Alt+Enter)\n"
        "  F12          salva lo schermo come immagine PNG\n"
        "  F9           salva come GIF animata gli schermi della sessione fin qui\n"
        "Le immagini vanno nella cartella delle immagini (XDG_PICTURES_DIR di\n"
        "~/.config/user-dirs.dirs, altrimenti ~/Pictures); il percorso va sullo\n"
        "standard output e per cinque secondi nel titolo della finestra.\n"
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
        // The flush comes before the stream is tested: a full disk may show only when buffered
        // text is really written, and without it --help could end with 0 after losing its output.
        out << text << std::flush;
        if (out) return CommandLine{std::nullopt, exit_status::ok};
        err << programName << ": impossibile scrivere sullo standard output\n";
        return CommandLine{std::nullopt, exit_status::usage};
    };
    try {
        const std::vector<cli::GivenOption> given = cli::readOptions(args, optionTable);
        // Help is tested before version, so giving both prints only the help. Both come before the
        // key options are looked at: --help with --keys-file - returns without reading `input`.
        if (cli::wasGiven(given, "help")) return written(usageText());
        if (cli::wasGiven(given, "version"))
            return written(std::string(programName) + " " + version::programVersion + "\n");
        // Checked before readKeySource, so a refused pair consumes nothing from `input`.
        cli::refuseTogether(given, "keys", "keys-file");
        StartOptions start{.fullscreen = cli::wasGiven(given, "fullscreen"), .keys = {}};
        start.keys = cli::readKeySource(cli::valueOf(given, "keys"), cli::valueOf(given, "keys-file"), input);
        return CommandLine{std::move(start), exit_status::ok};
    } catch (const cli::UsageError& error) {
        err << cli::usageMessage(programName, error);
    } catch (const cli::KeysError& error) {
        err << programName << ": " << error.what() << '\n';
    }
    // Reached only from the two handlers, since each path through the try block returns. `start`
    // stays empty, which tells the caller to open no window.
    return CommandLine{std::nullopt, exit_status::usage};
}

}  // namespace app
