// The reader, on bytes in memory and on real files and pipes read in chunks
// small enough that tokens and line ends fall across reads.

#include "support/input.hpp"

#include "descriptors.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using namespace std::string_view_literals;

enum class Kind { memory, file, pipe };

struct Source {
    std::string_view name;
    Kind kind;
    std::size_t chunkSize;
};

// Chunks of 1 and 3 bytes put a read boundary inside nearly every token and
// between every CR and its LF; a file read 8 bytes at a time ends each read
// where the reader's eight-byte steps reach.
constexpr std::array sources = {
    Source{"memory", Kind::memory, 0},
    Source{"file, 1-byte chunks", Kind::file, 1},
    Source{"file, 3-byte chunks", Kind::file, 3},
    Source{"file, 8-byte chunks", Kind::file, 8},
    Source{"file, default chunks", Kind::file, support::Input::defaultChunkSize},
    Source{"pipe, 1-byte chunks", Kind::pipe, 1},
    Source{"pipe, 3-byte chunks", Kind::pipe, 3},
    Source{"pipe, 7-byte chunks", Kind::pipe, 7},
    Source{"pipe, default chunks", Kind::pipe, support::Input::defaultChunkSize},
};

// `bytes` copied to a heap block of its size and no more: a std::string
// would have its terminating zero and often more room after the bytes.
class ExactCopy {
  public:
    explicit ExactCopy(std::string_view bytes)
        : block_(std::make_unique_for_overwrite<char[]>(bytes.size())), size_(bytes.size())
    {
        std::copy(bytes.begin(), bytes.end(), block_.get());
    }

    [[nodiscard]] std::string_view bytes() const
    {
        return {block_.get(), size_};
    }

  private:
    std::unique_ptr<char[]> block_;
    std::size_t size_;
};

// Calls `use` with a reader over `bytes` that come from `source`.
template <typename Use>
void withReader(const Source& source, std::string_view bytes, Use use)
{
    switch (source.kind) {
    case Kind::memory: {
        // A copy in a heap block of exactly its size, with nothing after it,
        // so that the sanitizer build sees any read past the last byte.
        const ExactCopy copy(bytes);
        support::Input input(copy.bytes());
        use(input);
        return;
    }
    case Kind::file: {
        const testfd::TemporaryFile file(bytes);
        support::Input input(file.fd(), source.chunkSize);
        use(input);
        return;
    }
    case Kind::pipe: {
        testfd::Pipe pipe;
        // A writer of its own, so that an input larger than the pipe holds
        // is taken while it is written.
        const std::jthread writer([&pipe, bytes] {
            testfd::writeAll(pipe.writeEnd(), bytes);
            pipe.closeWriteEnd();
        });
        support::Input input(pipe.readEnd(), source.chunkSize);
        use(input);
        testfd::readAll(pipe.readEnd()); // whatever was left unread, so the writer ends
        return;
    }
    }
}

// The message of the BadInput that `read` ends with, or nothing.
template <typename Read>
std::optional<std::string> refusalOf(Read read)
{
    try {
        read();
    } catch (const support::BadInput& problem) {
        return problem.what();
    }
    return std::nullopt;
}

// The message of the InputOutputFailure that `read` ends with, or nothing.
template <typename Read>
std::optional<std::string> failureOf(Read read)
{
    try {
        read();
    } catch (const support::InputOutputFailure& problem) {
        return problem.what();
    }
    return std::nullopt;
}

struct IntegerCase {
    std::string_view token;
    std::optional<int> value;   // when the token is an integer
    std::string_view complaint; // otherwise, the message
};

const std::vector<IntegerCase> integerCases = {
    // The limits, and one past each.
    {"2147483647", INT_MAX, {}},
    {"-2147483648", INT_MIN, {}},
    {"2147483648", {}, "number 1: '2147483648' is outside the signed 32-bit range"},
    {"-2147483649", {}, "number 1: '-2147483649' is outside the signed 32-bit range"},
    {"+2147483647", INT_MAX, {}},
    {"+2147483648", {}, "number 1: '+2147483648' is outside the signed 32-bit range"},
    // Leading digits that fit must not hide the ones after them.
    {"21474836470000", {}, "number 1: '21474836470000' is outside the signed 32-bit range"},
    {"-99999999999999999999",
     {},
     "number 1: '-99999999999999999999' is outside the signed 32-bit range"},
    // Too large and malformed too: malformed is what the reader says.
    {"2147483648abc", {}, "number 1: '2147483648abc' is not an integer"},
    // Signs.
    {"0", 0, {}},
    {"+5", 5, {}},
    {"-5", -5, {}},
    {"-0", 0, {}},
    {"+0", 0, {}},
    {"+-5", {}, "number 1: '+-5' is not an integer"},
    {"-+5", {}, "number 1: '-+5' is not an integer"},
    {"++5", {}, "number 1: '++5' is not an integer"},
    {"--5", {}, "number 1: '--5' is not an integer"},
    {"+", {}, "number 1: '+' is not an integer"},
    {"-", {}, "number 1: '-' is not an integer"},
    // Leading zeros are only zeros, however many.
    {"007", 7, {}},
    {"-007", -7, {}},
    {"+007", 7, {}},
    {"000000000000000000000000000000000000000000000000001", 1, {}},
    {"-000000000000000000000000000000000000002147483648", INT_MIN, {}},
    {"000000000000000000000000000000000000002147483648",
     {},
     "number 1: '0000000000000000000000000000000000000021...' is outside the signed 32-bit "
     "range"},
    // Tokens that only begin like an integer.
    {"4.5", {}, "number 1: '4.5' is not an integer"},
    {"0x10", {}, "number 1: '0x10' is not an integer"},
    {"12abc", {}, "number 1: '12abc' is not an integer"},
    {"1e5", {}, "number 1: '1e5' is not an integer"},
    {"5-", {}, "number 1: '5-' is not an integer"},
    {"1,000", {}, "number 1: '1,000' is not an integer"},
    {"abc", {}, "number 1: 'abc' is not an integer"},
    // What the message quotes cannot break its line.
    {"1\x01"
     "2",
     {},
     "number 1: '1\\x012' is not an integer"},
};

