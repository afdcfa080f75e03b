// plain-inputs: writes valid inputs for one program, on which the test beside
// it holds the program to its plain form.
//
//   plain-inputs PROGRAM COUNT FOLDER
//
// writes FOLDER/1.in to FOLDER/COUNT.in. Most are small and drawn from few
// values, so that repeats, ties and the edges that decide an answer come up
// often; every 25th is larger. Only valid input is written: the plain forms
// trust theirs. The random source is seeded from the program's name, so a
// failing input comes back on every run.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr int intMin = std::numeric_limits<int>::min();
constexpr int intMax = std::numeric_limits<int>::max();

// The random draws, and the text of one input as it is written.
class Input {
  public:
    Input(std::mt19937_64& random, bool large) : random_(random), large_(large)
    {
    }

    [[nodiscard]] bool large() const
    {
        return large_;
    }

    int between(int low, int high)
    {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }

    // True in `percent` of the draws.
    bool chance(int percent)
    {
        return between(1, 100) <= percent;
    }

    // Up to `small` items, or up to `big` in a large input.
    int size(int small, int big)
    {
        return between(0, large_ ? big : small);
    }

    // A position in a sequence of `size` items, at least one.
    std::size_t index(std::size_t size)
    {
        return std::uniform_int_distribution<std::size_t>(0, size - 1)(random_);
    }

    template <typename T>
    void shuffle(std::vector<T>& items)
    {
        std::shuffle(items.begin(), items.end(), random_);
    }

    template <typename T, std::size_t N>
    T pick(const std::array<T, N>& choices)
    {
        return choices[index(N)];
    }

    // One token, after whitespace of a kind the programs must all pass over.
    void token(std::string_view text)
    {
        static constexpr std::array<std::string_view, 8> separators = {
            " ", " ", " ", "\n", "\t", "  \n\n ", "\r\n", "\v\f "};
        if (!text_.empty()) {
            text_ += pick(separators);
        }
        text_ += text;
    }

    void number(std::int64_t value)
    {
        token(std::to_string(value));
    }

    // Bytes written as they are, for a layout that matters.
    void raw(std::string_view text)
    {
        text_ += text;
    }

    // Sometimes a few tokens after the last item the program needs, which it
    // leaves unread.
    void surplus()
    {
        if (chance(10)) {
            token("junk");
            token("7");
        }
    }

    [[nodiscard]] const std::string& text() const
    {
        return text_;
    }

  private:
    std::mt19937_64& random_;
    bool large_;
    std::string text_;
};

// Words that test byte-wise order: case, prefixes, bytes of 128 and more.
std::string word(Input& in)
{
    static constexpr std::array<std::string_view, 16> words = {
        "a",     "b",    "ab",   "ba",  "abc",      "A",    "B",     "Ab",
        "apple", "pear", "plum", "fig", "\xc3\xa9", "\xff", "a\x01", "zz"};
    if (!in.chance(in.large() ? 70 : 25)) {
        return std::string(in.pick(words));
    }
    // A word of its own, from a small alphabet so that it still repeats.
    std::string made;
    const int length = in.between(1, in.large() ? 6 : 3);
    for (int i = 0; i < length; ++i) {
        made += static_cast<char>('a' + in.between(0, 3));
    }
    return made;
}

// A count of items where a negative one is refused.
int count(Input& in)
{
    return in.size(12, 3000);
}

void lessonRecords(Input& in, int o, int tsLast, int ttsLow, int ttsHigh)
{
    for (int record = 0; record < o; ++record) {
        in.number(in.between(0, tsLast));
        in.number(in.between(ttsLow, ttsHigh));
        in.number(in.between(intMin, intMax)); // nap and ora play no part
        in.number(in.between(-3, 9));
    }
}

void lessonGrid(Input& in)
{
    const int o = in.chance(10) ? in.between(-3, 0) : in.size(12, 2000);
    const int n = in.size(5, 40);
    const int m = in.size(5, 40);
    in.number(o);
    in.number(n);
    in.number(m);
    in.number(in.between(intMin, intMax));
    in.number(in.between(-5, 5));
    lessonRecords(in, o, n, 0, m);
    in.surplus();
}

void subjectTally(Input& in)
{
    const int o = in.chance(10) ? in.between(-3, 0) : in.size(12, 3000);
    const int n = 1 + in.size(5, 1000);
    in.number(o);
    in.number(n);
    in.number(in.between(-5, 5)); // m bounds nothing here, so it may be negative
    in.number(in.between(intMin, intMax));
    in.number(in.between(-5, 5));
    lessonRecords(in, o, n - 1, intMin, intMax);
    in.surplus();
}

