# fraction-product in Python: the product, reduced by the largest common
# divisor below the denominator (when the denominator divides the numerator
# that leaves its smallest prime factor), written denominator first.
import sys
from math import gcd, isqrt

a, b, c, d = map(int, sys.stdin.buffer.read().split()[:4])
top, bottom = a * c, b * d


def smallest_prime_factor(x):
    return next((p for p in range(2, isqrt(x) + 1) if x % p == 0), x)


if top >= bottom > 1:
    divisor = gcd(top, bottom)
    if divisor == bottom:
        divisor = bottom // smallest_prime_factor(bottom)
    top, bottom = top // divisor, bottom // divisor
sys.stdout.write(f"{bottom} {top}")