TEST(InputInteger, EveryTokenAtAndPastTheEdgesFromEverySource)
{
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        for (const IntegerCase& item : integerCases) {
            SCOPED_TRACE(item.token);
            // Alone at the very end, and between whitespace with more after it.
            for (const std::string& bytes :
                 {std::string(item.token), " \t" + std::string(item.token) + "\n 9"}) {
                withReader(source, bytes, [&item](support::Input& input) {
                    if (item.value.has_value()) {
                        EXPECT_EQ(input.integer("number", 1), *item.value);
                    } else {
                        EXPECT_EQ(refusalOf([&input] { input.integer("number", 1); }),
                                  item.complaint);
                    }
                });
            }
        }
    }
}

TEST(InputInteger, NamesTheItemThatIsDue)
{
    support::Input counted("");
    EXPECT_EQ(refusalOf([&counted] { counted.integer("the coin count n"); }),
              "input ended before the coin count n");

    // Counts are 64-bit: the item after the largest 32-bit count is named right.
    support::Input far("");
    EXPECT_EQ(refusalOf([&far] { far.integer("coin", std::int64_t{2147483648}); }),
              "input ended before coin 2147483648");

    support::Input listed("x");
    EXPECT_EQ(refusalOf([&listed] { listed.integer("entry", 3, " of the first list"); }),
              "entry 3 of the first list: 'x' is not an integer");
}

struct EndCase {
    std::string_view bytes;
    std::vector<int> values; // the integers before the end
};

TEST(InputInteger, TheEndInEveryPosition)
{
    const std::vector<EndCase> cases = {
        {"", {}},            // before any token
        {" \n\t\r\n", {}},   // after only whitespace
        {"12", {12}},        // inside a token: the end ends the token
        {"12 ", {12}},       // right after a token
        {"1 2\n\n", {1, 2}}, // after the last of several
        {"-", {}},           // a sign is no integer even at the end (checked below)
    };
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        for (const EndCase& item : cases) {
            SCOPED_TRACE(item.bytes);
            withReader(source, item.bytes, [&item](support::Input& input) {
                std::int64_t number = 1;
                for (const int value : item.values) {
                    EXPECT_EQ(input.integer("number", number), value);
                    ++number;
                }
                const std::string expected =
                    item.bytes == "-" ? "number 1: '-' is not an integer"
                                      : "input ended before number " + std::to_string(number);
                EXPECT_EQ(refusalOf([&input, number] { input.integer("number", number); }),
                          expected);
                // Asking again after the end gives the end again, not a read.
                EXPECT_EQ(input.wordOrEmpty(), "");
            });
        }
    }
}

// The reader takes eight bytes at a time where at least eight are left: the
// digits of an integer after its sign, and the bytes of a word. Tokens of
// every length up to 20 that end with the input, after a sign or none and
// after up to 8 bytes of whitespace, so that the bytes left when a step
// would start are every number from 0 to 20, 7 and 8 among them.
TEST(InputFastPaths, TokensThatEndWhereTheInputEnds)
{
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        for (std::size_t length = 1; length <= 20; ++length) {
            for (std::size_t lead = 0; lead <= 8; ++lead) {
                const std::string space(lead, ' ');
                // 1, 12, ..., 1234567890, 12345678901, ...: from 11 digits on
                // above the range, like any larger number.
                std::string digits;
                for (std::size_t i = 0; i < length; ++i) {
                    digits += static_cast<char>('0' + (i + 1) % 10);
                }
                const std::string word(length, 'w');
                for (const std::string_view sign : {"", "-", "+"}) {
                    const std::string token = std::string(sign) + digits;
                    SCOPED_TRACE("'" + space + token + "'");
                    withReader(source, space + token, [&](support::Input& input) {
                        if (length <= 10) {
                            const std::int64_t magnitude = std::stoll(digits);
                            EXPECT_EQ(input.integer("number", 1),
                                      sign == "-" ? -magnitude : magnitude);
                        } else {
                            EXPECT_EQ(refusalOf([&input] { input.integer("number", 1); }),
                                      "number 1: '" + token +
                                          "' is outside the signed 32-bit range");
                        }
                        EXPECT_EQ(input.wordOrEmpty(), "");
                    });
                }
                SCOPED_TRACE("'" + space + word + "'");
                withReader(source, space + word, [&](support::Input& input) {
                    EXPECT_EQ(input.word("word", 1), word);
                    EXPECT_EQ(input.wordOrEmpty(), "");
                });
                withReader(source, space + word, [&](support::Input& input) {
                    EXPECT_EQ(refusalOf([&input] { input.integer("number", 1); }),
                              "number 1: '" + word + "' is not an integer");
                });
                // A token that is digits for 8 bytes or more and then not.
                withReader(source, space + digits + "x", [&](support::Input& input) {
                    EXPECT_EQ(refusalOf([&input] { input.integer("number", 1); }),
                              "number 1: '" + digits + "x' is not an integer");
                });
            }
        }
    }
}

