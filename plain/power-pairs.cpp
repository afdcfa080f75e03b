// power-pairs, the plain form: the exercise's steps on the standard
// containers, in a file that compiles alone.
// It reads n and n integers and writes how many pairs of positions i < j
// hold two numbers whose sum is a power of two from 2 to 2^30.
//
// It looks up the sum of every pair, about n * n / 2 of them: a thousand
// numbers take a moment, a million take hours. power-pairs/power-pairs.cpp
// gives the same answer from the numbers counted by value instead. This form
// trusts its input: n of 0 or more, then n integers.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <set>
#include <vector>

int main()
{
    int n = 0;
    std::cin >> n;

    // 2, 4, 8, ..., 2^30. a is 64-bit, so its last doubling, to 2^31, fits.
    std::set<std::int64_t> hatvanyok;
    std::int64_t a = 2;
    for (int k = 0; k < 30; ++k) {
        hatvanyok.insert(a);
        a += a;
    }

    // n numbers, each 0 until it is read.
    std::vector<int> szamok(static_cast<std::size_t>(std::max(n, 0)));
    for (int& szam : szamok) {
        std::cin >> szam;
    }

    // Each pair of positions once, the smaller first. The sum is formed in 64
    // bits, so that two numbers near the ends of the 32-bit range give their
    // true sum, and the count too, as n * (n - 1) / 2 pairs can pass 2^31.
    std::int64_t out = 0;
    for (std::size_t i = 0; i < szamok.size(); ++i) {
        for (std::size_t j = i + 1; j < szamok.size(); ++j) {
            const std::int64_t sum = std::int64_t{szamok[i]} + szamok[j];
            if (hatvanyok.contains(sum)) {
                ++out;
            }
        }
    }

    std::cout << out;
}
