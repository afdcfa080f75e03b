#!/usr/bin/env bash
# Runs one case file against one program and says what differs.
#
#   run-case.sh PROGRAM EXPECTATION
#
# EXPECTATION is <case>.out or <case>.err; <case>.in beside it, when present,
# is the program's standard input (else it gets none).
#   .out  exit status 0, standard output exactly these bytes, standard error empty
#   .err  exit status 1, standard output empty, standard error exactly this one
#         line, which starts with "<program>: "
set -u

program=$1
expectation=$2
case_path=${expectation%.*}
name=$(basename "$program")

input=/dev/null
[ -f "$case_path.in" ] && input=$case_path.in

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$program" <"$input" >"$scratch/stdout" 2>"$scratch/stderr"
status=$?

problems=0
complain() {
  echo "FAIL: $*"
  problems=1
}
show() {
  echo "--- $1 (as od -c):"
  od -c "$2" | head -20
}

case $expectation in
*.out)
  [ "$status" -eq 0 ] || complain "exit status $status, expected 0"
  if ! cmp -s "$scratch/stdout" "$expectation"; then
    complain "standard output differs from $expectation"
    show "expected" "$expectation"
    show "got" "$scratch/stdout"
  fi
  [ -s "$scratch/stderr" ] && complain "standard error is not empty"
  ;;
*.err)
  [ "$status" -eq 1 ] || complain "exit status $status, expected 1"
  [ -s "$scratch/stdout" ] && complain "standard output is not empty"
  if [ "$(wc -l <"$scratch/stderr")" -ne 1 ] || [ -n "$(tail -c 1 "$scratch/stderr")" ]; then
    complain "standard error is not exactly one line"
  fi
  case $(head -n 1 "$scratch/stderr") in
  "$name: "*) ;;
  *) complain "standard error does not start with \"$name: \"" ;;
  esac
  cmp -s "$scratch/stderr" "$expectation" || complain "standard error differs from $expectation"
  ;;
*)
  complain "$expectation is neither a .out nor a .err file"
  ;;
esac

if [ "$problems" -ne 0 ]; then
  if [ -s "$scratch/stderr" ]; then
    echo "--- standard error:"
    cat "$scratch/stderr"
  fi
  exit 1
fi
