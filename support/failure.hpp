// The two ways a run can go wrong, as exceptions that the runner turns into
// one line on standard error and exit status 1, and the quoting that puts a
// piece of the input into such a line safely.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace support {

// The input is not one the program accepts. Nothing is written to standard
// output: the programs write only after they have read all they need.
class BadInput : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Standard input could not be read or standard output could not be written.
// The message is complete ("cannot read standard input: Is a directory").
class InputOutputFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Ends the run with `message` as bad input: the programs call this for the
// rules that the reader cannot know, such as a count that must be positive.
[[noreturn]] inline void refuse(const std::string& message)
{
    throw BadInput(message);
}

// How many bytes of a piece of the input a message shows at most.
inline constexpr std::size_t quotedBytes = 40;

// `text` between single quotes, fit to stand in a one-line message: control
// bytes, the quote and the backslash are escaped, so that no input can break
// the line or forge a second one, and past `limit` bytes the text is cut
// (at the start of a character, not inside one) and marked with "...".
inline std::string quoted(std::string_view text, std::size_t limit = quotedBytes)
{
    bool cut = false;
    if (text.size() > limit) {
        std::size_t end = limit;
        // Back up over UTF-8 continuation bytes (10xxxxxx) to a character
        // start: three at most, as no character has more, so that bytes
        // that are not UTF-8 at all are still shown up to about the limit.
        while (end > 0 && limit - end < 3 &&
               (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U) {
            --end;
        }
        text = text.substr(0, end);
        cut = true;
    }
    constexpr std::string_view hexDigits = "0123456789abcdef";
    std::string out = "'";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\'' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20U || byte == 0x7FU) {
            out += "\\x";
            out += hexDigits[byte >> 4U];
            out += hexDigits[byte & 0x0FU];
        } else {
            out += c;
        }
    }
    out += cut ? "...'" : "'";
    return out;
}

} // namespace support
