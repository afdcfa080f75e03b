// power-pairs on arbitrary bytes: every run keeps the contract of
// fuzz/contract.hpp, an input is refused exactly when it is not n >= 0 and n
// integers, and for up to a few thousand numbers the count is the one that
// the plain loop over every pair gives.

#include "power-pairs/power-pairs.cpp" // NOLINT(bugprone-suspicious-include): the target runs the program itself

#include "fuzz/contract.hpp"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Up to this many numbers the loop over all pairs stays quick.
constexpr int mostNumbersRecounted = 2000;

// The numbers after the count, or nothing when the input is not a count of
// 0 or more followed by that many integers.
std::optional<std::vector<int>> numbersOf(std::string_view bytes)
{
    support::Input input(bytes);
    try {
        const int n = input.integer("n");
        if (n < 0) {
            return std::nullopt;
        }
        // Not reserved ahead: n may be far more than the input holds.
        std::vector<int> numbers;
        while (std::ssize(numbers) < n) {
            numbers.push_back(input.integer("number"));
        }
        return numbers;
    } catch (const support::BadInput&) {
        return std::nullopt;
    }
}

bool isCountedPower(std::int64_t sum)
{
    for (std::int64_t power = 2; power <= std::int64_t{1} << 30; power *= 2) {
        if (sum == power) {
            return true;
        }
    }
    return false;
}

// Every pair of positions i < j once, its sum formed in 64 bits.
std::int64_t countEveryPair(const std::vector<int>& numbers)
{
    std::int64_t count = 0;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        for (std::size_t j = i + 1; j < numbers.size(); ++j) {
            if (isCountedPower(std::int64_t{numbers[i]} + numbers[j])) {
                ++count;
            }
        }
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::asText({data, size});
    const support::Outcome outcome = fuzz::checkedRun(run, bytes);
    const std::optional<std::vector<int>> numbers = numbersOf(bytes);
    if (!numbers) {
        if (!outcome.refusal) {
            fuzz::fault("an input that is not a count and its numbers was accepted",
                        outcome.output);
        }
        return 0;
    }
    if (outcome.refusal) {
        fuzz::fault("a count and its numbers were refused", *outcome.refusal);
    }
    if (numbers->size() <= mostNumbersRecounted) {
        const std::string expected = std::to_string(countEveryPair(*numbers));
        if (outcome.output != expected) {
            fuzz::fault("the count differs from the loop over every pair, " + expected,
                        outcome.output);
        }
    }
    return 0;
}
