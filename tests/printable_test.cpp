#include "messages/printable.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using messages::printable;

TEST(Printable, EscapesWhatATerminalWouldObey) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"out/shots", "out/shots"},
        {"\x1b[2J", "\\x1b[2J"},
        {"a\nb\tc\r", "a\\x0ab\\x09c\\x0d"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x7f", "\\x7f"},
        {"a\\x1b", "a\\x5cx1b"},  // a backslash cannot fake an escape
        {"citt\xc3\xa0 \xe2\x82\xac \xf0\x9f\x98\x80", "citt\xc3\xa0 \xe2\x82\xac \xf0\x9f\x98\x80"},  // à € 😀
        {"\xc2\xa0", "\xc2\xa0"},  // no-break space, the first after the C1 block
        {"\xc2\x9b"
         "2J",
         "\\xc2\\x9b2J"},            // the C1 control CSI
        {"\xc2\x85", "\\xc2\\x85"},  // NEL
        {"\x9b", "\\x9b"},           // a lone continuation byte
        {"\xc3", "\\xc3"},           // a sequence cut short
        {"\xc3(", "\\xc3("},
        {"\xc0\xaf", "\\xc0\\xaf"},                    // overlong '/'
        {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},           // overlong '/' in three bytes
        {"\xe0\x9f\xbf", "\\xe0\\x9f\\xbf"},           // overlong U+07FF, printable in two bytes
        {"\xf0\x8f\xbf\xbf", "\\xf0\\x8f\\xbf\\xbf"},  // overlong U+FFFF
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a high surrogate
        {"\xed\xbf\xbf", "\\xed\\xbf\\xbf"},           // a low surrogate
        {"\xed\x9f\xbf", "\xed\x9f\xbf"},              // U+D7FF, just below them
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // beyond U+10FFFF
        {"\xff", "\\xff"},
        {"\xc3\xc3\xa9", "\\xc3\xc3\xa9"},  // a lead byte where a continuation belongs
        {"\xe2\x82\xc3\xa0", "\\xe2\\x82\xc3\xa0"},
        {"\xf0\x9f\x98\xe2\x82\xac", "\\xf0\\x9f\\x98\xe2\x82\xac"},
        {"a\xe2\x80\xaegpj.exe", "a\\xe2\\x80\\xaegpj.exe"},               // right-to-left override
        {"\xe2\x81\xa6x\xe2\x81\xa9", "\\xe2\\x81\\xa6x\\xe2\\x81\\xa9"},  // isolate and its end
        {"\xe2\x80\x8f\xd8\x9c", "\\xe2\\x80\\x8f\\xd8\\x9c"},             // right-to-left and Arabic marks
        {"\xe2\x80\x8e", "\\xe2\\x80\\x8e"},                               // left-to-right mark
        {"\xe2\x80\xaa\xe2\x80\xac", "\\xe2\\x80\\xaa\\xe2\\x80\\xac"},    // an embedding and its end
        {"\xe2\x80\xa9\xe2\x81\xaa", "\xe2\x80\xa9\xe2\x81\xaa"},          // neighbours kept: U+2029, U+206A
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(printable(text), shown) << "expected " << shown;
}

}  // namespace