// Each entry on a line of its own: the count, one character that is
// dropped, and the name, which may be empty or hold spaces.
void sharedLanguages(Input& in)
{
    static constexpr std::array<std::string_view, 10> names = {
        "English",  "German",   "Latin", "Old Norse", "",
        " English", "English ", "a\tb",  "Z",         "\xc3\xa9"};
    static constexpr std::array<int, 10> counts = {0,     1,      5,      7,      -3,
                                                   99999, 100000, 100001, intMax, intMin};
    // A few names, each given once, twice (most often) or three times, in
    // an order of their own, so that some of them qualify and some do not.
    static constexpr std::array<int, 5> times = {1, 2, 2, 2, 3};
    std::vector<std::string> entries;
    for (int name = in.size(3, 1000); name > 0; --name) {
        const std::string lang = in.large() ? word(in) : std::string(in.pick(names));
        entries.insert(entries.end(), static_cast<std::size_t>(in.pick(times)), lang);
    }
    in.shuffle(entries);
    // The entries split between the two lists anywhere; or, now and then,
    // n + m of 0 or less, which reads none.
    int n = in.between(0, static_cast<int>(entries.size()));
    int m = static_cast<int>(entries.size()) - n;
    if (in.chance(10)) {
        entries.clear();
        n = in.between(-6, 2);
        m = in.between(-6, -n);
    }
    in.raw(std::to_string(n) + " " + std::to_string(m) + "\n");
    for (std::size_t entry = 0; entry < entries.size(); ++entry) {
        if (in.chance(5)) {
            in.raw(in.chance(50) ? "\n" : "  \t");
        }
        in.raw(std::to_string(in.chance(30) ? in.pick(counts) : in.between(-2, 20)));
        in.raw(in.chance(80) ? " " : "\t");
        in.raw(entries[entry]);
        // The last line may end at the end of input instead.
        if (entry + 1 < entries.size() || in.chance(70)) {
            in.raw("\n");
        }
    }
    if (in.chance(10)) {
        in.raw("5 surplus\n");
    }
}

void words(Input& in, int n)
{
    for (int i = 0; i < n; ++i) {
        in.token(word(in));
    }
}

void storeDifference(Input& in)
{
    // A negative count reads no words for its list.
    const int n = in.chance(10) ? in.between(-3, -1) : count(in);
    in.number(n);
    words(in, n);
    const int m = in.chance(10) ? in.between(-3, -1) : count(in);
    in.number(m);
    words(in, m);
    in.surplus();
}

void animalEaters(Input& in)
{
    const int n = count(in);
    in.number(n);
    words(in, 2 * n);
    in.surplus();
}

void recentUsers(Input& in)
{
    const int n = count(in);
    in.number(n);
    words(in, n);
    in.surplus();
}

// Mostly words of equal length, so that the trace runs: a word and its
// reverse, the same with one byte changed, and bytes of 128 and more.
void reverseCheck(Input& in)
{
    const int shape = in.between(0, 9);
    if (shape == 0) {
        return; // no word at all: two empty words
    }
    std::string compare;
    const int length = std::max(1, in.size(6, 5000));
    for (int i = 0; i < length; ++i) {
        compare += in.chance(5) ? '\xc3' : static_cast<char>('a' + in.between(0, 2));
    }
    in.token(compare);
    if (shape == 1) {
        return; // one word: the second is empty
    }
    std::string compare2(compare.rbegin(), compare.rend());
    if (shape <= 4) {
        compare2[in.index(compare2.size())] = 'b';
    } else if (shape == 5) {
        compare2 += 'a';
    } else if (shape == 6) {
        compare2 = word(in);
    }
    in.token(compare2);
    in.surplus();
}

void letterSuffix(Input& in)
{
    if (in.chance(10)) {
        return; // no word at all: the empty word
    }
    std::string input = word(in);
    if (in.large()) {
        input.append(static_cast<std::size_t>(in.between(1000, 10000)), 'x');
    }
    in.token(input);
    in.surplus();
}

// Numbers that make many pairs hit a power: small ones, which repeat, the
// partner of an earlier number for some power, half a power and its near
// neighbours, and the ends of the 32-bit range.
void powerPairs(Input& in)
{
    const int n = in.size(12, 1500);
    in.number(n);
    std::vector<std::int64_t> szamok;
    for (int i = 0; i < n; ++i) {
        const std::int64_t power = std::int64_t{1} << in.between(1, 30);
        const int kind = in.between(0, 9);
        std::int64_t value = in.between(-6, 20);
        if (kind <= 3 && !szamok.empty()) {
            value = power - szamok[in.index(szamok.size())];
        } else if (kind <= 5) {
            value = power / 2 + in.between(-1, 1);
        } else if (kind == 6) {
            value = in.chance(50) ? intMin : intMax;
        }
        value = std::clamp<std::int64_t>(value, intMin, intMax);
        szamok.push_back(value);
        in.number(value);
    }
    in.surplus();
}