TEST(InputWord, SplitsAtTheSixWhitespaceBytesOnly)
{
    // NUL, DEL, a Latin-1 and a UTF-8 no-break space are not whitespace.
    const std::string bytes = "\t\n\v\f\r alpha\t\nbeta\v\fgamma\rdelta a\0b\x7f"
                              " \xa0 x\xc2\xa0y"
                              "\r\n"s;
    const std::vector<std::string_view> expected = {"alpha",      "beta", "gamma",     "delta",
                                                    "a\0b\x7f"sv, "\xa0", "x\xc2\xa0y"};
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        withReader(source, bytes, [&expected](support::Input& input) {
            std::int64_t number = 1;
            for (const std::string_view word : expected) {
                EXPECT_EQ(input.word("word", number), word);
                ++number;
            }
            EXPECT_EQ(refusalOf([&input] { input.word("word", 8); }), "input ended before word 8");
            EXPECT_EQ(input.wordOrEmpty(), "");
        });
    }
}

TEST(InputWord, WordOrEmptyIsEmptyOnlyAtTheEnd)
{
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        withReader(source, "  one\n\n two  ", [](support::Input& input) {
            EXPECT_EQ(input.wordOrEmpty(), "one");
            EXPECT_EQ(input.wordOrEmpty(), "two");
            EXPECT_EQ(input.wordOrEmpty(), "");
            EXPECT_EQ(input.wordOrEmpty(), "");
        });
    }
}

TEST(InputWord, TokensLongerThanTheChunkComeWhole)
{
    const std::string first(1000, 'a');
    const std::string second = std::string(999, 'b') + "c";
    // Longer than a default chunk, so the storage has to grow under it.
    const std::string third(3 * support::Input::defaultChunkSize + 5, 'd');
    const std::string bytes = first + " " + second + "\n" + third;
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        withReader(source, bytes, [&](support::Input& input) {
            EXPECT_EQ(input.word("word", 1), first);
            EXPECT_EQ(input.word("word", 2), second);
            EXPECT_EQ(input.word("word", 3), third);
            EXPECT_EQ(input.wordOrEmpty(), "");
        });
    }
}

TEST(InputWholeWords, StretchesEndAtWordEndsAndJoinIntoTheInput)
{
    // Stretches asked for of one byte to more than the input, after a word
    // taken the usual way: each at least as long as asked where the input
    // holds that much, each followed by whitespace or the end, a word
    // longer than a chunk whole in one of them; then nothing is left.
    const std::string text = "one two  three\nfour " + std::string(300, 'x') + " five\t\tsix";
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        for (const std::size_t bytes : {1U, 2U, 3U, 4U, 5U, 7U, 64U, 1000U}) {
            withReader(source, text, [&](support::Input& input) {
                EXPECT_EQ(input.word("word", 1), "one");
                std::string joined = "one";
                for (std::string_view stretch = input.wholeWords(bytes); !stretch.empty();
                     stretch = input.wholeWords(bytes)) {
                    joined += stretch;
                    if (joined.size() < text.size()) {
                        EXPECT_GE(stretch.size(), bytes) << joined;
                        EXPECT_TRUE(support::isSpace(text[joined.size()])) << joined;
                    }
                }
                EXPECT_EQ(joined, text) << bytes;
                EXPECT_EQ(input.wordOrEmpty(), "");
            });
        }
    }
}

TEST(InputRestOfLine, LineEndsCarriageReturnsAndTheLastLine)
{
    const std::string_view bytes = "3 Latin\r\n"
                                   "second\rstill second\n"
                                   "\n"
                                   "\r\n"
                                   "two CRs\r\r\n"
                                   "last, with no line feed";
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        withReader(source, bytes, [](support::Input& input) {
            EXPECT_EQ(input.integer("count"), 3);
            EXPECT_EQ(input.restOfLine(), " Latin");               // CR LF ends like LF
            EXPECT_EQ(input.restOfLine(), "second\rstill second"); // a lone CR is kept
            EXPECT_EQ(input.restOfLine(), "");                     // an empty line
            EXPECT_EQ(input.restOfLine(), "");                     // an empty CR LF line
            EXPECT_EQ(input.restOfLine(), "two CRs\r");            // only the CR before LF goes
            EXPECT_EQ(input.restOfLine(), "last, with no line feed");
            EXPECT_EQ(input.restOfLine(), ""); // the end, however often asked
            EXPECT_EQ(input.restOfLine(), "");
        });
    }
}

TEST(InputRestOfLine, MixesWithWordsAndSpansChunks)
{
    const std::string longLine(10000, 'x');
    const std::string bytes = "  words after\nnext " + longLine + "\r\nend\r";
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        withReader(source, bytes, [&longLine](support::Input& input) {
            EXPECT_EQ(input.restOfLine(), "  words after");
            EXPECT_EQ(input.word("word"), "next");
            EXPECT_EQ(input.restOfLine(), " " + longLine);
            // A CR at the very end has no line feed after it, so it stays.
            EXPECT_EQ(input.restOfLine(), "end\r");
            EXPECT_EQ(input.wordOrEmpty(), "");
        });
    }
}

// Lines of every length from 0 to 40, on each side of the 16 bytes that
// are tested at once before memchr takes over, each of bytes near a line
// feed (0x0B, 0x8A, 0x09, 0x01), with LF and CR LF ends and with no line
// feed after the last, against a plain split.
TEST(InputRestOfLine, LinesOfEveryLengthAroundTheFirstSixteenBytes)
{
    constexpr std::string_view nearFeeds = "\x0b\x8a\x0bx\x01\x09";
    std::vector<std::string> lines;
    for (std::size_t length = 0; length <= 40; ++length) {
        std::string line;
        for (std::size_t at = 0; at < length; ++at) {
            line += nearFeeds[(at + length) % nearFeeds.size()];
        }
        lines.push_back(line);
    }
    for (const std::string_view end : {"\n"sv, "\r\n"sv}) {
        std::string bytes;
        for (const std::string& line : lines) {
            bytes += line;
            bytes += end;
        }
        bytes += lines.back(); // the last line has no line feed
        for (const Source& source : sources) {
            SCOPED_TRACE(source.name);
            withReader(source, bytes, [&](support::Input& input) {
                for (const std::string& line : lines) {
                    ASSERT_EQ(input.restOfLine(), line) << line.size();
                }
                EXPECT_EQ(input.restOfLine(), lines.back());
                EXPECT_EQ(input.restOfLine(), "");
            });
        }
    }
}

