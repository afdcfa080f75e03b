#!/usr/bin/env bash
# Runs one program that reads standard input on input that never ends and
# on input with more after what the program needs, and checks that
#   - an endless first integer (NUL bytes, digits) is refused at once with
#     its one error line, and a run of zeros, however long, is passed over
#     in little memory;
#   - from a file, what follows the last item the program used is left
#     there: `{ program; cat; } < file` hands it to cat.
#
#   input-limits.sh PROGRAM BOUNDED
#
# BOUNDED is 1 where the address space can be bounded (ulimit -v), so that
# holding an endless token fails the test instead of filling the machine;
# 0 under AddressSanitizer, whose shadow memory needs more address space
# than any such bound: there only the time limits and messages are checked.
set -u

program=$1
bounded=$2
name=$(basename "$program")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Each program's valid input, and the item its first token is: an integer
# named so in its messages, or empty for a program whose first item is a
# word (which it needs whole, so an endless one is not refused before
# memory runs out). Shared-languages takes each name to the end of its
# line, line feed and all.
case $name in
lesson-grid) input='3 2 1 7 5  2 0 1 1  0 1 1 2  2 1 3 4' first='the record count o' ;;
subject-tally) input='5 3 2 0 0  1 0 1 1  2 1 1 2  1 1 2 1  2 0 2 2  0 0 3 3'
  first='the record count o' ;;
shared-languages) input=$'2 2\n10 English\n5 German\n20 English\n7 German\n'
  first='the length n of the first list' ;;
store-difference) input='3 apple pear plum  2 plum fig' first='the word count n' ;;
animal-eaters) input='3  cat mouse  mouse cheese  owl mouse' first='the pair count n' ;;
recent-users) input='4 sam ann sam bob' first='the word count n' ;;
reverse-check) input='abc cba' first= ;;
letter-suffix) input='ab' first= ;;
power-pairs) input='4  1 1 3 5' first='the count n' ;;
coin-majority) input='3  1 2 3' first='the coin count n' ;;
oldest-salary) input='3  30 100  45 200  45 300' first='the worker count n' ;;
fraction-product) input='9 4 2 3' first='the numerator of the first fraction' ;;
*)
  echo "FAIL: no input known for $name"
  exit 1
  ;;
esac

problems=0
complain() {
  echo "FAIL: $check: $*"
  problems=1
}

# `command` (bash, with $1 the program) within `seconds`, under a bound of
# `megabytes` of address space where that can be set.
run() {
  check=$1 seconds=$2 megabytes=$3
  local limit=
  [ "$bounded" -eq 1 ] && limit="ulimit -v $((megabytes * 1024));"
  timeout "$seconds" bash -c "$limit $4" bash "$program" \
    >"$scratch/stdout" 2>"$scratch/stderr"
  status=$?
}
failed_with() {
  [ "$status" -eq 1 ] || complain "exit status $status, expected 1 (124: it did not end)"
  [ -s "$scratch/stdout" ] && complain "standard output is not empty"
  printf '%s: %s\n' "$name" "$1" >"$scratch/expected"
  cmp -s "$scratch/stderr" "$scratch/expected" ||
    complain "standard error is \"$(head -c 300 "$scratch/stderr")\", expected \"$name: $1\""
}

printf '%s' "$input" >"$scratch/valid"
"$program" <"$scratch/valid" >"$scratch/answer" 2>"$scratch/stderr" ||
  { echo "FAIL: the valid input fails: $(head -c 300 "$scratch/stderr")"; exit 1; }

if [ -n "$first" ]; then
  forty_nuls=$(printf '\\x00%.0s' {1..40})
  run "/dev/zero" 10 128 '"$1" </dev/zero'
  failed_with "$first: '$forty_nuls...' is not an integer"

  run "endless digits" 10 128 'yes 1 | tr -d "\n" | "$1"'
  failed_with "$first: '$(printf '1%.0s' {1..40})...' is outside the signed 32-bit range"

  run "endless sign and digits" 10 128 '{ printf -- -; yes 9 | tr -d "\n"; } | "$1"'
  failed_with "$first: '-$(printf '9%.0s' {1..39})...' is outside the signed 32-bit range"

  # 100 MB of zeros before the first number's own digits: holding them
  # would take more than the bound.
  run "a first number after 100 MB of zeros" 60 128 \
    "{ printf +; head -c 100000000 /dev/zero | tr '\\0' 0; cat '$scratch/valid'; } | \"\$1\""
  [ "$status" -eq 0 ] || complain "exit status $status, expected 0: $(head -c 300 "$scratch/stderr")"
  cmp -s "$scratch/stdout" "$scratch/answer" || complain "standard output differs from the valid input's"

  # Zeros that never end may still become a number: the program reads on,
  # in the little memory it started with, until it is stopped.
  if [ "$bounded" -eq 1 ]; then
    run "endless zeros" 2 128 'yes 0 | tr -d "\n" | "$1"'
    [ "$status" -eq 124 ] || complain "exit status $status, expected 124 (still reading when stopped)"
  fi
elif [ "$bounded" -eq 1 ]; then
  # An endless word is needed whole: memory runs out, and that is said.
  run "/dev/zero" 10 128 '"$1" </dev/zero'
  failed_with "out of memory"
fi

# What follows the last item used, from its first byte (the whitespace
# after a token; the line after shared-languages' last line).
surplus=$' 7 rest\tof the input\n'
[ "$name" = shared-languages ] && surplus=$'rest of the input\n'
# `file` run as `{ program; cat; } < file`: the program's output must be
# `answer`, and cat's the bytes in `rest`.
hands_on() {
  check=$1
  { "$program" >"$scratch/stdout" 2>"$scratch/stderr"; cat >"$scratch/rest"; } <"$2"
  status=$?
  [ "$status" -eq 0 ] || complain "exit status $status, expected 0: $(head -c 300 "$scratch/stderr")"
  cmp -s "$scratch/stdout" "$3" || complain "standard output differs from $3"
  cmp -s "$scratch/rest" "$4" || complain "cat got $(wc -c <"$scratch/rest") bytes, not the $(wc -c <"$4") after the last item used"
}
printf '%s' "$surplus" >"$scratch/surplus"
cat "$scratch/valid" "$scratch/surplus" >"$scratch/with-surplus"
hands_on "surplus after a small input" "$scratch/with-surplus" "$scratch/answer" "$scratch/surplus"

if [ "$name" = recent-users ]; then
  # Over 256 kB from a file: read in stretches on threads, the last of
  # which holds words past the nth; a surplus of words far longer than a
  # chunk the reader takes at a time.
  awk 'BEGIN { n = 60000; printf "%d\n", n
               for (i = 0; i < n - 1; i++) printf "user%d ", (i * 7919) % 5000
               printf "user-last" }' >"$scratch/large"
  "$program" <"$scratch/large" >"$scratch/large-answer" 2>"$scratch/stderr" ||
    complain "the large input fails: $(head -c 300 "$scratch/stderr")"
  awk 'BEGIN { for (i = 0; i < 40000; i++) printf " surplus%d", i; printf "\n" }' \
    >"$scratch/large-surplus"
  cat "$scratch/large" "$scratch/large-surplus" >"$scratch/large-with-surplus"
  hands_on "surplus after a large input" "$scratch/large-with-surplus" \
    "$scratch/large-answer" "$scratch/large-surplus"
fi

exit "$problems"
