// subject-tally: reads a lesson header and its lesson records, counts how
// many records name each subject index ts, and writes the number, counted
// from 1, of the subject named most often (the first of them on a tie).
//
// Input:  o n m t h, then o records of ts tts nap ora (any whitespace).
// Output: the subject number, with no line break.

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The counters are made before any record arrives, so their number is the one
// thing the header alone decides; past this many the program refuses it.
constexpr int maxSubjects = 10'000'000;

// Ends the run as every bad input does: one line on standard error, nothing
// on standard output, exit status 1.
[[noreturn]] void fail(const std::string& message)
{
    std::cerr << "subject-tally: " << message << '\n';
    std::exit(EXIT_FAILURE);
}

// Reads the integer that is due next, or fails naming it. `what` says which
// value was due; a nonzero `item` is appended to it ("the day of record 3"),
// so that reading a million records builds no message text until one fails.
int readInteger(std::string_view what, int item = 0)
{
    int value = 0;
    if (std::cin >> value) {
        return value;
    }
    std::string name(what);
    if (item != 0) {
        name += ' ' + std::to_string(item);
    }
    if (value != 0) {
        fail(name + " is outside the signed 32-bit range");
    }
    if (std::cin.eof()) {
        fail("input ended before " + name);
    }
    fail(name + " is not an integer");
}

} // namespace

// The index of the first cell that holds the largest value; `a` has at least
// one cell. It takes its own copy, as the exercise asks.
std::size_t returnVecMax(std::vector<int> a)
{
    int max = a[0];
    std::size_t index = 0;
    for (std::size_t i = 1; i < a.size(); ++i) {
        if (max < a[i]) {
            max = a[i];
            index = i;
        }
    }
    return index;
}

int main()
{
    std::ios::sync_with_stdio(false);

    const int o = readInteger("the record count o");
    const int n = readInteger("the header value n");
    readInteger("the header value m"); // m, t and h play no part
    readInteger("the header value t");
    readInteger("the header value h");

    if (n < 1 || n > maxSubjects) {
        fail("the subject count n must be from 1 to " + std::to_string(maxSubjects) + ", not " +
             std::to_string(n));
    }

    std::vector<int> tantargyElofordulas(static_cast<std::size_t>(n), 0);

    for (int record = 1; record <= o; ++record) {
        const int ts = readInteger("the subject index ts of record", record);
        readInteger("the second index tts of record", record); // only ts counts
        readInteger("the day nap of record", record);
        readInteger("the hour ora of record", record);
        if (ts < 0 || ts >= n) {
            fail("record " + std::to_string(record) + ": subject index " + std::to_string(ts) +
                 " is outside 0.." + std::to_string(n - 1));
        }
        ++tantargyElofordulas[static_cast<std::size_t>(ts)];
    }

    std::cout << returnVecMax(tantargyElofordulas) + 1;
    return 0;
}
