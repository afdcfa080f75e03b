// What a learner is shown when an output differs: the bytes made visible
// (a line break as ⏎, a missing final one said in words, a tab as \t, a
// byte that is not UTF-8 as \xNN), the expected output and theirs side by
// side, and, where a simple look can tell, the rule that the difference
// breaks.
//
//     expected    your output
//     ⏎           ⏎
//     y⏎        ≠ z⏎
//     z⏎        ≠ y⏎
//     x⏎          x⏎
//
// The rules are guessed from the two outputs alone, by a few generic
// detectors tried in turn (the final line break, a leading empty line, the
// first line's number, the same lines in another order, lines missing or
// too many, spaces at line ends); a few programs add a note of their own.
// Where none fits, none is named: a wrong guess would mislead.
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace check {

// The length of the UTF-8 character that starts `text`, or 0 where it is
// not one (a stray byte, a sequence cut short, a control byte).
inline std::size_t utf8Length(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    if (lead >= 0x20U && lead < 0x7FU) {
        return 1;
    }
    if ((lead & 0xE0U) == 0xC0U && lead >= 0xC2U) {
        length = 2;
    } else if ((lead & 0xF0U) == 0xE0U) {
        length = 3;
    } else if ((lead & 0xF8U) == 0xF0U && lead <= 0xF4U) {
        length = 4;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0U) != 0x80U) {
            return 0;
        }
    }
    return length;
}

// One line's bytes, its line break left out, as they are to be shown.
inline std::string visible(std::string_view line)
{
    constexpr std::string_view hexDigits = "0123456789abcdef";
    std::string shown;
    while (!line.empty()) {
        const char c = line[0];
        const std::size_t length = utf8Length(line);
        if (c == '\\') {
            shown += "\\\\";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (length > 0) {
            shown += line.substr(0, length);
            line.remove_prefix(length);
            continue;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            shown += "\\x";
            shown += hexDigits[byte >> 4U];
            shown += hexDigits[byte & 0xFU];
        }
        line.remove_prefix(1);
    }
    return shown;
}

// The columns a shown text takes: one for each character.
inline std::size_t columns(std::string_view shown)
{
    return static_cast<std::size_t>(std::count_if(shown.begin(), shown.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
    }));
}

// A text's lines, each with its line break; the last one may have none.
inline std::vector<std::string_view> linesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

// One line as shown: its bytes, then ⏎ where it has a line break.
inline std::string shownLine(std::string_view line)
{
    const bool broken = !line.empty() && line.back() == '\n';
    std::string shown = visible(broken ? line.substr(0, line.size() - 1) : line);
    if (broken) {
        shown += "⏎";
    }
    return shown;
}

constexpr std::string_view noFinalBreak = "(no line break at the end)";

// A text shown line by line, each line indented; at most `most` lines.
inline std::string shownText(std::string_view text, std::string_view indent, std::size_t most)
{
    const std::vector<std::string_view> lines = linesOf(text);
    if (lines.empty()) {
        return std::string(indent) + "(nothing)\n";
    }
    std::string shown;
    for (std::size_t i = 0; i < lines.size() && i < most; ++i) {
        shown += indent;
        shown += shownLine(lines[i]);
        shown += '\n';
    }
    if (lines.size() > most) {
        shown += indent;
        shown += "... (" + std::to_string(lines.size() - most) + " more lines)\n";
    } else if (text.back() != '\n') {
        shown += indent;
        shown += noFinalBreak;
        shown += '\n';
    }
    return shown;
}

