#pragma once
// The snapshot tool's command line, by GNU conventions: long options, each at most once, with
// their value as the next argument or after '='; --help and --version answer at once.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace snapshot {

inline constexpr const char* toolName = "calventirasto-snapshot";

inline constexpr const char* usageText =
    "uso: calventirasto-snapshot (--keys TASTI | --keys-file FILE) --out CARTELLA\n"
    "                            [--last] [--scale N | --window LxA]\n"
    "Esegue calventirasto senza finestra, dandogli i tasti uno per volta quando\n"
    "ne aspetta uno, e salva come PNG lo schermo a ogni attesa e alla fine.\n"
    "\n"
    "  --keys TASTI      i tasti separati da spazi, come 'R N V <Up> <Enter> Q':\n"
    "                    un carattere, un nome (<Up> <Down> <Left> <Right> <Enter>\n"
    "                    <Esc> <Tab> <Backspace> <Space> <F1>..<F10> <Home> <End>\n"
    "                    <PgUp> <PgDn> <Ins> <Del>) o un byte da <0> a <255>\n"
    "  --keys-file FILE  i tasti letti da FILE, scritti allo stesso modo\n"
    "                    (- per lo standard input)\n"
    "  --out CARTELLA    la cartella dei file PNG (creata se manca)\n"
    "  --last            salva solo l'ultimo schermo\n"
    "  --scale N         l'aspetto 4:3 della finestra, 640N x 480N (N da 1 a 16)\n"
    "  --window LxA      l'immagine esatta di una finestra di L x A pixel, con le\n"
    "                    bande nere\n"
    "  -h, --help        mostra questo aiuto ed esce\n"
    "  --version         mostra la versione ed esce\n"
    "\n"
    "I file si chiamano 000-R.png, 001-Up.png, ... dal tasto che segue; l'ultimo\n"
    "NNN-end.png, NNN-waiting.png o NNN-error.png. I percorsi scritti vanno sullo\n"
    "standard output.\n"
    "\n"
    "Stato di uscita:\n"
    "  0  il programma è terminato\n"
    "  1  una chiamata di funzione non lecita\n"
    "  2  opzioni o tasti sbagliati; un file dei tasti che non si può leggere; una\n"
    "     cartella, un file o lo standard output che non si può scrivere\n"
    "  3  i tasti sono finiti mentre il programma aspettava un tasto\n";

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WindowSize {
    int width, height;
};

enum class Request { run, help, version };

struct ToolOptions {
    Request request = Request::run;
    std::optional<std::string> keyScript;          // --keys
    std::optional<std::filesystem::path> keyFile;  // --keys-file; "-" is standard input
    std::filesystem::path outputFolder;
    bool lastOnly = false;
    std::optional<int> scale;
    std::optional<WindowSize> window;
};

// `args` excludes the program name. Throws UsageError saying what is wrong, in one line, with
// the user's words escaped.
ToolOptions parseToolOptions(const std::vector<std::string>& args);

}  // namespace snapshot
