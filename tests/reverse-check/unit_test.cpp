// reverse-check on input read from a file descriptor in chunks, where a word
// can start in one read and end in a later one: the trace must be the same
// as for the same bytes read at once.

#include "reverse-check.cpp" // NOLINT(bugprone-suspicious-include): the tests run the program's own code

#include "support/in_memory.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// What run writes when `bytes` is standard input, read `chunkSize` bytes at
// a time from a temporary file.
std::string runReadingInChunks(std::string_view bytes, std::size_t chunkSize)
{
    std::FILE* const file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    if (file == nullptr) {
        return {};
    }
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    EXPECT_EQ(std::fflush(file), 0);
    std::rewind(file);
    std::string written;
    {
        support::Input input(fileno(file), chunkSize);
        support::Output output(written);
        run(input, output);
        output.flush();
    }
    EXPECT_EQ(std::fclose(file), 0);
    return written;
}

// The trace of `word` against its reverse: every byte meets itself.
std::string fullTrace(std::string_view word)
{
    std::string trace;
    for (const char c : word) {
        trace += '\n';
        trace += c;
        trace += ' ';
        trace += c;
        trace += '\n';
    }
    return trace;
}

// A word of `length` bytes, not a palindrome, so that a wrong walk shows.
std::string longWord(std::size_t length)
{
    std::string word(length, 'a');
    for (std::size_t i = 0; i < length; ++i) {
        word[i] = static_cast<char>('a' + i * 7 % 26);
    }
    return word;
}

std::string reversed(std::string_view word)
{
    return {word.rbegin(), word.rend()};
}

TEST(ReverseCheck, WordsLongerThanAChunkAreTracedWhole)
{
    // Each word is longer than the reader's chunk, so each spans reads.
    const std::string word = longWord(3 * support::Input::defaultChunkSize / 2);
    const std::string input = word + " \n" + reversed(word) + "\n";
    EXPECT_EQ(runReadingInChunks(input, support::Input::defaultChunkSize), fullTrace(word) + "YES");
}

TEST(ReverseCheck, AMismatchAtTheLastPairOfLongWordsIsFound)
{
    const std::string word = longWord(300'000);
    std::string backwards = reversed(word);
    backwards.front() = '!'; // the byte met by the last byte of the first word
    const std::string input = word + " " + backwards;

    std::string expected = fullTrace(std::string_view(word).substr(0, word.size() - 1));
    expected += '\n';
    expected += word.back();
    expected += " !\nNO";
    EXPECT_EQ(runReadingInChunks(input, support::Input::defaultChunkSize), expected);
}

TEST(ReverseCheck, LongWordsOneByteApartWriteNothing)
{
    const std::string word = longWord(200'000);
    EXPECT_EQ(
        runReadingInChunks(word + " " + reversed(word) + "x", support::Input::defaultChunkSize),
        "");
}

TEST(ReverseCheck, ChunkBoundariesAnywhereGiveTheSameBytes)
{
    // Tiny chunks put a boundary inside words, inside the whitespace between
    // them and right at their ends.
    const std::vector<std::string> inputs = {
        "abc cba", "  ab\r\n\tba  ", "level level", "abcd dxba", "\xc3\xa9 \xa9\xc3", "x", "",
    };
    for (const std::string& input : inputs) {
        const std::string atOnce = support::runInMemory(run, input).output;
        for (const std::size_t chunkSize : {std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
            EXPECT_EQ(runReadingInChunks(input, chunkSize), atOnce)
                << '"' << input << "\" in chunks of " << chunkSize;
        }
    }
}

} // namespace
