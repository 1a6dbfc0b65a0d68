// The key source both tools share, fed a stream that fails half way through: the keys read
// before the failure are not run, and the reason of the failure is named; a file's name is
// shown as a terminal can take it.

#include "cli/key_source.h"

#include "display/keyboard.h"
#include "session/key_tape.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <istream>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>

namespace {

// Gives `text` in pieces of `piece` bytes, then fails as a read would with `error`.
class FailingAfter : public std::streambuf {
public:
    FailingAfter(std::string text, std::size_t piece, int error) : text_(std::move(text)), piece_(piece), error_(error) {}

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
    for (const auto& [error, reason] : {std::pair{EIO, "errore di ingresso/uscita"}, {ENXIO, "dispositivo inesistente"},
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
        EXPECT_EQ(failure.what(), std::string("impossibile leggere il file di tasti '/nonexistent/k\\x1b[2J\\x0a': "
                                              "file o cartella inesistente"));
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

}  // namespace
