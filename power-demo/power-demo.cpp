// power-demo: reads nothing and writes three integer powers, each found by
// recursion on the exponent.
//
// Output: "4096 15625 1", with no line break.

#include <iostream>

// `n` to the power `k`, for `k` of 0 or more and a result that fits a signed
// 32-bit integer. One call and one multiplication per unit of `k`; the
// exponent 0 gives 1 for every base, 0 included.
int hatvany(int n, int k)
{
    if (k == 0) {
        return 1;
    }
    return hatvany(n, k - 1) * n;
}

int main()
{
    std::ios::sync_with_stdio(false);

    std::cout << hatvany(2, 12) << ' ' << hatvany(5, 6) << ' ' << hatvany(1, 3);
    return 0;
}