TEST(InputRestOfLine, EmptyInputInMemoryWithNoBytesAtAll)
{
    support::Input input(std::string_view{});
    EXPECT_EQ(input.restOfLine(), "");
    EXPECT_EQ(input.wordOrEmpty(), "");
}

TEST(InputPipe, AWriterThatFeedsOneByteAtATime)
{
    const std::string_view bytes = "12 34 5678 word\r\nline two";
    for (const std::size_t chunkSize : {std::size_t{4}, support::Input::defaultChunkSize}) {
        SCOPED_TRACE(chunkSize);
        testfd::Pipe pipe;
        const std::jthread writer([&pipe, bytes] {
            for (const char c : bytes) {
                std::this_thread::sleep_for(1ms);
                testfd::writeAll(pipe.writeEnd(), std::string_view(&c, 1));
            }
            pipe.closeWriteEnd();
        });
        support::Input input(pipe.readEnd(), chunkSize);
        EXPECT_EQ(input.integer("number", 1), 12);
        EXPECT_EQ(input.integer("number", 2), 34);
        EXPECT_EQ(input.integer("number", 3), 5678);
        EXPECT_EQ(input.word("word"), "word");
        EXPECT_EQ(input.restOfLine(), "");
        EXPECT_EQ(input.restOfLine(), "line two");
        EXPECT_EQ(input.wordOrEmpty(), "");
    }
}

// Starts `read` on its own thread and says whether it returned within
// `patience`; then closes the pipe's write end, so that a reader still
// waiting ends.
template <typename Read>
bool returnsWhileThePipeStaysOpen(testfd::Pipe& pipe, Read read,
                                  std::chrono::milliseconds patience = 5s)
{
    auto reading = std::async(std::launch::async, read);
    const bool returned = reading.wait_for(patience) == std::future_status::ready;
    pipe.closeWriteEnd();
    reading.get();
    return returned;
}

TEST(InputReadsAsNeeded, EachReadReturnsBeforeTheInputEnds)
{
    testfd::Pipe pipe;
    ASSERT_TRUE(testfd::writeAll(pipe.writeEnd(), "7 abc\nthe line\nmore to come"));
    support::Input input(pipe.readEnd());
    int value = 0;
    EXPECT_TRUE(returnsWhileThePipeStaysOpen(
        pipe, [&] { value = input.integer("number"); }, 5s))
        << "the reader waited for more input than the first token";
    EXPECT_EQ(value, 7);
}

TEST(InputReadsAsNeeded, WordAndLineReturnBeforeTheInputEnds)
{
    testfd::Pipe pipe;
    ASSERT_TRUE(testfd::writeAll(pipe.writeEnd(), "abc\nthe line\nmore to come"));
    support::Input input(pipe.readEnd(), 2);
    std::string word;
    std::string line;
    std::string next;
    EXPECT_TRUE(returnsWhileThePipeStaysOpen(pipe, [&] {
        word = input.word("word");
        next = input.restOfLine();
        line = input.restOfLine();
    }));
    EXPECT_EQ(word, "abc");
    EXPECT_EQ(next, "");
    EXPECT_EQ(line, "the line");
}

TEST(InputReadsAsNeeded, ATokenIsNotTakenBeforeItsEndIsSeen)
{
    // "7" may yet become "75": the reader must wait for what follows.
    testfd::Pipe pipe;
    ASSERT_TRUE(testfd::writeAll(pipe.writeEnd(), "7"));
    support::Input input(pipe.readEnd());
    auto reading = std::async(std::launch::async, [&input] { return input.integer("number"); });
    EXPECT_EQ(reading.wait_for(100ms), std::future_status::timeout);
    ASSERT_TRUE(testfd::writeAll(pipe.writeEnd(), "5\n"));
    EXPECT_EQ(reading.wait_for(5s), std::future_status::ready);
    pipe.closeWriteEnd();
    EXPECT_EQ(reading.get(), 75);
}

void ignoreSignal(int /*signal*/)
{
}

TEST(InputReadFailure, AnInterruptedReadIsRetried)
{
    // Without SA_RESTART the blocked read fails with EINTR, which is no end
    // and no failure.
    struct sigaction handler = {};
    handler.sa_handler = ignoreSignal;
    struct sigaction previous = {};
    ASSERT_EQ(::sigaction(SIGUSR1, &handler, &previous), 0);

    testfd::Pipe pipe;
    const pthread_t reader = ::pthread_self();
    const std::jthread writer([&pipe, reader] {
        std::this_thread::sleep_for(100ms);
        ::pthread_kill(reader, SIGUSR1);
        std::this_thread::sleep_for(50ms);
        testfd::writeAll(pipe.writeEnd(), "42 ");
        pipe.closeWriteEnd();
    });
    support::Input input(pipe.readEnd());
    EXPECT_EQ(failureOf([&input] { EXPECT_EQ(input.integer("number"), 42); }), std::nullopt);
    ::sigaction(SIGUSR1, &previous, nullptr);
}

