// fraction-product, the plain form: the exercise's steps on the standard
// streams, in a file that compiles alone.
// It reads two fractions, multiplies them part by part, reduces the product
// with egyszerusites and writes it denominator first.
//
// egyszerusites counts down from the denominator, one trial for each number
// below it: a denominator near 2^31 takes seconds.
// fraction-product/fraction-product.cpp finds the same divisor from the
// greatest common divisor instead. This form trusts its input: four integers
// whose two products fit a signed 32-bit integer.

#include <iostream>

struct tortek {
    int szamlalo;
    int nevezo;
};

// Divides both parts by the first number, counting down from nevezo - 1,
// that divides both. A proper fraction (numerator below denominator) and a
// denominator of 1 or less come back as they are.
tortek egyszerusites(tortek a)
{
    if (a.szamlalo == 1 && a.nevezo == 1) {
        return a;
    }
    if (a.szamlalo < a.nevezo) {
        return a;
    }
    for (int i = a.nevezo - 1; i > 0; --i) {
        if (a.nevezo % i == 0 && a.szamlalo % i == 0) {
            return {.szamlalo = a.szamlalo / i, .nevezo = a.nevezo / i};
        }
    }
    return a;
}

int main()
{
    tortek input{};
    tortek modosito{};
    std::cin >> input.szamlalo >> input.nevezo >> modosito.szamlalo >> modosito.nevezo;

    const tortek out{.szamlalo = input.szamlalo * modosito.szamlalo,
                     .nevezo = input.nevezo * modosito.nevezo};

    const tortek result = egyszerusites(out);
    std::cout << result.nevezo << ' ' << result.szamlalo;
}
