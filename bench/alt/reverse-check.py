# reverse-check in Python: compare the first word forwards with the second
# backwards, tracing each pair, stopping at the first that differs.
import sys

words = sys.stdin.buffer.read().split()
first, second = (words + [b"", b""])[:2]
out = []
if len(first) == len(second):
    answer = b"YES"
    for a, b in zip(first, reversed(second)):
        out.append(b"\n%c %c\n" % (a, b))
        if a != b:
            answer = b"NO"
            break
    out.append(answer)
sys.stdout.buffer.write(b"".join(out))
