# shared-languages in Python: the last count of each name and a Counter of
# how often each name occurs; among names that occur exactly twice, walked in
# byte order, the first smallest and the first largest count win.
import sys
from collections import Counter

lines = sys.stdin.buffer.read().split(b"\n")
n, m = map(int, lines[0].split())
last_count = {}
appearance = Counter()
for line in lines[1 : 1 + n + m]:
    count, name = line.split(b" ", 1)
    last_count[name] = int(count)
    appearance[name] += 1
twice = sorted(name for name, times in appearance.items() if times == 2)
low = [name for name in twice if last_count[name] < 100000]
high = [name for name in twice if last_count[name] > 0]
minname = min(low, key=last_count.get) if low else b"NINCS"
maxname = max(high, key=last_count.get) if high else b"NINCS"
sys.stdout.buffer.write(minname + b"\n" + maxname)
