#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what landed there: every
# program in <prefix>/bin, runnable from there, and, when the build made
# manual pages, one page for each in <prefix>/share/man/man1 that man can
# show; the valid cases in <prefix>/share/exercises/cases/<program>/, where
# the installed exercise-check finds them.
#
#   install-test.sh CMAKE BUILD_DIR PAGES CASES PROGRAM...
#
# PAGES is 1 when the build made manual pages (help2man was found), else 0.
# CASES is the folder of the case files, tests/; PROGRAM... are the programs
# and exercise-check.
set -u

cmake=$1
build=$2
pages=$3
cases=$4
shift 4
programs=("$@")

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

problems=0
complain() {
  echo "FAIL: $*"
  problems=1
}

if ! "$cmake" --install "$build" --prefix "$prefix" >"$prefix/install.log" 2>&1; then
  cat "$prefix/install.log"
  echo "FAIL: cmake --install failed"
  exit 1
fi

# Exactly the programs, and (where made) exactly their pages: nothing left
# out, nothing extra such as a test driver.
expected_bin=$(printf '%s\n' "${programs[@]}" | sort)
found_bin=$(ls "$prefix/bin" 2>/dev/null | sort)
[ "$found_bin" = "$expected_bin" ] ||
  complain "$prefix/bin holds [$(echo $found_bin)], expected [$(echo $expected_bin)]"

for program in "${programs[@]}"; do
  installed=$prefix/bin/$program
  [ -x "$installed" ] || continue
  version=$("$installed" --version </dev/null)
  case $version in
  "$program "[0-9]*.[0-9]*.[0-9]*) ;;
  *) complain "$program --version wrote '$version'" ;;
  esac
done

# One installed program at work on real input, run from the prefix.
answer=$(printf '9 4 2 3' | "$prefix/bin/fraction-product")
[ "$answer" = "2 3" ] || complain "installed fraction-product answered '$answer', expected '2 3'"

# The valid cases (an expected output, and its input where there is one) of
# every program, and nothing else; the installed exercise-check finds them
# and the program beside it.
expected_cases=$(
  for program in "${programs[@]}"; do
    for expectation in "$cases/$program"/*.out; do
      [ -f "$expectation" ] || continue
      echo "$program/${expectation##*/}"
      [ -f "${expectation%.out}.in" ] && echo "$program/$(basename "${expectation%.out}.in")"
    done
  done | sort
)
found_cases=$(cd "$prefix/share/exercises/cases" 2>/dev/null && find . -type f | sed 's|^\./||' | sort)
[ "$found_cases" = "$expected_cases" ] ||
  complain "$prefix/share/exercises/cases differs from the valid cases (< expected, > found):
$(diff <(echo "$expected_cases") <(echo "$found_cases"))"
checked=$("$prefix/bin/exercise-check" recent-users -- "$prefix/bin/recent-users" 2>&1)
[[ $checked =~ ^recent-users:\ all\ [0-9]+\ cases\ passed$ ]] ||
  complain "the installed exercise-check on the installed recent-users wrote: $checked"
checked=$("$prefix/bin/exercise-check" --random 20 coin-majority -- "$prefix/bin/coin-majority" 2>&1)
[[ $checked =~ ^coin-majority:\ all\ 20\ generated\ inputs ]] ||
  complain "the installed exercise-check --random on the installed coin-majority wrote: $checked"

man_folder=$prefix/share/man/man1
if [ "$pages" = 1 ]; then
  expected_man=$(printf '%s.1\n' "${programs[@]}" | sort)
  found_man=$(ls "$man_folder" 2>/dev/null | sort)
  [ "$found_man" = "$expected_man" ] ||
    complain "$man_folder holds [$(echo $found_man)], expected [$(echo $expected_man)]"
  for program in "${programs[@]}"; do
    page=$man_folder/$program.1
    [ -f "$page" ] || continue
    title=$(tr '[:lower:]' '[:upper:]' <<<"$program")
    grep -q "^\.TH $title \"1\"" "$page" || complain "$page has no title line for $program"
  done
  if command -v man >/dev/null; then
    # man formats the page as a reader sees it; its NAME line and an option
    # from --help must be there.
    shown=$(MANPAGER=cat MANWIDTH=80 man -l "$man_folder/coin-majority.1" 2>&1)
    grep -qE '^ +coin-majority +- ' <<<"$shown" ||
      complain "man -l shows no NAME line for coin-majority: $shown"
    grep -q -- '--version' <<<"$shown" || complain "man -l shows no --version option: $shown"
  fi
elif [ -e "$man_folder" ]; then
  complain "manual pages were installed though the build made none"
fi

[ "$problems" -eq 0 ] || exit 1
if [ "$pages" = 1 ] && ! command -v man >/dev/null; then
  echo "man is not installed (Debian's man-db), so no page could be shown: skipped"
  exit 77
fi
echo "installed ${#programs[@]} programs$([ "$pages" = 1 ] && echo " and their manual pages") into a fresh prefix"
