#!/usr/bin/env python3
"""Writes one large benchmark input on standard output.

    gen.py PROGRAM ITEMS [SEED]

The same program, item count and seed always give the same bytes, so that
runs on different days measure the same work. ITEMS is the number of records,
words, pairs or numbers the input holds (for reverse-check and letter-suffix
the length of the word). fraction-product reads four integers and takes no
item count; its inputs are named cases instead (see fraction_product_cases).
"""

import random
import sys

# The letters words are made of: mostly lower case, with some upper case and
# digits so that byte-wise order is exercised, never whitespace.
LETTERS = "abcdefghijklmnopqrstuvwxyz" * 3 + "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"


def vocabulary(rng, size, shortest=3, longest=12):
    """`size` distinct random words."""
    words = set()
    while len(words) < size:
        words.add("".join(rng.choices(LETTERS, k=rng.randint(shortest, longest))))
    return sorted(words)  # sorted so that the seed alone fixes the order


def records(rng, items, n, m, largest_ts):
    """A lesson header for `items` records over n and m, then the records,
    each ts from 0 to largest_ts and tts from 0 to m."""
    lines = [f"{items} {n} {m} 5 8"]
    for _ in range(items):
        lines.append(
            f"{rng.randint(0, largest_ts)} {rng.randint(0, m)} {rng.randint(1, 5)} {rng.randint(1, 8)}"
        )
    return lines


def lesson_records(rng, items):
    """o n m t h, then o records ts tts nap ora, on a square grid of about
    `items` cells, so that what lesson-grid writes grows with the input."""
    side = max(1, round(items**0.5))
    return records(rng, items, side - 1, side - 1, side - 1)


def subject_records(rng, items):
    """The same format for subject-tally: 1000 subjects, ts 0..999."""
    return records(rng, items, 1000, 40, 999)


def shared_languages(rng, items):
    """n m, then n + m lines "count name". Names are drawn from half as many
    names as entries, so about a quarter of them occur exactly twice; some
    hold a space, as names taken from the rest of a line may."""
    names = vocabulary(rng, items // 2)
    names = [name if i % 7 else "Old " + name for i, name in enumerate(names)]
    n = items // 2
    m = items - n
    lines = [f"{n} {m}"]
    for _ in range(items):
        lines.append(f"{rng.randint(1, 200000)} {rng.choice(names)}")
    return lines


def store_difference(rng, items):
    """n, n words, m, m words, one a line. The lists draw from overlapping
    ranges of one vocabulary, so both have repeats, shared words and words of
    their own."""
    words = vocabulary(rng, items // 2)
    cut = len(words) * 6 // 10
    first, second = words[:cut], words[len(words) - cut :]
    n = items // 2
    m = items - n
    return [str(n), *rng.choices(first, k=n), str(m), *rng.choices(second, k=m)]


def animal_eaters(rng, items):
    """n, then n lines "animal food". Foods are drawn from the animals and
    from as many words that are no animal."""
    animals = vocabulary(rng, items // 2)
    foods = animals[: len(animals) // 2] + vocabulary(rng, len(animals) // 2, 13, 16)
    lines = [str(items)]
    for _ in range(items):
        lines.append(f"{rng.choice(animals)} {rng.choice(foods)}")
    return lines


def recent_users(rng, items):
    """n, then n user names, one a line, from a tenth as many users."""
    users = vocabulary(rng, max(1, items // 10))
    return [str(items), *rng.choices(users, k=items)]


def reverse_check(rng, items):
    """A word of `items` letters and the same word backwards: every pair is
    traced and the answer is YES, the longest output for that length."""
    word = "".join(rng.choices(LETTERS, k=items))
    return [word, word[::-1]]


def letter_suffix(rng, items):
    """One word of `items` letters."""
    return ["".join(rng.choices(LETTERS, k=items))]


def power_pairs(rng, items):
    """n, then n integers from -2^20 to 2^21, one a line: a few million
    pairs of them sum to a power of two."""
    return [str(items), *(str(rng.randint(-(1 << 20), 1 << 21)) for _ in range(items))]


def coin_majority(rng, items):
    """n, then n coins from 1 to 2000, one a line."""
    return [str(items), *(str(rng.randint(1, 2000)) for _ in range(items))]


def oldest_salary(rng, items):
    """n, then n lines "age salary"; ages 18 to 70, so the oldest age occurs
    many times and the first of them must win."""
    lines = [str(items)]
    for _ in range(items):
        lines.append(f"{rng.randint(18, 70)} {rng.randint(100000, 999999)}")
    return lines


def fraction_product_cases():
    """The four integers of the slowest fraction-product inputs: products
    whose denominator is a prime or a prime square just below 2^31, where a
    search for a divisor counting down from the denominator would take two
    billion steps."""
    largest_prime = 2147483647  # 2^31 - 1
    second_prime = 2147483629  # the largest prime below it
    root_prime = 46337  # the largest prime whose square is below 2^31
    return {
        "prime-coprime": [largest_prime, 1, 1, second_prime],
        "prime-divides": [largest_prime, 1, 1, largest_prime],
        "prime-square-divides": [root_prime * root_prime, root_prime, 1, root_prime],
        "prime-square-coprime": [largest_prime, root_prime, 1, root_prime],
    }


GENERATORS = {
    "lesson-grid": lesson_records,
    "subject-tally": subject_records,
    "shared-languages": shared_languages,
    "store-difference": store_difference,
    "animal-eaters": animal_eaters,
    "recent-users": recent_users,
    "reverse-check": reverse_check,
    "letter-suffix": letter_suffix,
    "power-pairs": power_pairs,
    "coin-majority": coin_majority,
    "oldest-salary": oldest_salary,
}


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    program, size = sys.argv[1], sys.argv[2]
    seed = int(sys.argv[3]) if len(sys.argv) == 4 else 20261222
    if program == "fraction-product":
        print(*fraction_product_cases()[size], end="\n")
        return
    rng = random.Random(f"{program} {size} {seed}")
    sys.stdout.write("\n".join(GENERATORS[program](rng, int(size))) + "\n")


if __name__ == "__main__":
    main()
