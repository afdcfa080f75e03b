// subject-tally, the plain form: the exercise's steps on the standard
// containers, in a file that compiles alone.
// It reads a lesson header and its lesson records, counts how many records
// name each subject index ts, and writes the number, counted from 1, of the
// subject named most often (the first of them on a tie).
//
// Each record adds 1 to its counter as it is read. With many subjects the
// counters are spread over much memory, and each increment waits for its
// counter to arrive; subject-tally/subject-tally.cpp fetches the counters of
// the next few records while it reads them. This form trusts its input: n of
// 1 or more, and every ts from 0 to n - 1.

#include <cstddef>
#include <iostream>
#include <vector>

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
    int o = 0;
    int n = 0;
    int m = 0; // m, t and h play no part
    int t = 0;
    int h = 0;
    std::cin >> o >> n >> m >> t >> h;

    // n counters, one for each ts from 0 to n - 1, each 0.
    std::vector<int> tantargyElofordulas(static_cast<std::size_t>(n));

    for (int i = 0; i < o; ++i) {
        int ts = 0;
        int tts = 0; // only ts counts
        int nap = 0;
        int ora = 0;
        std::cin >> ts >> tts >> nap >> ora;
        ++tantargyElofordulas[static_cast<std::size_t>(ts)];
    }

    std::cout << returnVecMax(tantargyElofordulas) + 1;
}
