# letter-suffix in Python: the word with each letter a..z, each followed by
# a space.
import sys

word = (sys.stdin.buffer.read().split() or [b""])[0]
sys.stdout.buffer.write(b"".join(word + bytes([letter]) + b" " for letter in range(97, 123)))
