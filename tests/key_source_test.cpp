// The key source both tools share, fed a stream that fails half way through: the keys read
// before the failure are not run, and the reason of the failure is named; a file's name is
// shown as a terminal can take it.

#include "cli/key_source.h"

#include <cerrno>
#include <fstream>
#include <istream>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>

#include <gtest/gtest.h>

#include "display/keyboard.h"
#include "session/key_tape.h"
#include "test_folder.h"

namespace {

// Gives `text` in pieces of `piece` bytes, then fails as a read would with `error`.
class FailingAfter : public std::streambuf {
public:
    FailingAfter(std::string text, std::size_t piece, int error)
        : text_(std::move(text)), piece_(piece), error_(error) {}

protected:
    int_type underflow() override {
        if (at_ >= text_.size()) {
            errno = error_;
            throw std::runtime_error("read failed");
        }
        const std::size_t n = std::min(piece_, text_.size() - at_);
        setg(text_.data() + at_, text_.data() + at_, text_.data() + at_ + n);
        at_ += n;
        return traits_type::to_int_type(*gptr());
    }

private:
    std::string text_;
    std::size_t piece_;
    int error_;
    std::size_t at_ = 0;
};

TEST(KeySource, AStreamFailingHalfWayIsRefusedWithItsReason) {
    const std::string script = "R N V <Up> <Enter> Q\n" + std::string(200000, ' ') + "R\n";
    for (const auto& [error, reason] : {std::pair{EIO, "errore di ingresso/uscita"},
                                        {ENXIO, "dispositivo inesistente"},
                                        {0, "errore di ingresso/uscita"}}) {
        FailingAfter buffer(script, 4096, error);
        std::istream in(&buffer);
        try {
            cli::readKeySource(std::nullopt, std::string("-"), in);
            ADD_FAILURE() << reason << ": the keys read before the failure were taken";
        } catch (const cli::KeysError& failure) {
            EXPECT_EQ(failure.what(), std::string("impossibile leggere lo standard input: ") + reason);
        }
    }
}

TEST(KeySource, AKeysFilesNameIsShownWithItsControlBytesEscaped) {
    std::istringstream unused;
    try {
        cli::readKeySource(std::nullopt, std::string("/nonexistent/k\x1b[2J\n"), unused);
        FAIL() << "read a missing file";
    } catch (const cli::KeysError& failure) {
#ifdef _WIN32
        // Windows refuses a name with control characters before it looks for the file.
        const std::string reason = "argomento non valido";
#else
        const std::string reason = "file o cartella inesistente";
#endif
        EXPECT_EQ(failure.what(), "impossibile leggere il file di tasti '/nonexistent/k\\x1b[2J\\x0a': " + reason);
    }
}

// Tabs, carriage returns and line ends separate words as spaces do, also where a read block
// ends: a word across the boundary is read whole.
TEST(KeySource, WordsSeparatedByAnyBlankAreReadWholeAcrossBlocks) {
    for (const std::string separator : {"\t", "\r\n", "\r", "\n", " "}) {
        std::string script;
        const std::size_t count = 40000;  // well past the 64 KiB a read takes
        for (std::size_t i = 0; i < count; ++i) script += "<Up>" + separator;
        std::istringstream in(script);
        session::KeyTape tape = session::readKeys(in);
        ASSERT_EQ(tape.remaining(), count) << testing::PrintToString(separator);
        bool allUp = true;
        while (const auto key = tape.next()) allUp = allUp && *key == display::keys::up;
        EXPECT_TRUE(allUp) << testing::PrintToString(separator);
    }
}

// A bad word names its place as a compiler would: the file (or standard input) and the line.
TEST(KeySource, ABadWordInAKeysFileNamesTheFileAndLine) {
    const test::TestFolder folder;
    const std::string file = (folder / "k.txt").string();
    std::ofstream(file) << "R\nR N\n<Upp>\n";
    std::istringstream unused;
    try {
        cli::readKeySource(std::nullopt, file, unused);
        FAIL() << "took <Upp>";
    } catch (const cli::KeysError& failure) {
        EXPECT_EQ(failure.what(), file + ":3: nome di tasto sconosciuto <Upp>");
    }
    std::istringstream in("R\r\n\r\n<Esc> <Upp>\n");
    try {
        cli::readKeySource(std::nullopt, std::string("-"), in);
        FAIL() << "took <Upp>";
    } catch (const cli::KeysError& failure) {
        EXPECT_EQ(failure.what(), std::string("standard input:3: nome di tasto sconosciuto <Upp>"));
    }
}

// Read a block of 64 KiB at a time, the lines still count from the script's start, and a word
// that a block cuts is shown as cut ("…"), without the half character at the cut; a word that
// ends just where the block does is shown whole.
TEST(KeySource, LinesAndCutWordsAreNamedAcrossReadBlocks) {
    constexpr std::size_t block = 64 * 1024;
    const auto lines = [](std::size_t bytes) {  // "R\n" lines filling `bytes`
        std::string text;
        while (text.size() < bytes) text += "R\n";
        return text;
    };
    const std::string notAKey = "' non è un tasto: scrivere un carattere, un nome come <Enter> o un byte come <133>";
    struct Case {
        std::string script;
        std::string message;
    };
    const std::vector<Case> cases{
        {lines(block - 20) + std::string(30, 'x') + "\n",
         "standard input:32759: '" + std::string(20, 'x') + "…" + notAKey},
        {lines(block - 20) + std::string(20, 'x') + "\nQ\n",
         "standard input:32759: '" + std::string(20, 'x') + notAKey},
        {lines(block - 18) + std::string(17, 'x') + "\xc3\xa9yyy",
         "standard input:32760: '" + std::string(17, 'x') + "…" + notAKey},
        {lines(3 * block) + "<Upp>\n", "standard input:98305: nome di tasto sconosciuto <Upp>"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.script);
        try {
            cli::readKeySource(std::nullopt, std::string("-"), in);
            ADD_FAILURE() << c.message << ": taken";
        } catch (const cli::KeysError& failure) {
            EXPECT_EQ(failure.what(), c.message);
        }
    }
}

}  // namespace