TEST(InputReadFailure, IsAFailureAndNeverTheEnd)
{
    struct Failing {
        std::string_view name;
        int fd;
        std::string_view message;
    };
    const int directory = ::open("/tmp", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(directory, 0);
    const std::vector<Failing> descriptors = {
        {"a directory", directory, "cannot read standard input: Is a directory"},
        {"a closed descriptor", testfd::closedDescriptor(),
         "cannot read standard input: Bad file descriptor"},
        {"an invalid descriptor number", 1 << 20,
         "cannot read standard input: Bad file descriptor"},
    };
    for (const Failing& failing : descriptors) {
        SCOPED_TRACE(failing.name);
        for (const std::size_t chunkSize : {std::size_t{1}, support::Input::defaultChunkSize}) {
            support::Input forInteger(failing.fd, chunkSize);
            EXPECT_EQ(failureOf([&] { forInteger.integer("number"); }), failing.message);
            support::Input forWord(failing.fd, chunkSize);
            EXPECT_EQ(failureOf([&] { forWord.word("word"); }), failing.message);
            support::Input forMaybeWord(failing.fd, chunkSize);
            EXPECT_EQ(failureOf([&] { forMaybeWord.wordOrEmpty(); }), failing.message);
            support::Input forLine(failing.fd, chunkSize);
            EXPECT_EQ(failureOf([&] { forLine.restOfLine(); }), failing.message);
        }
    }
    ::close(directory);
}

} // namespace

// What is left to read is known in memory and for a regular file, wherever
// the reader stands in it, and unknown for a pipe, whose writer may go on.
TEST(InputBytesLeft, KnownForMemoryAndFilesOnly)
{
    support::Input memory("12 ab\n");
    EXPECT_EQ(memory.bytesLeftAtMost(), 6U);
    EXPECT_EQ(memory.integer("n"), 12);
    EXPECT_EQ(memory.bytesLeftAtMost(), 4U);

    const std::string contents = "3 " + std::string(100000, 'x') + " tail";
    testfd::TemporaryFile file(contents);
    support::Input fromFile(file.fd(), 4096);
    EXPECT_EQ(fromFile.bytesLeftAtMost(), contents.size());
    EXPECT_EQ(fromFile.integer("n"), 3);
    EXPECT_EQ(fromFile.bytesLeftAtMost(), contents.size() - 1); // read ahead, not taken
    EXPECT_EQ(fromFile.word("w").size(), 100000U);
    EXPECT_EQ(fromFile.bytesLeftAtMost(), 5U);
    EXPECT_EQ(fromFile.word("w"), "tail");
    EXPECT_EQ(fromFile.bytesLeftAtMost(), 0U);

    testfd::Pipe pipe;
    ASSERT_TRUE(testfd::writeAll(pipe.writeEnd(), "1 2 3"));
    support::Input fromPipe(pipe.readEnd());
    EXPECT_EQ(fromPipe.bytesLeftAtMost(), std::nullopt);
}