// Whether a run of the largest coins gets above half of the total.
bool hasMajority(std::vector<std::int64_t> coins)
{
    std::int64_t sum = 0;
    for (const std::int64_t coin : coins) {
        sum += coin;
    }
    std::sort(coins.begin(), coins.end(), std::greater<>());
    std::int64_t ammount = 0;
    for (const std::int64_t coin : coins) {
        if (ammount > sum / 2) {
            break;
        }
        ammount += coin;
    }
    return ammount > sum / 2;
}

void coinMajority(Input& in)
{
    std::vector<std::int64_t> coins;
    do {
        coins.clear();
        const int n = 1 + in.size(9, 3000);
        const bool wide = in.chance(15);
        for (int i = 0; i < n; ++i) {
            coins.push_back(wide ? in.between(intMin, intMax) : in.between(-4, 10));
        }
    } while (!hasMajority(coins));
    in.number(std::ssize(coins));
    for (const std::int64_t coin : coins) {
        in.number(coin);
    }
    in.surplus();
}

void oldestSalary(Input& in)
{
    const int n = 1 + in.size(9, 3000);
    const int oldest = in.between(0, n - 1); // one worker is older than 0
    in.number(n);
    for (int i = 0; i < n; ++i) {
        in.number(i == oldest ? in.between(1, 60) : in.between(-3, 60));
        in.number(in.chance(10) ? in.between(intMin, intMax) : in.between(-50, 500));
    }
    in.surplus();
}

// Parts whose products fit and whose denominator product stays small, so
// that the plain form's countdown is quick; often a numerator product that
// is a multiple of the denominator product.
void fractionProduct(Input& in)
{
    const int limit = in.large() ? 2000 : 40;
    const int nevezo1 = in.chance(10) ? in.between(-3, 1) : in.between(2, limit);
    const int nevezo2 = in.chance(10) ? in.between(-3, 1) : in.between(2, limit);
    int szamlalo1 = in.between(-20, 3 * limit);
    int szamlalo2 = in.between(-20, 3 * limit);
    if (in.chance(30)) {
        szamlalo1 = nevezo1 * in.between(1, 5);
        szamlalo2 = nevezo2 * in.between(1, 5);
    }
    in.number(szamlalo1);
    in.number(nevezo1);
    in.number(szamlalo2);
    in.number(nevezo2);
    in.surplus();
}

using Generator = void (*)(Input&);

Generator generatorFor(std::string_view program)
{
    const std::array<std::pair<std::string_view, Generator>, 12> generators = {{
        {"lesson-grid", lessonGrid},
        {"subject-tally", subjectTally},
        {"shared-languages", sharedLanguages},
        {"store-difference", storeDifference},
        {"animal-eaters", animalEaters},
        {"recent-users", recentUsers},
        {"reverse-check", reverseCheck},
        {"letter-suffix", letterSuffix},
        {"power-pairs", powerPairs},
        {"coin-majority", coinMajority},
        {"oldest-salary", oldestSalary},
        {"fraction-product", fractionProduct},
    }};
    for (const auto& [name, generator] : generators) {
        if (name == program) {
            return generator;
        }
    }
    return nullptr;
}

int generate(std::string_view program, int count, const std::string& folder)
{
    const Generator generator = generatorFor(program);
    if (generator == nullptr) {
        std::cerr << "plain-inputs: no inputs for '" << program << "'\n";
        return 2;
    }
    std::mt19937_64 random(std::hash<std::string_view>{}(program));
    for (int k = 1; k <= count; ++k) {
        Input in(random, k % 25 == 0);
        generator(in);
        const std::string path = folder + "/" + std::to_string(k) + ".in";
        std::ofstream file(path, std::ios::binary);
        file << in.text();
        if (!file.flush()) {
            std::cerr << "plain-inputs: cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string_view> arguments(argv, argv + argc);
    if (arguments.size() != 4) {
        std::cerr << "usage: plain-inputs PROGRAM COUNT FOLDER\n";
        return 2;
    }
    try {
        return generate(arguments[1], std::stoi(std::string(arguments[2])),
                        std::string(arguments[3]));
    } catch (const std::exception& error) {
        std::cerr << "plain-inputs: " << error.what() << "\n";
        return 2;
    }
}
