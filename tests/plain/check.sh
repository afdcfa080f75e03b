#!/usr/bin/env bash
# Holds a program to its plain form on every valid case of its folder (each
# <case>.out, with <case>.in as input, or none where there is no .in): both
# end with status 0, write nothing on standard error, and write the same
# bytes. On inputs drawn at random, exercise-check --random does the same
# (tests/CMakeLists.txt).
#
#   check.sh PROGRAM PLAIN CASE-FOLDER
set -u

if [ $# -ne 3 ]; then
  echo "usage: check.sh PROGRAM PLAIN CASE-FOLDER" >&2
  exit 2
fi
program=$1
plain=$2
name=$(basename "$program")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/program" "$scratch/plain" "$scratch/program-errors" "$scratch/plain-errors"

# inputs[k] is the input file of the run called labels[k].
inputs=()
labels=()
for expectation in "$3"/*.out; do
  [ -e "$expectation" ] || continue
  case_path=${expectation%.out}
  input=/dev/null
  [ -f "$case_path.in" ] && input=$case_path.in
  inputs+=("$input")
  labels+=("$(basename "$case_path")")
done
if [ ${#inputs[@]} -eq 0 ]; then
  echo "FAIL: no inputs to compare on"
  exit 1
fi

failures=()
for k in "${!inputs[@]}"; do
  label=${labels[k]}
  for side in program plain; do
    if [ $side = program ]; then run=$program; else run=$plain; fi
    "$run" <"${inputs[k]}" >"$scratch/$side/$label" 2>"$scratch/$side-errors/$label"
    status=$?
    if [ "$status" -ne 0 ] || [ -s "$scratch/$side-errors/$label" ]; then
      failures+=("$label: $side ended with status $status, or wrote on standard error")
    fi
  done
done
# One comparison of all the outputs at once; the differing ones are named.
while read -r label; do
  failures+=("$label: the outputs differ")
done < <(diff -rq "$scratch/program" "$scratch/plain" | sed -n 's|^Files .*/program/\(.*\) and .* differ$|\1|p')

if [ ${#failures[@]} -eq 0 ]; then
  echo "$name and its plain form agree on ${#inputs[@]} inputs"
  exit 0
fi
echo "FAIL: $name and its plain form disagree on ${#failures[@]} of ${#inputs[@]} runs"
shown=0
for failure in "${failures[@]}"; do
  label=${failure%%:*}
  echo "--- $failure"
  if [ $shown -lt 3 ]; then
    for k in "${!labels[@]}"; do
      [ "${labels[k]}" = "$label" ] && input=${inputs[k]}
    done
    echo "input (as od -c):"
    od -c "$input" | head -8
    for side in program plain; do
      echo "$side's output (as od -c):"
      od -c "$scratch/$side/$label" | head -8
      if [ -s "$scratch/$side-errors/$label" ]; then
        echo "$side's standard error:"
        head -3 "$scratch/$side-errors/$label"
      fi
    done
  fi
  shown=$((shown + 1))
done
exit 1