// Where the reader stands at or past the end of a regular file (a file
// opened at an offset beyond its end), nothing is left.
TEST(InputBytesLeft, AtAndPastTheEndOfAFile)
{
    const testfd::TemporaryFile file("12345");
    struct Case {
        off_t offset;
        std::optional<std::size_t> left;
    };
    const std::vector<Case> cases = {{4, 1U}, {5, 0U}, {6, std::nullopt}, {1000, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        ASSERT_EQ(::lseek(file.fd(), c.offset, SEEK_SET), c.offset);
        const support::Input input(file.fd());
        EXPECT_EQ(input.bytesLeftAtMost(), c.left);
    }
}

// A count below its least value is refused with both numbers; the least
// value itself is taken.
TEST(InputCount, TakesTheLeastValueAndRefusesOneBelowIt)
{
    struct Case {
        std::string_view token;
        int minimum;
        std::optional<std::string_view> refusal;
    };
    const std::vector<Case> cases = {
        {"1", 1, std::nullopt},
        {"0", 1, "the count n must be 1 or more, not 0"},
        {"0", 0, std::nullopt},
        {"-1", 0, "the count n must be 0 or more, not -1"},
        {"-2147483648", 0, "the count n must be 0 or more, not -2147483648"},
        {"2147483647", 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        support::Input input(c.token);
        if (c.refusal) {
            EXPECT_EQ(refusalOf([&] { input.count("the count n", c.minimum); }), *c.refusal);
        } else {
            EXPECT_EQ(std::to_string(input.count("the count n", c.minimum)), c.token);
        }
    }
}

// ---------------------------------------------------------------- words 64 bytes at a time

namespace {

// The words of `bytes` as a loop over its bytes finds them.
std::vector<std::string> wordsOf(std::string_view bytes)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : bytes) {
        if (support::isSpace(c)) {
            if (!word.empty()) {
                words.push_back(word);
                word.clear();
            }
        } else {
            word += c;
        }
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

// The whitespace mask of both kinds of lanes, the portable one and the one
// the reader takes here, for every byte value at every place of the 64: the
// table decides, and a byte of each value with its top bit set or not must
// not borrow a neighbour's answer.
template <class Lanes>
void expectSpacesMatchTheTable()
{
    for (std::size_t place = 0; place < 64; ++place) {
        for (int value = 0; value < 256; ++value) {
            std::string bytes(64, 'a');
            bytes[place] = static_cast<char>(value);
            // Neighbours that are whitespace and just outside its range.
            if (place > 0) {
                bytes[place - 1] = value % 2 == 0 ? '\x08' : ' ';
            }
            if (place < 63) {
                bytes[place + 1] = value % 2 == 0 ? '\x0e' : '\r';
            }
            std::uint64_t expected = 0;
            for (std::size_t i = 0; i < 64; ++i) {
                if (support::isSpace(bytes[i])) {
                    expected |= std::uint64_t{1} << i;
                }
            }
            const ExactCopy copy(bytes);
            ASSERT_EQ(Lanes::spaces(copy.bytes().data()), expected)
                << "byte " << value << " at " << place;
        }
    }
}

} // namespace

TEST(InputBlocks, PortableSpacesMatchTheTable)
{
    expectSpacesMatchTheTable<support::detail::SwarLanes>();
}

TEST(InputBlocks, FastSpacesMatchTheTable)
{
    expectSpacesMatchTheTable<support::detail::FastLanes>();
}

// Word marks of a block: a word is marked only when the whitespace after
// it is within the 64 bytes; a word at the first byte is marked.
TEST(InputBlocks, MarksOnlyWholeWords)
{
    struct Case {
        std::string_view name;
        std::string bytes;                      // 64 of them
        std::vector<std::pair<int, int>> words; // first byte and the whitespace after
    };
    const std::vector<Case> cases = {
        {"all whitespace", std::string(64, ' '), {}},
        {"one word of all 64", std::string(64, 'w'), {}},
        {"a word from the first byte", "ab" + std::string(62, ' '), {{0, 2}}},
        {"the last word ends at byte 62", std::string(60, ' ') + "abc ", {{60, 63}}},
        {"the last word runs to byte 63", " ab " + std::string(59, ' ') + "z", {{1, 3}}},
        {"the last word is byte 63 alone", std::string(62, ' ') + " z", {}},
        {"one-byte words everywhere",
         [] {
             std::string b;
             for (int i = 0; i < 32; ++i) {
                 b += "x\t";
             }
             return b;
         }(),
         [] {
             std::vector<std::pair<int, int>> w;
             for (int i = 0; i < 64; i += 2) {
                 w.emplace_back(i, i + 1);
             }
             return w;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.bytes.size(), 64U);
        std::uint64_t spaces = 0;
        for (std::size_t i = 0; i < 64; ++i) {
            if (support::isSpace(c.bytes[i])) {
                spaces |= std::uint64_t{1} << i;
            }
        }
        support::detail::WordMarks marks = support::detail::wordMarks(spaces);
        std::vector<std::pair<int, int>> found;
        while (marks.starts != 0) {
            ASSERT_NE(marks.ends, 0U);
            found.emplace_back(std::countr_zero(marks.starts), std::countr_zero(marks.ends));
            marks.starts &= marks.starts - 1;
            marks.ends &= marks.ends - 1;
        }
        EXPECT_EQ(marks.ends, 0U);
        EXPECT_EQ(found, c.words);
    }
}

// Words of every length from 1 to 70 after runs of 1 to 3 whitespace bytes
// of every kind, so that words and runs start and end at every place of a
// block and across blocks and reads; control bytes and bytes with the top
// bit set inside words; the last word at the very end, with whitespace
// after it or none.
TEST(InputBlocks, WordsAtEveryPlaceOfABlock)
{
    constexpr std::string_view spaces = " \t\n\v\f\r";
    std::string bytes;
    std::size_t kind = 0;
    for (std::size_t length = 1; length <= 70; ++length) {
        for (std::size_t run = 1; run <= 3; ++run) {
            for (std::size_t i = 0; i < run; ++i) {
                bytes += spaces[kind++ % spaces.size()];
            }
            std::string word(length, static_cast<char>('a' + length % 26));
            word[length / 2] = length % 3 == 0 ? '\x01' : (length % 3 == 1 ? '\x7f' : '\xa0');
            bytes += word;
        }
    }
    const std::vector<std::string> expected = wordsOf(bytes);
    for (const std::string_view tail : {""sv, " "sv, "\r\n"sv}) {
        SCOPED_TRACE("ends with '" + std::string(tail) + "'");
        const std::string all = bytes + std::string(tail);
        for (const Source& source : sources) {
            SCOPED_TRACE(source.name);
            withReader(source, all, [&](support::Input& input) {
                for (const std::string& word : expected) {
                    ASSERT_EQ(input.wordOrEmpty(), word);
                }
                EXPECT_EQ(input.wordOrEmpty(), "");
            });
        }
    }
}

// Integers and the rest of a line taken between words, where the words
// after them were already marked: each takes its own bytes, and the words
// go on from there.
TEST(InputBlocks, OtherReadsBetweenMarkedWords)
{
    const std::string line(40, 'l');
    const std::string bytes = "a b 12 c\n  rest of " + line +
                              "\nd -7 e f g h i j k l m n o p q r s t u v w x y z " +
                              "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 word";
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        withReader(source, bytes, [&](support::Input& input) {
            EXPECT_EQ(input.word("w"), "a");
            EXPECT_EQ(input.word("w"), "b");
            EXPECT_EQ(input.integer("n"), 12);
            EXPECT_EQ(input.word("w"), "c");
            EXPECT_EQ(input.restOfLine(), "");
            EXPECT_EQ(input.restOfLine(), "  rest of " + line);
            EXPECT_EQ(input.word("w"), "d");
            EXPECT_EQ(input.integer("n"), -7);
            for (char letter = 'e'; letter <= 'z'; ++letter) {
                EXPECT_EQ(input.word("w"), std::string(1, letter));
            }
            for (int number = 1; number <= 20; ++number) {
                if (number % 2 == 0) {
                    EXPECT_EQ(input.integer("n"), number);
                } else {
                    EXPECT_EQ(input.word("w"), std::to_string(number));
                }
            }
            EXPECT_EQ(input.word("w"), "word");
            EXPECT_EQ(input.wordOrEmpty(), "");
        });
    }
}

namespace {

// `head`, then `unit` repeated until there are at least `bytes`.
std::string repeated(std::string_view head, std::string_view unit, std::size_t bytes)
{
    std::string text(head);
    while (text.size() < bytes) {
        text += unit;
    }
    return text;
}

// A writer that sends `head`, then `unit` over and over, up to `total`
// bytes in all, then closes the pipe; done() tells whether it got there.
class EndlessWriter {
  public:
    EndlessWriter(std::string_view head, std::string_view unit, std::size_t total)
        : writer_([this, first = repeated(head, unit, blockBytes),
                   block = repeated("", unit, blockBytes), total] {
              bool open = testfd::writeAll(pipe_.writeEnd(), first);
              for (std::size_t sent = first.size(); open && sent < total; sent += block.size()) {
                  open = testfd::writeAll(pipe_.writeEnd(), block);
              }
              done_ = true;
              pipe_.closeWriteEnd();
          })
    {
    }
    EndlessWriter(const EndlessWriter&) = delete;
    EndlessWriter& operator=(const EndlessWriter&) = delete;
    ~EndlessWriter()
    {
        testfd::readAll(pipe_.readEnd()); // the rest, so that the writer ends
    }

    [[nodiscard]] int readEnd() const
    {
        return pipe_.readEnd();
    }
    [[nodiscard]] bool done() const
    {
        return done_;
    }

  private:
    static constexpr std::size_t blockBytes = std::size_t{1} << 16;
    testfd::Pipe pipe_;
    std::atomic<bool> done_ = false;
    std::jthread writer_; // last: it starts once the pipe is made
};

} // namespace

// A token due as an integer that goes on and on is refused as soon as it
// can no longer be one, long before its end: at a byte that is no digit,
// or at its eleventh significant digit (leading zeros not counted). The
// message shows its first bytes, and says what they show.
TEST(InputInteger, AnEndlessTokenIsRefusedBeforeItsEnd)
{
    struct Endless {
        std::string_view head;
        std::string_view unit;
        std::string_view complaint;
    };
    const std::vector<Endless> cases = {
        {"", "\0"sv, " is not an integer"},
        {"", "1", " is outside the signed 32-bit range"},
        {"-", "9", " is outside the signed 32-bit range"},
        {"+000", "12345", " is outside the signed 32-bit range"},
        {"000000000000000000000000000000000000000000000000000", "7",
         " is outside the signed 32-bit range"},
        {"12", "x", " is not an integer"},
        {"  \n+", "-", " is not an integer"},
        // Too many digits, and then within the bytes shown no digit.
        {"123456789012", "x", " is not an integer"},
    };
    for (const Endless& item : cases) {
        std::string_view head = item.head;
        while (!head.empty() && support::isSpace(head.front())) {
            head.remove_prefix(1);
        }
        const std::string expected = "number 1: " + support::quoted(repeated(head, item.unit, 41)) +
                                     std::string(item.complaint);
        SCOPED_TRACE(expected);
        for (const std::size_t chunkSize : {std::size_t{3}, support::Input::defaultChunkSize}) {
            const EndlessWriter writer(item.head, item.unit, std::size_t{1} << 24);
            support::Input input(writer.readEnd(), chunkSize);
            EXPECT_EQ(refusalOf([&input] { input.integer("number", 1); }), expected);
            EXPECT_FALSE(writer.done()) << "the whole token was read";
        }
    }
}

// Leading zeros are passed over however many there are, past the chunks
// read: the token is what its significant digits say, and a message about
// it still shows its first bytes.
TEST(InputInteger, LeadingZerosLongerThanTheChunks)
{
    const std::string zeros(3 * support::Input::defaultChunkSize + 7, '0');
    const std::string shownZeros = "'" + std::string(40, '0') + "...'";
    struct LongCase {
        std::string token;
        std::optional<int> value;
        std::string complaint;
    };
    const std::vector<LongCase> cases = {
        {zeros, 0, {}},
        {zeros + "42", 42, {}},
        {"-" + zeros + "2147483648", INT_MIN, {}},
        {"+" + zeros + "2147483647", INT_MAX, {}},
        {zeros + "2147483648",
         {},
         "number 1: " + shownZeros + " is outside the signed 32-bit range"},
        {zeros + "12345678901",
         {},
         "number 1: " + shownZeros + " is outside the signed 32-bit range"},
        {zeros + "1x", {}, "number 1: " + shownZeros + " is not an integer"},
    };
    for (const Source& source : sources) {
        if (source.chunkSize == 1) {
            continue; // a read per byte: the 3-byte chunks cross as many edges
        }
        SCOPED_TRACE(source.name);
        for (const LongCase& item : cases) {
            SCOPED_TRACE(item.token.substr(item.token.size() - 12));
            withReader(source, item.token + " 9", [&item](support::Input& input) {
                if (item.value.has_value()) {
                    EXPECT_EQ(input.integer("number", 1), *item.value);
                    EXPECT_EQ(input.integer("number", 2), 9);
                } else {
                    EXPECT_EQ(refusalOf([&input] { input.integer("number", 1); }), item.complaint);
                }
            });
        }
    }
}

// The offset of `fd`, where the next read() would start.
off_t offsetOf(int fd)
{
    return ::lseek(fd, 0, SEEK_CUR);
}

// After the last item taken, a file is left just past it, whatever was
// read ahead: past a token (not the whitespace after it), past a line's
// line feed, past the words of a stretch used; the reader then reads no
// more. Each way of taking bytes, and each path through the reader.
TEST(InputLeaveUnread, AFileIsLeftJustPastTheLastItemTaken)
{
    const std::string words = [] {
        std::string text;
        for (int i = 0; i < 200; ++i) {
            text += 'w';
            text += std::to_string(i);
            text += i % 7 == 0 ? "\t " : " ";
        }
        return text;
    }();
    struct Case {
        std::string_view name;
        std::string bytes;
        std::function<void(support::Input&)> take;
        std::size_t offset; // where the file is left
    };
    const std::vector<Case> cases = {
        {"an integer", "  42  rest", [](support::Input& in) { in.integer("n"); }, 4},
        {"an integer at the end", "42", [](support::Input& in) { in.integer("n"); }, 2},
        {"an integer after long zeros", std::string(300, '0') + "5 rest",
         [](support::Input& in) { in.integer("n"); }, 301},
        {"a word", "alpha beta", [](support::Input& in) { in.word("w"); }, 5},
        {"words marked in blocks", words,
         [](support::Input& in) {
             for (int i = 0; i < 100; ++i) {
                 in.word("w");
             }
         },
         words.find("w99") + 3},
        {"the rest of a line", "7 Spanish\nrest",
         [](support::Input& in) {
             in.integer("n");
             in.restOfLine();
         },
         10},
        {"a line that ends CR LF", "7 Spanish\r\nrest",
         [](support::Input& in) {
             in.integer("n");
             in.restOfLine();
         },
         11},
        {"a stretch, all used", "one two three four", [](support::Input& in) { in.wholeWords(5); },
         7},
        {"a stretch, its end put back", "one two three four",
         [](support::Input& in) {
             const std::string_view stretch = in.wholeWords(9);
             ASSERT_EQ(stretch, "one two three");
             in.putBack(stretch.substr(7));
             EXPECT_EQ(in.word("w"), "three"); // read again
         },
         13},
        {"a stretch put back whole", "one two three four",
         [](support::Input& in) { in.putBack(in.wholeWords(9)); }, 0},
        {"the end of input", "only  ",
         [](support::Input& in) {
             in.word("w");
             EXPECT_EQ(in.wordOrEmpty(), "");
         },
         6},
        {"nothing taken", "12 34", [](support::Input& /*in*/) {}, 0},
    };
    for (const Source& source : sources) {
        if (source.kind != Kind::file) {
            continue;
        }
        SCOPED_TRACE(source.name);
        for (const Case& item : cases) {
            SCOPED_TRACE(item.name);
            const testfd::TemporaryFile file(item.bytes);
            support::Input input(file.fd(), source.chunkSize);
            item.take(input);
            input.leaveUnread();
            EXPECT_EQ(offsetOf(file.fd()), off_t(item.offset));
            EXPECT_EQ(input.wordOrEmpty(), "");
            EXPECT_EQ(offsetOf(file.fd()), off_t(item.offset)) << "read after leaveUnread";
        }
    }
}

// From a pipe, or bytes in memory, there is nothing to give back, and no
// failure either.
TEST(InputLeaveUnread, NothingToDoForAPipeOrMemory)
{
    testfd::Pipe pipe;
    ASSERT_TRUE(testfd::writeAll(pipe.writeEnd(), "1 2 3"));
    pipe.closeWriteEnd();
    support::Input fromPipe(pipe.readEnd());
    EXPECT_EQ(fromPipe.integer("n"), 1);
    EXPECT_EQ(failureOf([&fromPipe] { fromPipe.leaveUnread(); }), std::nullopt);
    EXPECT_EQ(fromPipe.wordOrEmpty(), "");

    support::Input memory("1 2 3");
    EXPECT_EQ(memory.integer("n"), 1);
    memory.leaveUnread();
    EXPECT_EQ(memory.wordOrEmpty(), "");
}

// Only the end of the stretch just returned can go back.
TEST(InputLeaveUnread, PutBackTakesOnlyTheEndOfTheLastStretch)
{
    support::Input input("one two three four");
    const std::string_view stretch = input.wholeWords(5);
    EXPECT_THROW(input.putBack(stretch.substr(0, 3)), std::logic_error);
    input.putBack(stretch.substr(3));
    EXPECT_EQ(input.word("w"), "two");
}

// Stretches of the size a program reads on threads, from standard input
// itself as a large regular file: each holds whole words, together they
// are the file, and the file is left just past the last word used.
TEST(InputWholeWords, LargeStretchesFromStandardInputItself)
{
    std::string text;
    for (int i = 0; text.size() < (std::size_t{5} << 20); ++i) {
        text += "word" + std::to_string(i) + (i % 3 == 0 ? "\n" : " ");
    }
    const testfd::TemporaryFile file(text);
    const testfd::Redirect toIn(STDIN_FILENO, file.fd());
    constexpr std::size_t stretchBytes = std::size_t{2} << 20;
    support::Input input(STDIN_FILENO);
    EXPECT_EQ(input.bytesLeftAtMost(), text.size());
    std::string joined;
    std::string_view last;
    for (std::string_view stretch = input.wholeWords(stretchBytes); !stretch.empty();
         stretch = input.wholeWords(stretchBytes)) {
        // Read ahead by a chunk at most: the room is made for the stretch
        // at once, not by doublings that each read as much again.
        EXPECT_LE(offsetOf(STDIN_FILENO),
                  off_t(joined.size() + stretch.size() + support::Input::defaultChunkSize));
        joined += stretch;
        last = stretch;
        if (joined.size() < text.size()) {
            EXPECT_GE(stretch.size(), stretchBytes);
            ASSERT_TRUE(support::isSpace(text[joined.size()])) << joined.size();
        }
    }
    EXPECT_TRUE(joined == text) << joined.size() << " of " << text.size();
    // The last stretch used only up to the word before its last.
    const std::size_t cut = last.find_last_of(" \n", last.size() - 2);
    ASSERT_NE(cut, std::string_view::npos);
    input.putBack(last.substr(cut));
    input.leaveUnread();
    EXPECT_EQ(offsetOf(STDIN_FILENO), off_t(text.size() - (last.size() - cut)));
}
