// Quoting a piece of the input in a one-line message: nothing it holds can
// break the line, and a long piece is cut where a character starts.

#include "support/failure.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_literals;

struct QuoteCase {
    std::string name;
    std::string text;
    std::string shown; // what stands between the quotes, before any "..."
    bool cut;
};

TEST(Quoted, EscapesAndCuts)
{
    const std::string a38(38, 'a');
    const std::string a39(39, 'a');
    const std::string a40(40, 'a');
    const std::string smiley = "\xf0\x9f\x98\x80"; // four bytes
    const std::string eAcute = "\xc3\xa9";         // two bytes
    std::string escapedLineFeeds;
    for (int i = 0; i < 40; ++i) {
        escapedLineFeeds += "\\x0a";
    }
    const std::vector<QuoteCase> cases = {
        {"plain", "abc", "abc", false},
        {"empty", "", "", false},
        {"quote", "it's", "it\\'s", false},
        {"backslash", "a\\b", "a\\\\b", false},
        {"control bytes", "\n\r\t\0\x1f\x7f"s, R"(\x0a\x0d\x09\x00\x1f\x7f)", false},
        {"the printable edges", " ~", " ~", false},
        {"bytes above 0x7f stay", "caf\xc3\xa9\xff", "caf\xc3\xa9\xff", false},
        // The limit of 40 bytes: at it, and one past it.
        {"40 bytes", a40, a40, false},
        {"41 bytes", a40 + "b", a40, true},
        // A character across the cut is left out whole.
        {"2-byte character ending at 40", a38 + eAcute, a38 + eAcute, false},
        {"2-byte character across 40", a39 + eAcute, a39, true},
        {"2-byte character starting at 40", a40 + eAcute, a40, true},
        {"4-byte character across 40", a38 + smiley, a38, true},
        // Escapes do not count against the limit: it counts input bytes.
        {"40 line feeds", std::string(40, '\n'), escapedLineFeeds, false},
        {"41 line feeds", std::string(41, '\n'), escapedLineFeeds, true},
        // Not UTF-8 at all: cut near the limit, not emptied.
        {"only continuation bytes", std::string(50, '\x80'), std::string(37, '\x80'), true},
    };
    for (const QuoteCase& item : cases) {
        SCOPED_TRACE(item.name);
        std::string expected = "'";
        expected.append(item.shown);
        expected.append(item.cut ? "...'" : "'");
        EXPECT_EQ(support::quoted(item.text), expected);
    }
}

TEST(Quoted, AnyLimit)
{
    EXPECT_EQ(support::quoted("abcdef", 3), "'abc...'");
    EXPECT_EQ(support::quoted("abc", 3), "'abc'");
    EXPECT_EQ(support::quoted("\xc3\xa9", 1), "'...'");
    EXPECT_EQ(support::quoted("x", 0), "'...'");
}

} // namespace
