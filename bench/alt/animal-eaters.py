# animal-eaters in Python: a set of the animals, then the sorted set of the
# animals whose food is one of them.
import sys

words = sys.stdin.buffer.read().split()
n = int(words[0])
animals = words[1 : 1 + 2 * n : 2]
foods = words[2 : 2 + 2 * n : 2]
eatable = set(animals)
out = sorted({animal for animal, food in zip(animals, foods) if food in eatable})
sys.stdout.buffer.write(b"%d\n" % len(out) + b"".join(word + b"\n" for word in out))
