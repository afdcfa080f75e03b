// colliding-words: writes 65,536 distinct words of 256 bytes, one a line,
// that all have one and the same std::hash<std::string> value under
// libstdc++ on a 64-bit machine. A program that keeps input words in a hash
// table with that hash puts them all in one bucket, so every look-up walks
// all of them: the bench feeds these words to the word programs to show
// that none of them can be slowed down that way.
//
// libstdc++ hashes a string with _Hash_bytes(data, length, 0xc70f6907), a
// 64-bit MurmurHash2: for each 8-byte block b (little-endian),
//     state = (state ^ D(b)) * mul,   D(b) = mix(b * mul) * mul,
// with mix(v) = v ^ (v >> 47), and the final value depends on the state
// after the last block alone. mix is its own inverse and mul is odd, so D
// can be undone: for any first block b1, the second block b2 that brings
// the state after two blocks to a chosen value is D^-1((target / mul) ^
// state1). About one b1 in 3,000 gives a b2 of printable bytes; words made
// of such b1, b2 and a fixed 240-byte tail share the state after every
// block and so the hash, and they differ already in their first 16 bytes,
// so telling two of them apart is cheap for anything but a flooded table.
//
// Usage: colliding-words > words.txt (the same words on every run).

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

namespace {

using Word = std::uint64_t;

constexpr Word mul = (Word{0xc6a4a793} << 32U) + Word{0x5bd1e995};
constexpr Word seed = 0xc70f6907;
constexpr std::size_t length = 256;
constexpr std::size_t count = 65536;

constexpr Word inverse(Word odd)
{
    // Newton's iteration doubles the correct low bits each step: 5 steps
    // take the 3 bits that odd * odd == 1 mod 8 gives past 64.
    Word x = odd;
    for (int step = 0; step < 5; ++step) {
        x *= 2 - odd * x;
    }
    return x;
}

constexpr Word mulInverse = inverse(mul);
static_assert(mul * mulInverse == 1);

constexpr Word mix(Word v)
{
    return v ^ (v >> 47U);
}

constexpr Word scramble(Word block)
{
    return mix(block * mul) * mul;
}

constexpr Word unscramble(Word value)
{
    return mix(value * mulInverse) * mulInverse;
}

// SplitMix64: a fixed, seeded source, so every run writes the same words.
struct Random {
    Word state;

    Word next()
    {
        state += 0x9e3779b97f4a7c15;
        Word z = state;
        z = (z ^ (z >> 30U)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27U)) * 0x94d049bb133111eb;
        return z ^ (z >> 31U);
    }
};

// The printable bytes other than space: '!' to '~'.
constexpr Word firstPrintable = 33;
constexpr Word printableCount = 94;

bool printable(Word block)
{
    for (int byte = 0; byte < 8; ++byte) {
        const Word value = (block >> (8U * static_cast<unsigned>(byte))) & 0xffU;
        if (value < firstPrintable || value >= firstPrintable + printableCount) {
            return false;
        }
    }
    return true;
}

// Eight printable bytes from one random number: each of its bytes scaled
// from 0..255 down to 0..93 (a slight bias does no harm here).
Word printableBlock(Random& random)
{
    const Word bits = random.next();
    Word block = 0;
    for (int byte = 0; byte < 8; ++byte) {
        const unsigned shift = 8U * static_cast<unsigned>(byte);
        block |= (firstPrintable + ((((bits >> shift) & 0xffU) * printableCount) >> 8U)) << shift;
    }
    return block;
}

void append(std::string& text, Word block)
{
    for (int byte = 0; byte < 8; ++byte) {
        text += static_cast<char>((block >> (8U * static_cast<unsigned>(byte))) & 0xffU);
    }
}

} // namespace

int main()
{
    Random random{20261222};
    std::string tail;
    while (tail.size() < length - 16) {
        tail += static_cast<char>('a' + random.next() % 26);
    }

    const Word start = seed ^ (length * mul);
    // Any state will do as the common one: take the one a random first
    // pair of blocks leads to.
    const Word first = printableBlock(random);
    const Word target =
        (((start ^ scramble(first)) * mul) ^ scramble(printableBlock(random))) * mul;
    const Word wanted = target * mulInverse;

    std::set<Word> used;
    std::string out;
    while (used.size() < count) {
        const Word b1 = printableBlock(random);
        const Word b2 = unscramble(((start ^ scramble(b1)) * mul) ^ wanted);
        if (!printable(b2) || !used.insert(b1).second) {
            continue;
        }
        append(out, b1);
        append(out, b2);
        out += tail;
        out += '\n';
    }
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
        std::perror("colliding-words");
        return 1;
    }
    return 0;
}
