// The viewer and the snapshot tool answer the same mistake with the same words and status.

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/options_reader.h"
#include "command_line.h"
#include "keyscript/key_names.h"
#include "snapshot/snapshot_tool.h"
#include "test_folder.h"
#include "test_names.h"

namespace {

using Args = std::vector<std::string>;

// One program's reply to a command line, reduced to what the two programs can be compared on.
struct Answer {
    int status;
    std::string out, err;  // with the program's name written as PROG
};

// Replaces each occurrence of the program's name, so texts from two differently named programs can
// be compared as they are: "calventirasto: x" becomes "PROG: x". The name must not be empty.
std::string withProgramAsProg(std::string text, const std::string& program) {
    // The search resumes 4 characters on, the length of "PROG", so the text just put in is not
    // scanned again.
    for (std::size_t at = text.find(program); at != std::string::npos; at = text.find(program, at + 4))
        text.replace(at, program.size(), "PROG");
    return text;
}

// Runs the viewer's command line reading in this process, with string streams in place of the
// standard ones; only the command line is read here, no viewer is started.
Answer viewerAnswer(const Args& args, const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out, err;
    const app::CommandLine result = app::readCommandLine(args, in, out, err);
    return {result.exitStatus, withProgramAsProg(out.str(), "calventirasto"),
            withProgramAsProg(err.str(), "calventirasto")};
}

// Takes its arguments by value because it adds to them. The added --out points into the caller's
// test folder, and the folder must outlive the call.
Answer toolAnswer(Args args, const std::string& input, const test::TestFolder& folder) {
    // Inserted at the front, the extra option leaves the mistaken arguments last and in their own
    // order, so a trailing "--keys" still has no value after it.
    args.insert(args.begin(), {"--out", (folder / "out").string()});
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = snapshot::runSnapshotTool(args, in, out, err);
    // The full name has to be replaced here: replacing only "calventirasto" would leave
    // "PROG-snapshot", which never equals the viewer's text.
    return {status, withProgramAsProg(out.str(), "calventirasto-snapshot"),
            withProgramAsProg(err.str(), "calventirasto-snapshot")};
}

// A row of the table below; name also becomes part of the test's name.
struct Mistake {
    const char* name;
    Args args;
    std::string input;  // standard input
    std::string err;    // what both say, after "PROG: "
};

// Ends the messages about the options themselves. Messages about an unreadable file, a wrong key
// word or an oversized script come without it.
const std::string help = " (per l'aiuto: PROG --help)";
// This string and the one above must stay before the table, which copies them while it is being
// initialised; within one file that happens in order of definition.
const std::string notAKey = " non è un tasto: scrivere un carattere, un nome come <Enter> o un byte come <133>";

const std::vector<Mistake> mistakes{
    {"repeated option", {"--keys", "Q", "--keys", "N"}, "", "l'opzione --keys è data più di una volta" + help},
    {"missing value", {"--keys"}, "", "l'opzione --keys richiede un valore" + help},
    {"value of a flag", {"--version=1"}, "", "l'opzione --version non accetta un valore" + help},
    {"unknown option", {"--bogus"}, "", "opzione sconosciuta '--bogus'" + help},
    {"ambiguous option", {"--k", "Q"}, "", "l'opzione '--k' è ambigua" + help},
    {"stray argument", {"stray"}, "", "argomento in più 'stray'" + help},
    {"both key sources",
     {"--keys", "Q", "--keys-file", "-"},
     "",
     "le opzioni --keys e --keys-file si escludono a vicenda" + help},
    {"empty keys file name",
     {"--keys-file", ""},
     "",
     "l'opzione --keys-file richiede un file, o - per lo standard input" + help},
    {"unreadable keys file",
     {"--keys-file", "/nonexistent/keys"},
     "",
     "impossibile leggere il file di tasti '/nonexistent/keys': file o cartella inesistente"},
    {"keys file that is a folder",
     {"--keys-file", "/"},
     "",
     "impossibile leggere il file di tasti '/': è una cartella"},
    {"word that is no key", {"--keys", "R RR"}, "", "nei tasti di --keys, riga 1: 'RR'" + notAKey},
    {"word that is no key on standard input",
     {"--keys-file", "-"},
     "R\n<Nope>\n",
     "standard input:2: nome di tasto sconosciuto <Nope>"},
    {"word longer than any key",
     {"--keys", std::string(100, 'x')},
     "",
     "nei tasti di --keys, riga 1: '" + std::string(40, 'x') + "…" + "'" + notAKey},
    {"word on a later line of --keys",
     {"--keys", "R\nR N\n<Upp>\n"},
     "",
     "nei tasti di --keys, riga 3: nome di tasto sconosciuto <Upp>"},
    {"endless word on standard input",
     {"--keys-file", "-"},
     std::string(1 << 20, 'x'),
     "standard input:1: '" + std::string(40, 'x') + "…" + "'" + notAKey},
    {"too long a script", {"--keys-file", "-"}, std::string((16 << 20) + 1, ' '), "lo standard input supera i 16 MiB"},
};

// Holds no state; it only gives the parameterised test its Mistake.
class SameMistake : public testing::TestWithParam<Mistake> {};

// Both replies are held against the table's text and not just against each other, so a wording
// changed in both programs at once still fails.
TEST_P(SameMistake, GetsTheSameLineAndStatusFromBothTools) {
    const Mistake& mistake = GetParam();
    const test::TestFolder folder;
    const Answer viewer = viewerAnswer(mistake.args, mistake.input);
    const Answer tool = toolAnswer(mistake.args, mistake.input, folder);
    EXPECT_EQ(viewer.status, 2);
    EXPECT_EQ(tool.status, 2);
    EXPECT_EQ(viewer.err, "PROG: " + mistake.err + "\n");
    EXPECT_EQ(tool.err, "PROG: " + mistake.err + "\n");
    // A mistake is reported on the error stream alone; nothing may reach standard output.
    EXPECT_EQ(viewer.out, "");
    EXPECT_EQ(tool.out, "");
}

// Googletest takes only letters, digits and underscores in these names and rejects duplicates, so
// a phrase like "repeated option" goes through test::identifier first, and each row needs a name
// of its own.
INSTANTIATE_TEST_SUITE_P(Mistakes, SameMistake, testing::ValuesIn(mistakes),
                         [](const testing::TestParamInfo<Mistake>& test) { return test::identifier(test.param.name); });

// Both take a long option by any prefix that names only it.
TEST(SameAbbreviations, AnUnambiguousPrefixNamesItsOption) {
    const test::TestFolder folder;
    // Even "--v" is enough, while "--k" in the table above is refused because both --keys and
    // --keys-file begin with it.
    for (const char* prefix : {"--vers", "--v"}) {
        const Answer viewer = viewerAnswer({prefix}, "");
        const Answer tool = toolAnswer({prefix}, "", folder);
        EXPECT_EQ(viewer.status, 0) << prefix;
        EXPECT_EQ(tool.status, 0) << prefix;
        EXPECT_TRUE(viewer.out.starts_with("PROG ")) << viewer.out;
        EXPECT_EQ(viewer.out, tool.out) << prefix;
    }
    EXPECT_TRUE(viewerAnswer({"--he"}, "").out.starts_with("Uso: PROG "));
    EXPECT_TRUE(toolAnswer({"--he"}, "", folder).out.starts_with("Uso: PROG "));
}

// One help layout: the same parts in the same order, --keys and --keys-file named alike, the
// key script told in the same words with every name of the key table, no line of 80 columns.
TEST(SameHelp, BothToolsLayOutTheirHelpAlike) {
    const test::TestFolder folder;
    const std::string keys = cli::keyScriptHelp();
    for (const char* name : {"<Up>", "<Down>", "<Enter>", "<Esc>", "<Backspace>", "<F1>..<F10>", "<PgDn>", "<Del>",
                             "<0>", "<255>", "<133>"})
        EXPECT_NE(keys.find(name), std::string::npos) << name;
    for (const keyscript::NamedKey& key : keyscript::namedKeys) {
        // The help gives the function keys as the range <F1>..<F10>, so only the two ends can be
        // found by name; other names beginning with F are skipped.
        if (key.name.starts_with("F") && key.name != "F1" && key.name != "F10") continue;
        EXPECT_NE(keys.find("<" + std::string(key.name) + ">"), std::string::npos) << key.name;
    }
    for (const Answer& answer : {viewerAnswer({"--help"}, ""), toolAnswer({"--help"}, "", folder)}) {
        std::size_t at = 0;
        // Each part is searched for from the end of the one before, so the loop checks the order
        // as well as the presence.
        for (const std::string& part :
             {std::string("Uso: PROG "), std::string("\nOpzioni:\n"), std::string("      --keys SCRIPT "),
              std::string("\n      --keys-file FILE "), std::string("\n  -h, --help "),
              std::string("\n      --version "), "\n\n" + keys, std::string("Esempio: PROG --keys '"),
              std::string("\n\nStato di uscita:\n  0  ")}) {
            const std::size_t found = answer.out.find(part, at);
            EXPECT_NE(found, std::string::npos) << part << " after byte " << at << " of\n" << answer.out;
            // A missing part leaves the position alone, so the parts after it are still looked for
            // and reported in their own right.
            if (found != std::string::npos) at = found + part.size();
        }
        std::istringstream lines(answer.out);
        for (std::string line; std::getline(lines, line);) {
            std::size_t columns = 0;
            // Counts characters, not bytes: UTF-8 continuation bytes have the top bits 10 and are
            // left out. An "è" is C3 A8, and A8 & C0 = 80, so it adds one column.
            for (const char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
            EXPECT_LT(columns, 80u) << line;
        }
    }
}

}  // namespace
