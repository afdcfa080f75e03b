#!/usr/bin/env bash
# exercise-check against solutions whose faults are known: this project's
# own programs pass it, wrong solutions planted for the purpose (planted/)
# fail it with the right case and message, and --random finds a difference
# and shows it on a small input.
#
#   check-test.sh PART EXERCISE_CHECK PROGRAM...
#
# PART: own (the project's programs pass), planted (one wrong solution for
# each kind of mistake), random (the search for a difference and its
# shrinking) or usage (arguments and the check that cannot be made). The
# programs are those of build/bin, beside EXERCISE_CHECK.
set -u

part=$1
check=$2
shift 2
programs=("$@")
bin=$(dirname "$check")
planted=$(dirname "$0")/planted

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

problems=0
complain() {
  echo "FAIL: $*"
  problems=1
}

# Runs exercise-check with the arguments given; its output in $scratch/out,
# its standard error in $scratch/err, its status in $status.
run() {
  "$check" "$@" >"$scratch/out" 2>"$scratch/err"
  status=$?
}
expect_status() {
  [ "$status" -eq "$1" ] || complain "exercise-check $2: status $status, expected $1
$(cat "$scratch/out" "$scratch/err")"
}
# The lines of the report of one failed case, from its FAIL line to the
# empty line that ends it.
report_of() {
  awk -v title="FAIL $1" '$0 == title { shown = 1 } shown && $0 == "" { exit } shown' "$scratch/out"
}
expect_in_report() {
  local case=$1 text=$2
  report_of "$case" | grep -qF -- "$text" ||
    complain "the report of $case does not say '$text':
$(cat "$scratch/out")"
}

case $part in
own)
  # Every program passes its own cases, and the twelve that read input
  # agree with themselves on inputs made at random: each of those inputs is
  # one the program takes, so none is made anew, but where a program asks
  # more than its format.
  for program in "${programs[@]}"; do
    run "$program" -- "$bin/$program"
    expect_status 0 "$program -- $program"
    grep -qE "^$program: (all [0-9]+ cases|its one case) passed$" "$scratch/out" ||
      complain "$program: no line saying that its cases passed: $(cat "$scratch/out")"
    run --random 60 --seed 5 --size 8 "$program" -- "$bin/$program"
    expect_status 0 "--random 60 $program -- $program"
    case $program in
    coin-majority | oldest-salary) ;;
    *) grep -q 'made anew' "$scratch/out" && complain "$program refused inputs made for it: $(cat "$scratch/out")" ;;
    esac
    [ -s "$scratch/err" ] && complain "$program: standard error not empty: $(cat "$scratch/err")"
  done
  ;;

planted)
  # Each wrong solution: the program, the case that must fail, and what its
  # report must say. Wrong solutions fail every case they get wrong; the
  # case named here is one of them, and where a case is right it must not
  # be reported.
  while IFS='|' read -r solution program failing says; do
    arguments=("$program")
    [ "$program" = letter-suffix ] && arguments=(--timeout 0.3 "$program")
    run "${arguments[@]}" -- bash "$planted/$solution"
    expect_status 1 "$program -- $solution"
    expect_in_report "$program/$failing" "$says"
    grep -qE "^$program: ([0-9]+ of [0-9]+ cases|its one case) failed$" "$scratch/out" ||
      complain "$solution: no summary line of failed cases: $(tail -n 1 "$scratch/out")"
  done <<'EOF'
conversion-demo-no-final-break.sh|conversion-demo|output|the output differs: the output ends without a line break
recent-users-first-occurrence.sh|recent-users|worked-example|the output differs: the lines are in another order
recent-users-no-empty-line.sh|recent-users|worked-example|the output differs: the output should begin with an empty line
store-difference-count-one-more.sh|store-difference|worked-example|the count on the first line differs (expected 3, got 4)
fraction-product-crash.sh|fraction-product|zero-numerator|it was killed by signal 11
letter-suffix-loops-without-a-word.sh|letter-suffix|empty-input|it did not end within 0.3 s and was stopped
power-demo-writes-to-standard-error.sh|power-demo|output|it wrote to standard error
gcd-demo-exit-status.sh|gcd-demo|output|it ended with exit status 3, not 0
EOF

  # The report shows the case's input and both outputs, line breaks made
  # visible, side by side.
  run recent-users -- bash "$planted/recent-users-first-occurrence.sh"
  expected_report='FAIL recent-users/worked-example
  - the output differs: the lines are in another order (each word stands where it occurs last, the latest first)
  input:
    5⏎
    x y x z y⏎
  output:
    expected   your output
    ⏎          ⏎
    y⏎       ≠ z⏎
    z⏎       ≠ y⏎
    x⏎         x⏎
    the first difference: line 2, byte 1'
  [ "$(report_of recent-users/worked-example)" = "$expected_report" ] ||
    complain "the report of recent-users/worked-example is not as expected:
$(report_of recent-users/worked-example)"
  # A case that the wrong solution gets right is not reported.
  report_of recent-users/no-words | grep -q . && complain "recent-users/no-words reported though right"
  run conversion-demo -- bash "$planted/conversion-demo-no-final-break.sh"
  expect_in_report conversion-demo/output "your output has no line break at the end"

  # A solution that loops is stopped with everything it started: nothing
  # of the planted loop is left running afterwards.
  run --timeout 0.3 letter-suffix -- bash "$planted/letter-suffix-loops-without-a-word.sh"
  pgrep -f "$planted/letter-suffix-loops-without-a-word.sh" >/dev/null &&
    complain "the looping solution still runs after exercise-check has ended"
  ;;

