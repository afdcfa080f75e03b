// fraction-product on arbitrary bytes: every run keeps the contract of
// fuzz/contract.hpp, an input is refused exactly when it is not four integers
// whose two products fit in 32 bits, and egyszerusites gives what the
// countdown from the denominator gives, on the product and on each fraction
// read, whenever the countdown is short enough to run.

#include "fraction-product/fraction-product.cpp" // NOLINT(bugprone-suspicious-include): the target runs the program itself

#include "fuzz/contract.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Up to this denominator the countdown takes at most a millisecond or so.
constexpr int largestDenominatorCounted = 1'000'000;

// The reduction as first described: try every divisor from the denominator
// less one down to 1, and divide by the first that divides both parts.
tortek countdown(tortek a)
{
    if (a.szamlalo == 1 && a.nevezo == 1) {
        return a;
    }
    if (a.szamlalo < a.nevezo) {
        return a;
    }
    // A denominator of 1 or less makes no pass, and the smallest one less 1
    // would overflow.
    if (a.nevezo <= 1) {
        return a;
    }
    for (int i = a.nevezo - 1; i > 0; --i) {
        if (a.nevezo % i == 0 && a.szamlalo % i == 0) {
            return {a.szamlalo / i, a.nevezo / i};
        }
    }
    return a;
}

// The countdown's answer, or nothing when it would run too long to wait for.
std::optional<tortek> countedDown(tortek a)
{
    if (a.nevezo > largestDenominatorCounted) {
        return std::nullopt;
    }
    return countdown(a);
}

void compareReduction(tortek a)
{
    const std::optional<tortek> expected = countedDown(a);
    if (!expected) {
        return;
    }
    const tortek got = egyszerusites(a);
    if (got.szamlalo != expected->szamlalo || got.nevezo != expected->nevezo) {
        fuzz::fault("egyszerusites(" + std::to_string(a.szamlalo) + "/" + std::to_string(a.nevezo) +
                        ") differs from the countdown, " + std::to_string(expected->szamlalo) +
                        "/" + std::to_string(expected->nevezo),
                    std::to_string(got.szamlalo) + "/" + std::to_string(got.nevezo));
    }
}

// The product of two parts, or nothing when it does not fit in 32 bits.
std::optional<int> productOf(int left, int right)
{
    const std::int64_t product = std::int64_t{left} * right;
    if (product < std::numeric_limits<int>::min() || product > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(product);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::asText({data, size});
    const support::Outcome outcome = fuzz::checkedRun(run, bytes);
    const std::optional<std::array<int, 4>> values = fuzz::leadingIntegers<4>(bytes);
    if (!values) {
        if (!outcome.refusal) {
            fuzz::fault("an input without four integers was accepted", outcome.output);
        }
        return 0;
    }
    const auto [szamlalo1, nevezo1, szamlalo2, nevezo2] = *values;
    compareReduction({szamlalo1, nevezo1});
    compareReduction({szamlalo2, nevezo2});

    const std::optional<int> szamlalo = productOf(szamlalo1, szamlalo2);
    const std::optional<int> nevezo = productOf(nevezo1, nevezo2);
    if (!szamlalo || !nevezo) {
        if (!outcome.refusal) {
            fuzz::fault("a product beyond 32 bits was accepted", outcome.output);
        }
        return 0;
    }
    if (outcome.refusal) {
        fuzz::fault("four integers with products in range were refused", *outcome.refusal);
    }
    const tortek product = {*szamlalo, *nevezo};
    compareReduction(product);
    const tortek reduced = countedDown(product).value_or(egyszerusites(product));
    const std::string expected =
        std::to_string(reduced.nevezo) + " " + std::to_string(reduced.szamlalo);
    if (outcome.output != expected) {
        fuzz::fault("the output is not the reduced product, denominator first, " + expected,
                    outcome.output);
    }
    return 0;
}
