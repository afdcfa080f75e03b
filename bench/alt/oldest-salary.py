# oldest-salary in Python: max() by age keeps the first of the oldest.
import sys

n, *fields = map(int, sys.stdin.buffer.read().split())
workers = zip(fields[0 : 2 * n : 2], fields[1 : 2 * n : 2])
sys.stdout.write(str(max(workers, key=lambda worker: worker[0])[1]))