random)
  # The search finds the planted mistake and shows it on an input of a few
  # items: a word repeated around another one, two coins at most.
  for seed in 1 2 3; do
    run --random 100 --seed "$seed" recent-users -- bash "$planted/recent-users-first-occurrence.sh"
    expect_status 1 "--random recent-users -- recent-users-first-occurrence.sh"
    shown=$(grep -A1 '^  input:$' "$scratch/out" | tail -n 1)
    words=$(wc -w <<<"$shown")
    [ "$words" -ge 4 ] && [ "$words" -le 5 ] ||
      complain "seed $seed: recent-users shown on '$shown', expected a count and 3 or 4 words"
    grep -qF 'the lines are in another order' "$scratch/out" ||
      complain "seed $seed: no rule named: $(cat "$scratch/out")"
    grep -qE "^recent-users: generated input [0-9]+ of 100 differs .* --random 100 --seed $seed --size 6 makes the same inputs again$" \
      "$scratch/out" || complain "seed $seed: no summary line: $(tail -n 1 "$scratch/out")"

    run --random 100 --seed "$seed" coin-majority -- bash "$planted/coin-majority-half-is-enough.sh"
    expect_status 1 "--random coin-majority -- coin-majority-half-is-enough.sh"
    shown=$(grep -A1 '^  input:$' "$scratch/out" | tail -n 1)
    [ "$(wc -w <<<"$shown")" -le 3 ] ||
      complain "seed $seed: coin-majority shown on '$shown', expected at most two coins"
  done
  # The same seed makes the same inputs, so the same report.
  run --random 100 --seed 9 recent-users -- bash "$planted/recent-users-first-occurrence.sh"
  cp "$scratch/out" "$scratch/first"
  run --random 100 --seed 9 recent-users -- bash "$planted/recent-users-first-occurrence.sh"
  cmp -s "$scratch/first" "$scratch/out" || complain "--seed 9 twice gave two reports"
  # A crash is shrunk as a crash.
  run --random 20 --seed 4 fraction-product -- bash "$planted/fraction-product-crash.sh"
  expect_status 1 "--random fraction-product -- fraction-product-crash.sh"
  grep -qF 'it was killed by signal 11' "$scratch/out" || complain "no crash reported: $(cat "$scratch/out")"
  grep -A1 '^  input:$' "$scratch/out" | tail -n 1 | grep -qE '^    [01] [01] [01] [01]⏎$' ||
    complain "the crash is not shown on the smallest fractions: $(cat "$scratch/out")"
  # The demonstrations read nothing: --random says so and checks the case.
  run --random 10 gcd-demo -- "$bin/gcd-demo"
  expect_status 0 "--random 10 gcd-demo"
  grep -q '^gcd-demo reads no input, so --random has none to make' "$scratch/out" ||
    complain "--random on gcd-demo does not say that it makes nothing: $(cat "$scratch/out")"
  ;;

usage)
  # Arguments it does not take: one line, status 2.
  while IFS='|' read -r arguments says; do
    read -ra words <<<"$arguments"
    run "${words[@]}"
    expect_status 2 "$arguments"
    [ "$(wc -l <"$scratch/err")" -eq 1 ] && grep -qF "exercise-check: $says" "$scratch/err" ||
      complain "exercise-check $arguments: standard error '$(cat "$scratch/err")', expected '$says'"
    [ -s "$scratch/out" ] && complain "exercise-check $arguments wrote to standard output"
  done <<'EOF'
|which exercise?
no-such-program -- true|there is no exercise 'no-such-program'
recent-users|no command to check: put it after --
recent-users --|no command to check: put it after --
--random 0 recent-users -- true|--random takes a whole number from 1
--timeout -1 recent-users -- true|--timeout takes a number of seconds above 0
--seed|--seed needs a value
--frobnicate recent-users -- true|unexpected argument '--frobnicate'
recent-users power-pairs -- true|one program at a time
EOF
  # The check that cannot be made: one line, status 1.
  run recent-users -- "$scratch/no-such-command"
  expect_status 1 "recent-users -- no-such-command"
  grep -qF "exercise-check: cannot run '$scratch/no-such-command': No such file or directory" \
    "$scratch/err" || complain "a command that cannot run: '$(cat "$scratch/err")'"
  run --cases "$scratch" recent-users -- true
  expect_status 1 "--cases (empty folder)"
  grep -qF "exercise-check: no cases of recent-users in" "$scratch/err" ||
    complain "no cases: '$(cat "$scratch/err")'"
  run --random 5 --reference "$scratch/none" recent-users -- true
  expect_status 1 "--reference (none)"
  grep -qF "exercise-check: no program to compare with at" "$scratch/err" ||
    complain "no reference: '$(cat "$scratch/err")'"
  # --help and --version, as every program has them.
  run --help
  expect_status 0 --help
  head -n 1 "$scratch/out" | grep -q '^Usage: exercise-check ' || complain "--help: $(head -n 1 "$scratch/out")"
  grep -q '^Exit status:$' "$scratch/out" || complain "--help has no exit status section"
  run --version
  expect_status 0 --version
  grep -qE '^exercise-check [0-9]+\.[0-9]+\.[0-9]+$' "$scratch/out" || complain "--version: $(cat "$scratch/out")"
  ;;

*)
  echo "check-test.sh: no part '$part'" >&2
  exit 2
  ;;
esac

[ "$problems" -eq 0 ] || exit 1
echo "exercise-check, $part: as expected"
