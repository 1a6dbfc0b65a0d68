/*
 * Turns the command line into a ToolOptions and builds the help text. One table of options feeds
 * both the reader and the help, so the two agree on which options exist. Parsing first answers
 * help and version, then refuses pairs that exclude each other, converts the values, and last
 * checks that the whole request can be run. Whatever is refused here leaves as a UsageError,
 * before any key is played or file opened.
 */
#include "snapshot/tool_options.h"

#include <array>
#include <charconv>
#include <string_view>

#include "messages/path_text.h"
#include "messages/printable.h"

namespace snapshot {

namespace {

constexpr int maxScale = 16;
constexpr int maxWindowSide = 16384;

std::string inQuotes(std::string_view text) { return "'" + messages::printable(text) + "'"; }

// Milliseconds as the hundredths a GIF counts, to the nearest.
int gifDelay(std::string_view text) {
    // Zero is a legal delay here, so the starting value lies outside the range.
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text such as "20ms", and the upper bound keeps the rounding
    // below from overflowing.
    if (error != std::errc{} || end != text.data() + text.size() || value < 0 || value > 10 * imagefile::maxGifDelay)
        throw UsageError("--delay vuole un numero intero da 0 a " + std::to_string(10 * imagefile::maxGifDelay) +
                         ", non " + inQuotes(text));
    // Adding 5 rounds halves up: 14 gives 1, 15 gives 2, and 4 or less gives 0. The largest value
    // accepted comes out as exactly maxGifDelay.
    return (value + 5) / 10;
}

int wholeNumber(std::string_view text, int limit, const std::string& what) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Empty text fails as a conversion error, so a missing number needs no check by the callers.
    if (error != std::errc{} || end != text.data() + text.size() || value < 1 || value > limit)
        throw UsageError(what + " vuole un numero intero da 1 a " + std::to_string(limit) + ", non " + inQuotes(text));
    return value;
}

WindowSize windowSize(std::string_view text) {
    // Splits at the first x: "1600x1200x2" leaves "1200x2" as the height, which wholeNumber
    // refuses for its trailing text.
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos)
        throw UsageError("--window vuole LxA, per esempio 1600x1200, non " + inQuotes(text));
    // Braces evaluate from left to right, so when both sides are wrong the message names the
    // width.
    return {wholeNumber(text.substr(0, x), maxWindowSide, "la larghezza di --window"),
            wholeNumber(text.substr(x + 1), maxWindowSide, "l'altezza di --window")};
}

// The names must match the strings parseToolOptions looks up. The limits in the help texts are
// written by hand, so a change to maxScale or to the GIF delay's range has to be repeated here.
// The array's size must follow the number of entries.
const std::array<cli::OptionSpec, 12>& optionTable() {
    static const std::array<cli::OptionSpec, 12> table{{
        {"keys", "SCRIPT", "i tasti di SCRIPT, dati uno a ogni attesa di un tasto"},
        {"keys-file", "FILE", "come --keys, con lo script letto da FILE\n(- per lo standard input)"},
        {"out", "CARTELLA", "la cartella dei file PNG (creata se manca)"},
        {"gif", "FILE",
         "salva gli stessi schermi in FILE, una GIF animata che si ripete all'infinito\n(- per lo standard output)"},
        {"last", "", "salva solo l'ultimo schermo"},
        {"only-view", "", "salva solo gli schermi della vista, con il titolo e il menu"},
        {"delay", "MS",
         "il tempo di ogni schermo della GIF in millisecondi, da 0 a 655350, arrotondato ai centesimi (200 se manca)"},
        {"scale", "N", "l'aspetto 4:3 della finestra, 640N x 480N (N da 1 a 16)"},
        {"window", "LxA", "l'immagine esatta di una finestra di L x A pixel, con le bande nere"},
        {"require-end", "", "esce con lo stato 3 se i tasti finiscono prima che il programma termini"},
        {"help", "", "mostra questo aiuto ed esce", true},
        {"version", "", "mostra la versione ed esce", true},
    }};
    return table;
}

