# subject-tally in Python: a Counter of the subject indexes; max() keeps the
# first of equal counts, so the lowest index wins a tie.
import sys
from collections import Counter

o, n, m, t, h, *fields = map(int, sys.stdin.buffer.read().split())
counts = Counter(fields[0 : 4 * o : 4])
sys.stdout.write(str(max(range(n), key=lambda ts: counts[ts]) + 1))