// The expected output and the one got, side by side where their lines are
// short enough, one above the other where they are not; from a few lines
// before the first that differs, and at most `most` lines.
inline std::string sideBySide(std::string_view expected, std::string_view got, std::size_t most)
{
    const std::vector<std::string_view> left = linesOf(expected);
    const std::vector<std::string_view> right = linesOf(got);
    std::size_t first = 0;
    while (first < left.size() && first < right.size() && left[first] == right[first]) {
        ++first;
    }
    constexpr std::size_t before = 3;
    const std::size_t from = first > before ? first - before : 0;
    const std::size_t to = std::min(std::max(left.size(), right.size()), from + most);
    std::vector<std::string> shownLeft;
    std::vector<std::string> shownRight;
    std::size_t width = std::string_view("expected").size();
    std::size_t widest = 0;
    for (std::size_t i = from; i < to; ++i) {
        shownLeft.push_back(i < left.size() ? shownLine(left[i]) : "");
        shownRight.push_back(i < right.size() ? shownLine(right[i]) : "");
        width = std::max(width, columns(shownLeft.back()));
        widest = std::max({widest, columns(shownLeft.back()), columns(shownRight.back())});
    }
    constexpr std::size_t narrow = 36;
    std::string shown;
    if (from > 0) {
        shown += "    (" + std::to_string(from) + " equal lines before)\n";
    }
    if (widest <= narrow) {
        const auto row = [&](std::string_view a, std::string_view mark, std::string_view b) {
            shown += "    ";
            shown += a;
            shown.append(width - columns(a), ' ');
            shown += mark;
            shown += b;
            while (shown.back() == ' ') {
                shown.pop_back();
            }
            shown += '\n';
        };
        row("expected", "   ", "your output");
        for (std::size_t i = 0; i < shownLeft.size(); ++i) {
            const std::size_t line = from + i;
            const bool same =
                line < left.size() && line < right.size() && left[line] == right[line];
            row(shownLeft[i], same ? "   " : " ≠ ", shownRight[i]);
        }
    } else {
        shown += "    expected:\n";
        for (std::size_t i = from; i < to && i < left.size(); ++i) {
            shown += "      " + shownLeft[i - from] + "\n";
        }
        shown += "    your output:\n";
        for (std::size_t i = from; i < to && i < right.size(); ++i) {
            shown += "      " + shownRight[i - from] + "\n";
        }
    }
    if (to < std::max(left.size(), right.size())) {
        shown += "    ... (" + std::to_string(std::max(left.size(), right.size()) - to) +
                 " more lines)\n";
    }
    const auto ending = [&](std::string_view text, std::string_view whose) {
        if (!text.empty() && text.back() != '\n') {
            shown += "    ";
            shown += whose;
            shown += " output has no line break at the end\n";
        }
    };
    ending(expected, "the expected");
    ending(got, "your");
    if (expected.empty()) {
        shown += "    the expected output is empty\n";
    }
    if (got.empty()) {
        shown += "    your output is empty\n";
    }
    if (first < left.size() && first < right.size()) {
        const std::string_view a = left[first];
        const std::string_view b = right[first];
        const std::size_t byte = static_cast<std::size_t>(
            std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
        shown += "    the first difference: line " + std::to_string(first + 1) + ", byte " +
                 std::to_string(byte + 1) + "\n";
    }
    return shown;
}

namespace detail {

// The lines of a text without their line breaks, a missing final one and a
// present one alike, so that the order and count of lines can be compared
// apart from how the text ends.
inline std::vector<std::string_view> bareLines(std::string_view text)
{
    std::vector<std::string_view> lines = linesOf(text);
    for (std::string_view& line : lines) {
        if (!line.empty() && line.back() == '\n') {
            line.remove_suffix(1);
        }
    }
    return lines;
}

inline bool isNumber(std::string_view text)
{
    std::int64_t value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && problem == std::errc{} && end == text.data() + text.size();
}

// True when `shorter` is `longer` with some lines taken out.
inline bool isPartOf(const std::vector<std::string_view>& shorter,
                     const std::vector<std::string_view>& longer)
{
    std::size_t at = 0;
    for (const std::string_view line : longer) {
        if (at < shorter.size() && shorter[at] == line) {
            ++at;
        }
    }
    return at == shorter.size();
}

inline std::string_view trimmedRight(std::string_view line)
{
    const std::size_t end = line.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : line.substr(0, end + 1);
}

// "a line is missing", "2 lines are missing", "a line too many".
inline std::string linesCount(std::size_t count, std::string_view one, std::string_view several)
{
    return count == 1 ? std::string(one) : std::to_string(count) + std::string(several);
}

// A program's own word on a kind of difference, where it has one.
struct Note {
    std::string_view program;
    std::string_view kind;
    std::string_view text;
};
constexpr std::array notes = {
    Note{"recent-users", "order", "each word stands where it occurs last, the latest first"},
    Note{"store-difference", "order", "the words come in byte-wise order, upper case first"},
    Note{"animal-eaters", "order", "the animals come in byte-wise order, upper case first"},
    Note{"lesson-grid", "spaces", "every cell, the last of its line too, is followed by a space"},
    Note{"letter-suffix", "spaces", "every entry, the last one too, is followed by a space"},
};

inline std::string withNote(std::string rule, std::string_view program, std::string_view kind)
{
    for (const Note& note : notes) {
        if (note.program == program && note.kind == kind) {
            rule += " (";
            rule += note.text;
            rule += ")";
        }
    }
    return rule;
}

} // namespace detail

// The rule that `got` breaks where `expected` is right, or empty where no
// simple look can tell.
inline std::string ruleBroken(std::string_view program, std::string_view expected,
                              std::string_view got)
{
    using detail::withNote;
    const std::string expectedText(expected);
    const std::string gotText(got);
    if (got.empty()) {
        return "nothing was written";
    }
    if (gotText == expectedText + "\n") {
        return "the output should end without a line break";
    }
    if (gotText + "\n" == expectedText) {
        return "the output ends without a line break";
    }
    if (expectedText == "\n" + gotText) {
        return "the output should begin with an empty line";
    }
    if (gotText == "\n" + expectedText) {
        return "the output begins with an empty line too many";
    }
    std::vector<std::string_view> left = detail::bareLines(expected);
    std::vector<std::string_view> right = detail::bareLines(got);
    if (!left.empty() && !right.empty() && left[0] != right[0] && detail::isNumber(left[0]) &&
        detail::isNumber(right[0])) {
        const std::string numbers =
            " (expected " + std::string(left[0]) + ", got " + std::string(right[0]) + ")";
        if (left.size() == 1 && right.size() == 1) {
            return "the number differs" + numbers;
        }
        return "the count on the first line differs" + numbers;
    }
    std::vector<std::string_view> leftSorted = left;
    std::vector<std::string_view> rightSorted = right;
    std::sort(leftSorted.begin(), leftSorted.end());
    std::sort(rightSorted.begin(), rightSorted.end());
    if (left != right && leftSorted == rightSorted) {
        return withNote("the lines are in another order", program, "order");
    }
    if (right.size() < left.size() && detail::isPartOf(right, left)) {
        return detail::linesCount(left.size() - right.size(), "a line is missing",
                                  " lines are missing");
    }
    if (left.size() < right.size() && detail::isPartOf(left, right)) {
        return detail::linesCount(right.size() - left.size(), "a line too many", " lines too many");
    }
    if (left.size() == right.size() &&
        std::equal(left.begin(), left.end(), right.begin(), [](auto a, auto b) {
            return detail::trimmedRight(a) == detail::trimmedRight(b);
        })) {
        return withNote("the spaces at the ends of lines differ", program, "spaces");
    }
    return "";
}

} // namespace check