void checkComplete(const ToolOptions& options) {
    // Tests whether a script was given, not what it holds: an empty --keys value passes.
    if (!options.keyScript && !options.keyFile) throw UsageError("serve --keys o --keys-file");
    // The PNGs' paths go to standard output, which would break the GIF there.
    if (options.gifFile == "-" && !options.outputFolder.empty())
        throw UsageError(
            "--gif - scrive la GIF sullo standard output, dove --out scrive i percorsi: non vanno insieme");
    // An empty --out value counts as no folder, so without --gif it is refused here.
    if (options.outputFolder.empty() && !options.gifFile)
        throw UsageError("serve --out con una cartella o --gif con un file");
}

}  // namespace

const std::string& usageText() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::string text =
        "Uso: calventirasto-snapshot (--keys SCRIPT | --keys-file FILE)\n"
        "                            (--out CARTELLA | --gif FILE | entrambe)\n"
        "                            [--last] [--only-view] [--delay MS]\n"
        "                            [--scale N | --window LxA] [--require-end]\n"
        "Esegue calventirasto senza finestra, dandogli i tasti uno per volta quando\n"
        "ne aspetta uno, e salva come PNG lo schermo a ogni attesa e alla fine, o\n"
        "tutti gli schermi in una GIF animata.\n"
        "\n"
        "Opzioni:\n" +
        cli::optionsHelp(optionTable()) + "\n" + cli::keyScriptHelp() +
        "Esempio: calventirasto-snapshot --keys 'R R N' --out foto --last\n"
        "\n"
        "I file si chiamano 000-R.png, 001-Up.png, ... dal tasto che segue; l'ultimo\n"
        "NNN-end.png se il programma è terminato, NNN-waiting.png se aspetta ancora un\n"
        "tasto, NNN-error.png dopo un errore. I percorsi scritti vanno sullo standard\n"
        "output.\n"
        "\n"
        "Stato di uscita:\n"
        "  0  il programma è terminato, o aspetta un tasto quando i tasti finiscono\n"
        "  1  una chiamata di funzione non lecita\n"
        "  2  opzioni o tasti sbagliati; un file dei tasti che non si può leggere; una\n"
        "     cartella, un file o lo standard output che non si può scrivere\n"
        "  3  con --require-end: i tasti sono finiti mentre il programma aspettava\n";
    return text;
}

ToolOptions parseToolOptions(const std::vector<std::string>& args) {
    const std::vector<cli::GivenOption> given = cli::readOptions(args, optionTable());
    ToolOptions tool;
    // Help and version return before checkComplete, so neither needs keys or an output. Given
    // both, help wins.
    if (cli::wasGiven(given, "help")) {
        tool.request = Request::help;
        return tool;
    }
    if (cli::wasGiven(given, "version")) {
        tool.request = Request::version;
        return tool;
    }
    cli::refuseTogether(given, "keys", "keys-file");
    cli::refuseTogether(given, "scale", "window");
    tool.keyScript = cli::valueOf(given, "keys");
    tool.keyFile = cli::valueOf(given, "keys-file");
    // An absent --out becomes the empty path, which the rest of the tool takes to mean that no PNG
    // is written.
    tool.outputFolder = messages::pathFromUtf8(cli::valueOf(given, "out").value_or(""));
    if (const auto gif = cli::valueOf(given, "gif")) {
        // The tool later looks at the last character of this name, so it must have one.
        if (gif->empty()) throw UsageError("--gif vuole il nome di un file");
        tool.gifFile = messages::pathFromUtf8(*gif);
    }
    tool.lastOnly = cli::wasGiven(given, "last");
    tool.onlyView = cli::wasGiven(given, "only-view");
    tool.requireEnd = cli::wasGiven(given, "require-end");
    if (const auto delay = cli::valueOf(given, "delay")) {
        // Relies on gifFile being set above; moved earlier, this would refuse every --delay.
        if (!tool.gifFile) throw UsageError("--delay vale solo con --gif");
        tool.gifDelay = gifDelay(*delay);
    }
    // Scale and window stay unset when not given, and refuseTogether has already run, so at most
    // one is set.
    if (const auto scale = cli::valueOf(given, "scale")) tool.scale = wholeNumber(*scale, maxScale, "--scale");
    if (const auto window = cli::valueOf(given, "window")) tool.window = windowSize(*window);
    // Comes last because it judges combinations of fields, which must all be filled in.
    checkComplete(tool);
    return tool;
}

}  // namespace snapshot
