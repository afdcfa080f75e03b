# store-difference in Python: two sets and their symmetric difference, sorted
# (bytes sort byte by byte).
import sys

words = sys.stdin.buffer.read().split()
n = int(words[0])
m = int(words[n + 1])
first = set(words[1 : n + 1])
second = set(words[n + 2 : n + 2 + m])
out = sorted(first ^ second)
sys.stdout.buffer.write(b"%d\n" % len(out) + b"".join(word + b"\n" for word in out))
