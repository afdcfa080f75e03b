# coin-majority in Python: sort the coins largest first and take them until
# they are worth more than half of the total (the totals here are positive,
# where // and truncation agree).
import sys
from itertools import accumulate

n, *coins = map(int, sys.stdin.buffer.read().split())
coins = sorted(coins[:n], reverse=True)
half = sum(coins) // 2
taken = next(i for i, worth in enumerate(accumulate(coins), 1) if worth > half)
sys.stdout.write(str(taken))
