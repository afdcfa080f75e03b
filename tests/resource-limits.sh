#!/usr/bin/env bash
# Runs the word programs short of memory, address space and stack, and
# checks that each run either gives the whole answer, the same as without a
# limit, or fails cleanly: exit status 1, exactly "<program>: out of
# memory" on standard error and nothing on standard output. Never a part
# of the answer before the error, never a crash, never a hang (every run is
# under `timeout`).
#
#   resource-limits.sh BINARY_FOLDER ADDRESS_LIMITS
#
# BINARY_FOLDER holds recent-users, store-difference, animal-eaters and
# shared-languages. ADDRESS_LIMITS is 1 where `ulimit -v` can work; a
# sanitizer's shadow memory takes terabytes of address space, so there it
# is 0 and the scans of address space are skipped (the stack limit and the
# hang check still run).
#
# The checks:
#   - scans of `ulimit -v` from below what a run needs up to where it
#     passes, on a file and on a pipe, on inputs whose answers are written
#     in many blocks (recent-users: 100,000 distinct words, then 400,000
#     drawn from 20,000 more), and with a small stack (2,000,000 words
#     drawn from 100,000, where helper threads once waited for ever);
#   - the memory budget: an input within it (3 x its size + 32 MB) passes
#     under `ulimit -v` of 3 x its size + 64 MB, from a file and a pipe;
#   - `ulimit -s 64` on 200,000 distinct words of 40 bytes.
set -u

bin=$1
address_limits=$2

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

problems=0
complain() {
  echo "FAIL: $*"
  problems=1
}

# Word number i as four letters: distinct for i below 26^4.
words4='function w(i,  s, k) { s = ""; for (k = 0; k < 4; k++) { s = s sprintf("%c", 97 + i % 26); i = int(i / 26) } return s }'

# recent-users: the words once each, then draws from others.
awk "$words4"' BEGIN { srand(1); printf "500000"
  for (i = 0; i < 100000; i++) printf " %s", w(i)
  for (i = 0; i < 400000; i++) printf " %s", w(100000 + int(rand() * 20000)); print "" }' \
  > "$scratch/recent-users.blocks"
awk "$words4"' BEGIN { srand(2); printf "2000000"
  for (i = 0; i < 2000000; i++) printf " %s", w(int(rand() * 100000)); print "" }' \
  > "$scratch/recent-users.draws"

# Distinct words of 40 bytes, for the stack: the two ends of a number,
# the first eight digits spread so that the words come out of order.
word40='function d(i, n) { return sprintf("%08d%032d", (i * 7919) % n, i) }'
awk "$word40"' BEGIN { n = 200000; print n; for (i = 0; i < n; i++) print d(i, n)
  print n / 2; for (i = 0; i < n / 2; i++) print d(i * 3, n) }' > "$scratch/store-difference.long"
awk "$word40"' BEGIN { n = 200000; print n
  for (i = 0; i < n; i++) print d(i, n), d((i * 31) % n, n) }' > "$scratch/animal-eaters.long"
awk "$word40"' BEGIN { n = 100000; print n, n
  for (i = 0; i < 2 * n; i++) print (i * 37) % 1000, d(i % n, n) }' > "$scratch/shared-languages.long"
awk "$word40"' BEGIN { n = 200000; printf "%d", n; for (i = 0; i < n; i++) printf " %s", d(i, n)
  print "" }' > "$scratch/recent-users.long"

# Inputs within the budget, of a million words or so: typical words (a few
# thousand, repeating) and distinct ones, for every program.
awk "$words4"' BEGIN { srand(3); n = 1000000; printf "%d", n
  for (i = 0; i < n; i++) printf " %s", w(int(rand() * 5000)); print "" }' \
  > "$scratch/recent-users.typical"
awk "$words4"' BEGIN { n = 1000000; printf "%d", n; for (i = 0; i < n; i++) printf " %s", w(i)
  print "" }' > "$scratch/recent-users.distinct"
awk "$words4"' BEGIN { srand(4); n = 500000; print n; for (i = 0; i < n; i++) print w(int(rand() * 200000))
  print n; for (i = 0; i < n; i++) print w(int(rand() * 200000)) }' > "$scratch/store-difference.typical"
awk "$words4"' BEGIN { n = 500000; print n; for (i = 0; i < n; i++) print w(2 * i)
  print n; for (i = 0; i < n; i++) print w(2 * i + 1) }' > "$scratch/store-difference.distinct"
awk "$words4"' BEGIN { srand(5); n = 500000; print n
  for (i = 0; i < n; i++) print w(int(rand() * 100000)), w(int(rand() * 100000)) }' \
  > "$scratch/animal-eaters.typical"
awk "$words4"' BEGIN { n = 500000; print n; for (i = 0; i < n; i++) print w(i), w((i * 7) % n) }' \
  > "$scratch/animal-eaters.distinct"
awk "$words4"' BEGIN { srand(6); n = 250000; print n, n
  for (i = 0; i < 2 * n; i++) print int(rand() * 1000), w(int(rand() * 50000)) }' \
  > "$scratch/shared-languages.typical"
