// What the C++ peers share: standard input read whole into one string, the
// words of it as views into that string, and the output written in one go.
// A careful C++ user's way, with nothing clever: the peers stand for what
// the standard library and Boost give without tricks.
#pragma once

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace peer {

inline std::string readAll()
{
    std::string text;
    std::vector<char> block(std::size_t{1} << 20U);
    for (std::size_t got = 0; (got = std::fread(block.data(), 1, block.size(), stdin)) > 0;) {
        text.append(block.data(), got);
    }
    return text;
}

inline bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The whitespace-separated words of a text, one after another.
class Words {
  public:
    explicit Words(std::string_view text) : rest_(text)
    {
    }

    // The next word, or an empty view at the end.
    std::string_view next()
    {
        std::size_t start = 0;
        while (start < rest_.size() && isSpace(rest_[start])) {
            ++start;
        }
        std::size_t end = start;
        while (end < rest_.size() && !isSpace(rest_[end])) {
            ++end;
        }
        const std::string_view word = rest_.substr(start, end - start);
        rest_.remove_prefix(end);
        return word;
    }

    long number()
    {
        const std::string_view word = next();
        long value = 0;
        std::from_chars(word.data(), word.data() + word.size(), value);
        return value;
    }

    // What is left after the last word taken.
    [[nodiscard]] std::string_view rest() const
    {
        return rest_;
    }

    void skip(std::size_t count)
    {
        rest_.remove_prefix(count);
    }

  private:
    std::string_view rest_;
};

// Standard output gets all of `out`, or the peer fails.
inline void write(std::string_view out)
{
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size()) {
        std::perror("write");
        std::exit(1);
    }
}

// A count, a line break, then each word and a line break, on standard output.
inline void writeCounted(const std::vector<std::string_view>& words)
{
    std::string out = std::to_string(words.size()) + '\n';
    std::size_t size = out.size();
    for (const std::string_view word : words) {
        size += word.size() + 1;
    }
    out.reserve(size);
    for (const std::string_view word : words) {
        out += word;
        out += '\n';
    }
    write(out);
}

} // namespace peer
