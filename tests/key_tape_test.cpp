// The key tape: the keys of a run, and a script read from a stream in blocks.

#include "session/key_tape.h"

#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "keyscript/key_script.h"

namespace {

using session::KeyTape;
using session::readKeys;
using Keys = std::vector<std::string>;

std::vector<std::string> tapeKeys(KeyTape tape) {
    std::vector<std::string> keys;
    while (const std::optional<std::string_view> key = tape.next()) keys.emplace_back(*key);
    return keys;
}

TEST(KeyTape, HoldsEveryKeyTextInOrder) {
    const Keys keys{"R", std::string{'\0', 72}, std::string(1, '\0'), "\xff", "\r"};
    KeyTape tape(keys);
    EXPECT_EQ(tape.remaining(), 5u);
    EXPECT_EQ(tape.next(), "R");
    EXPECT_EQ(tape.remaining(), 4u);
    EXPECT_EQ(tapeKeys(std::move(tape)), Keys(keys.begin() + 1, keys.end()));
}

// The stream is read in 64 KiB blocks: words that straddle a block's end, every kind of blank,
// and a bad word far from the start.
std::string longScript() {
    std::string script;
    for (int i = 0; i < 32767; ++i) script += "x ";  // 65,534 bytes: "<Up>" straddles 65,536
    const char* words[] = {"<Up>", "\r\n", "R", "\t", "<133>", "\n", "<Enter>", " ", "q", "  "};
    for (int i = 0; i < 40000; ++i) script += words[i % 10];
    return script + "Q";
}

TEST(ReadKeys, ReadsAStreamInBlocksAsTheWholeScriptParses) {
    const std::string script = longScript();
    std::istringstream in(script);
    EXPECT_EQ(tapeKeys(readKeys(in)), keyscript::parseKeyScript(script));
    std::istringstream empty("");
    EXPECT_EQ(readKeys(empty).remaining(), 0u);
}

TEST(ReadKeys, NamesABadWordFarIntoTheStream) {
    std::istringstream in(longScript() + " <Foo>");
    try {
        readKeys(in);
        FAIL() << "the bad word was accepted";
    } catch (const keyscript::KeyScriptError& error) {
        EXPECT_NE(std::string(error.what()).find("<Foo>"), std::string::npos) << error.what();
    }
}

}  // namespace
