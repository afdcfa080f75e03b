# lesson-grid as a user would write it in Python: a set of the (tts, ts)
# pairs named, then the grid written line by line.
import sys

o, n, m, t, h, *fields = map(int, sys.stdin.buffer.read().split())
marked = set(zip(fields[1 : 4 * o : 4], fields[0 : 4 * o : 4]))
lines = []
counts = []
for tts in range(m + 1):
    cells = [b"1 " if (tts, ts) in marked else b"0 " for ts in range(n + 1)]
    lines.append(b"".join(cells) + b"\n")
    counts.append(cells.count(b"1 "))
fullest = counts.index(max(counts))
sys.stdout.buffer.write(b"".join(lines) + str(fullest).encode())
