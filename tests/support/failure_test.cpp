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

std::string times(const std::string& text, int count)
{
    std::string repeated;
    for (int i = 0; i < count; ++i) {
        repeated += text;
    }
    return repeated;
}

struct QuoteCase {
    std::string name;
    std::string text;
    std::string shown; // what stands between the quotes, before any "..."
    bool cut;
};

TEST(Quoted, EscapesAndCuts)
{
    const std::string a36(36, 'a');
    const std::string a37(37, 'a');
    const std::string a38(38, 'a');
    const std::string a39(39, 'a');
    const std::string a40(40, 'a');
    const std::string smiley = "\xf0\x9f\x98\x80"; // four bytes
    const std::string euro = "\xe2\x82\xac";       // three bytes
    const std::string eAcute = "\xc3\xa9";         // two bytes
    const std::string escapedLineFeeds = times("\\x0a", 40);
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
        // A character across the cut is left out whole, wherever the cut
        // falls in it: after its first, second or third byte.
        {"2-byte character ending at 40", a38 + eAcute, a38 + eAcute, false},
        {"2-byte character across 40", a39 + eAcute, a39, true},
        {"2-byte character starting at 40", a40 + eAcute, a40, true},
        {"3-byte character ending at 40", a37 + euro, a37 + euro, false},
        {"3-byte character, 2 bytes before the cut", a38 + euro + "z", a38, true},
        {"3-byte character, 1 byte before the cut", a39 + euro, a39, true},
        {"4-byte character ending at 40", a36 + smiley, a36 + smiley, false},
        {"4-byte character, 3 bytes before the cut", a37 + smiley, a37, true},
        {"4-byte character, 2 bytes before the cut", a38 + smiley, a38, true},
        {"4-byte character, 1 byte before the cut", a39 + smiley + "z", a39, true},
        {"4-byte character starting at 40", a40 + smiley, a40, true},
        {"one byte, then 4-byte characters only", std::string("a").append(times(smiley, 10)),
         std::string("a").append(times(smiley, 9)), true},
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
