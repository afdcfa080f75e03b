// letter-suffix on a real file descriptor at both ends: a word read in
// several chunks, and a word longer than the writer's block, which the
// writer sends without copying, between the short pieces it does copy.

#include "letter-suffix.cpp" // NOLINT(bugprone-suspicious-include): the tests run the program's own code

#include "support/in_memory.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// What run writes to a temporary file when `bytes` is its standard input,
// read `chunkSize` bytes at a time from another one.
std::string runOnFiles(std::string_view bytes, std::size_t chunkSize)
{
    std::FILE* const in = std::tmpfile();
    std::FILE* const out = std::tmpfile();
    EXPECT_TRUE(in != nullptr && out != nullptr);
    if (in == nullptr || out == nullptr) {
        return {};
    }
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), in), bytes.size());
    EXPECT_EQ(std::fflush(in), 0);
    std::rewind(in);
    {
        support::Input input(fileno(in), chunkSize);
        support::Output output(fileno(out));
        run(input, output);
        output.flush();
    }
    std::rewind(out);
    std::string written;
    std::vector<char> block(1 << 16);
    for (std::size_t got = 0; (got = std::fread(block.data(), 1, block.size(), out)) > 0;) {
        written.append(block.data(), got);
    }
    EXPECT_EQ(std::fclose(in), 0);
    EXPECT_EQ(std::fclose(out), 0);
    return written;
}

std::string entries(std::string_view word)
{
    std::string expected;
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        expected += word;
        expected += letter;
        expected += ' ';
    }
    return expected;
}

TEST(LetterSuffix, WordsOfEverySizeAgainstTheChunkAndTheBlock)
{
    constexpr std::size_t chunk = support::Input::defaultChunkSize;
    constexpr std::size_t block = support::Output::defaultBlockSize;
    for (const std::size_t length :
         {block - 2, block - 1, block, block + 1, chunk + 1, 3 * chunk}) {
        std::string word(length, 'q');
        word.front() = 'A'; // marked ends, so that a shifted or cut copy shows
        word.back() = '\xc3';
        EXPECT_EQ(runOnFiles("\n " + word + "\r\nsurplus", chunk), entries(word))
            << "a word of " << length << " bytes";
    }
}

TEST(LetterSuffix, TinyChunksGiveTheSameBytes)
{
    for (const std::string_view input : {"ab", "  ab \n", "\t\xc3\xab-Z9\r\n", "", " \n "}) {
        for (const std::size_t chunkSize : {std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
            EXPECT_EQ(runOnFiles(input, chunkSize), support::runInMemory(run, input).output)
                << '"' << input << "\" in chunks of " << chunkSize;
        }
    }
}

} // namespace
