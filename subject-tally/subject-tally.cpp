// subject-tally: reads a lesson header and its lesson records, counts how
// many records name each subject index ts, and writes the number, counted
// from 1, of the subject named most often (the first of them on a tie).
//
// Input:  o n m t h, then o records of ts tts nap ora (any whitespace).
// Output: the subject number, with no line break.
//
// Plain form: plain/subject-tally.cpp, the exercise's steps on the standard
// containers: each record adds 1 to its counter as it is read.

#include "support/memory/large_arrays.hpp"
#include "support/run.hpp"
#include "support/tally.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr support::About about = {
    .name = "subject-tally",
    .summary = "The subject named most often among lesson records, counted from 1.",
    .reads = "the header o n m t h, then o records ts tts nap ora (integers; none when o is 0 "
             "or less); ts runs from 0 to n-1, and m, t, h, tts, nap and ora play no part.",
    .writes = "the subject index named by the most records, plus 1 (the lowest such index "
              "on a tie, so 1 when there are no records), with no line break.",
    .example = "5 3 2 0 0  1 0 1 1  2 1 1 2  1 1 2 1  2 0 2 2  0 0 3 3",
    .exampleOutput = "2",
};

// The counters are made before any record arrives, so their number is the one
// thing the header alone decides; past this many the program refuses it.
constexpr int maxSubjects = 10'000'000;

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

namespace {

void run(support::Input& input, support::Output& output)
{
    const int o = input.integer("the record count o");
    const int n = input.integer("the header value n");
    input.integer("the header value m"); // m, t and h play no part
    input.integer("the header value t");
    input.integer("the header value h");

    if (n < 1 || n > maxSubjects) {
        support::refuse("the subject count n must be from 1 to " + std::to_string(maxSubjects) +
                        ", not " + std::to_string(n));
    }

    support::LargeVector<int> tantargyElofordulas(static_cast<std::size_t>(n), 0);
    // Each record's counter is fetched while the next records are read, and
    // incremented a few records later.
    support::CounterPipeline tally(tantargyElofordulas);

    for (std::int64_t record = 1; record <= o; ++record) {
        const int ts = input.integer("the subject index ts of record", record);
        input.integer("the second index tts of record", record); // only ts counts
        input.integer("the day nap of record", record);
        input.integer("the hour ora of record", record);
        if (ts < 0 || ts >= n) {
            support::refuse("record " + std::to_string(record) + ": subject index " +
                            std::to_string(ts) + " is outside 0.." + std::to_string(n - 1));
        }
        tally.add(static_cast<std::size_t>(ts));
    }
    tally.finish();

    output << returnVecMax({tantargyElofordulas.begin(), tantargyElofordulas.end()}) + 1;
}

} // namespace

int main(int argc, char** argv)
{
    return support::runProgram(argc, argv, about, run);
}