awk "$words4"' BEGIN { n = 250000; print n, n; for (i = 0; i < 2 * n; i++) print i % 1000, w(i) }' \
  > "$scratch/shared-languages.distinct"

# Each input's answer without a limit.
for input in "$scratch"/*.*; do
  case $input in *.out | *.err) continue ;; esac
  program=$(basename "${input%.*}")
  if ! timeout 60 "$bin/$program" < "$input" > "$input.out" 2> "$input.err"; then
    complain "$program $(basename "$input"): fails without a limit: $(head -c 200 "$input.err")"
  fi
done

# check LABEL PROGRAM INPUT HOW LIMITS: one run of PROGRAM on INPUT (HOW is
# file or pipe) under the ulimit commands LIMITS; sets `passed` to 1 where
# it gave the whole answer, 0 where it failed cleanly, and complains of
# anything else.
passed=0
check() {
  local label=$1 program=$2 input=$3 how=$4 limits=$5 status
  if [ "$how" = file ]; then
    timeout 20 bash -c "$limits; exec \"\$0\"" "$bin/$program" < "$input" \
      > "$scratch/out" 2> "$scratch/err"
    status=$?
  else
    cat "$input" | timeout 20 bash -c "$limits; exec \"\$0\"" "$bin/$program" \
      > "$scratch/out" 2> "$scratch/err"
    status=${PIPESTATUS[1]}
  fi
  passed=0
  if [ "$status" -eq 0 ] && cmp -s "$scratch/out" "$input.out" && [ ! -s "$scratch/err" ]; then
    passed=1
  elif [ "$status" -eq 124 ]; then
    complain "$label: no end within 20 s (a hang)"
  elif [ "$status" -ne 1 ]; then
    complain "$label: exit status $status: $(head -c 200 "$scratch/err")"
  elif [ -s "$scratch/out" ]; then
    complain "$label: $(wc -c < "$scratch/out") bytes of output, then: $(head -c 200 "$scratch/err")"
  elif [ "$(cat "$scratch/err")" != "$program: out of memory" ]; then
    complain "$label: not the one line of a shortage: $(head -c 200 "$scratch/err")"
  fi
}

# scan PROGRAM INPUT FROM TO STEP EXTRA: `ulimit -v` from FROM to TO kB,
# on a file and on a pipe, with the further limits EXTRA; each run whole
# or a clean failure (the budget below checks where they must pass).
scan() {
  local program=$1 input=$2 from=$3 to=$4 step=$5 extra=$6 how limit
  for how in file pipe; do
    for ((limit = from; limit <= to; limit += step)); do
      check "$program $(basename "$input") from a $how, $extra ulimit -v $limit" \
        "$program" "$input" "$how" "$extra ulimit -v $limit"
    done
  done
}

if [ "$address_limits" = 1 ]; then
  scan recent-users "$scratch/recent-users.blocks" 8192 20480 256 ""
  scan recent-users "$scratch/recent-users.draws" 9600 11800 32 "ulimit -s 256;"
  for program in store-difference animal-eaters shared-languages; do
    input=$scratch/$program.typical
    size=$(($(stat -c %s "$input") / 1024))
    scan "$program" "$input" 4096 $((3 * size + 65536)) $(((3 * size + 65536) / 30)) ""
  done
  # The budget: 3 x the input + 64 MB of address space, for an input within
  # 3 x the input + 32 MB of memory.
  for input in "$scratch"/*.typical "$scratch"/*.distinct "$scratch"/*.long \
    "$scratch"/recent-users.blocks "$scratch"/recent-users.draws; do
    program=$(basename "${input%.*}")
    size=$(stat -c %s "$input")
    for how in file pipe; do
      limit=$(((3 * size + (64 << 20)) / 1024))
      check "$program $(basename "$input") from a $how, within the budget ($limit kB)" \
        "$program" "$input" "$how" "ulimit -v $limit"
      [ "$passed" -eq 1 ] ||
        complain "$program $(basename "$input") from a $how: refused within the budget"
    done
  done
else
  echo "skipped: the scans of ulimit -v (a sanitizer's shadow memory takes more address space" \
    "than any limit)"
  # The hang that a small stack and a shortage once gave, without the
  # address limit: a small stack alone, on a file and on a pipe.
  for how in file pipe; do
    check "recent-users draws from a $how, ulimit -s 256" recent-users \
      "$scratch/recent-users.draws" "$how" "ulimit -s 256"
    [ "$passed" -eq 1 ] || complain "recent-users draws from a $how: fails under ulimit -s 256"
  done
fi

# A small stack: the programs' large scratch arrays live on the heap, and
# helper threads take stacks of their own size.
for input in "$scratch"/*.long; do
  program=$(basename "${input%.*}")
  for how in file pipe; do
    check "$program $(basename "$input") from a $how, ulimit -s 64" "$program" "$input" "$how" \
      "ulimit -s 64"
    [ "$passed" -eq 1 ] || complain "$program $(basename "$input") from a $how: fails under ulimit -s 64"
  done
done

if [ "$problems" -eq 0 ]; then
  echo "PASS"
fi
exit "$problems"
