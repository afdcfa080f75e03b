# recent-users in Python: dict.fromkeys over the reversed words keeps each
# word once, at its latest occurrence.
import sys

words = sys.stdin.buffer.read().split()
n = int(words[0])
latest_first = dict.fromkeys(reversed(words[1 : 1 + n]))
sys.stdout.buffer.write(b"\n" + b"".join(word + b"\n" for word in latest_first))
