# power-pairs in Python: a Counter of the numbers; for each distinct number
# and each power of two from 2 to 2^30, count its partners, so the work grows
# with the distinct numbers, not with the pairs.
import sys
from collections import Counter

n, *numbers = map(int, sys.stdin.buffer.read().split())
counts = Counter(numbers[:n])
powers = [1 << k for k in range(1, 31)]
pairs = 0
for x, times in counts.items():
    for power in powers:
        partner = power - x
        if partner == x:
            pairs += times * (times - 1) // 2
        elif partner > x:
            pairs += times * counts.get(partner, 0)
sys.stdout.write(str(pairs))
