#!/usr/bin/env bash
# Runs one program under every fault of its standard descriptors and every
# kind of argument, and checks that each ends as it must: the exit status,
# exactly one line "<program>: ..." on standard error, and nothing on
# standard output where the run failed.
#
#   io-faults.sh PROGRAM CASE_FOLDER VERSION READS
#
# CASE_FOLDER holds the program's case files: the first case that expects
# some output is the valid input. VERSION is what --version must show after
# the name. READS is 1 for a program that reads standard input, 0 for one
# that reads nothing (which then must not mind a standard input that cannot
# be read).
set -u

program=$1
cases=$2
version=$3
reads=$4
name=$(basename "$program")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

valid=
for expectation in "$cases"/*.out; do
  if [ -s "$expectation" ]; then
    valid=${expectation%.out}
    break
  fi
done
if [ -z "$valid" ]; then
  echo "FAIL: no case in $cases expects any output"
  exit 1
fi
input=/dev/null
[ -f "$valid.in" ] && input=$valid.in
expected_output=$valid.out

problems=0
complain() {
  echo "FAIL: $check: $*"
  problems=1
}

# One row of the table: a name, then how the program is run, as a command
# line for bash in which $program and $input stand for the program and its
# valid input; standard error always goes to the scratch folder, and
# standard output too unless the row sends it elsewhere.
run() {
  check=$1
  timeout 20 bash -c "$2" bash "$program" "$input" \
    >"$scratch/stdout" 2>"$scratch/stderr"
  status=$?
}
# Ran fine: status 0, the expected output, nothing on standard error.
succeeded() {
  [ "$status" -eq 0 ] || complain "exit status $status, expected 0"
  [ -s "$scratch/stderr" ] && complain "standard error is not empty: $(head -c 300 "$scratch/stderr")"
  [ "$#" -eq 0 ] || cmp -s "$scratch/stdout" "$1" || complain "standard output differs from $1"
}
# Failed as it must: this status, nothing on standard output, and standard
# error exactly the one line "<program>: <message>".
failed() {
  local expected_status=$1 message=$2
  [ "$status" -eq "$expected_status" ] || complain "exit status $status, expected $expected_status"
  [ -s "$scratch/stdout" ] && complain "standard output is not empty"
  printf '%s: %s\n' "$name" "$message" >"$scratch/expected-stderr"
  cmp -s "$scratch/stderr" "$scratch/expected-stderr" ||
    complain "standard error is \"$(head -c 300 "$scratch/stderr")\", expected \"$name: $message\""
}

run "valid input" '"$1" <"$2"'
succeeded "$expected_output"

if [ "$reads" -eq 1 ]; then
  run "stdin a directory" '"$1" </'
  failed 1 "cannot read standard input: Is a directory"
  run "stdin closed" '"$1" <&-'
  failed 1 "cannot read standard input: Bad file descriptor"
  # Endless input after a valid one: the program reads what it needs and ends.
  run "endless input" '{ cat "$2"; echo; yes 7; } | "$1" >/dev/null'
  [ "$status" -eq 0 ] || complain "exit status $status, expected 0 (124: it did not end)"
else
  run "stdin a directory" '"$1" </'
  succeeded "$expected_output"
  run "stdin closed" '"$1" <&-'
  succeeded "$expected_output"
fi

run "stdout /dev/full" '"$1" <"$2" >/dev/full'
failed 1 "cannot write standard output: No space left on device"
run "stdout closed" '"$1" <"$2" >&-'
failed 1 "cannot write standard output: Bad file descriptor"

run "--help" '"$1" --help </'
succeeded
head -n 1 "$scratch/stdout" | grep -q "^Usage: $name " || complain "it does not begin \"Usage: $name \""
cp "$scratch/stdout" "$scratch/help"
run "--help > /dev/full" '"$1" --help <"$2" >/dev/full'
failed 1 "cannot write standard output: No space left on device"

run "--version" '"$1" --version </'
succeeded
printf '%s %s\n' "$name" "$version" >"$scratch/expected-version"
cmp -s "$scratch/stdout" "$scratch/expected-version" ||
  complain "it shows \"$(head -c 300 "$scratch/stdout")\", expected \"$name $version\""

run "--bogus" '"$1" --bogus <"$2"'
failed 2 "unexpected argument '--bogus' (try --help)"
run "a file name" '"$1" in.txt <"$2"'
failed 2 "unexpected argument 'in.txt' (try --help)"
run "--help with more" '"$1" --help in.txt <"$2"'
failed 2 "unexpected argument 'in.txt' (try --help)"

# The example in --help is true: the command after "  $ " gives the
# indented lines below it (an output's missing last line break aside).
check="the example in --help"
command=$(sed -n 's/^  \$ //p' "$scratch/help")
sed -n '/^  \$ /,/^$/p' "$scratch/help" | sed '1d;$d' | sed 's/^  //' >"$scratch/example-expected"
if [ -z "$command" ]; then
  complain "there is no example command"
else
  (cd "$(dirname "$program")" && PATH=.:$PATH bash -c "$command") >"$scratch/example-got" 2>&1
  [ -n "$(tail -c 1 "$scratch/example-got")" ] && echo >>"$scratch/example-got"
  cmp -s "$scratch/example-got" "$scratch/example-expected" ||
    complain "\"$command\" gives \"$(head -c 300 "$scratch/example-got")\", not what --help shows"
fi

exit "$problems"
