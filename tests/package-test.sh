#!/usr/bin/env bash
# Makes the Debian package of the build with CPack, into a folder of its
# own, and checks what it holds: exactly the programs in /usr/bin, stripped
# and runnable, exactly their manual pages gzipped in /usr/share/man/man1
# (where the build made pages), exactly the valid cases in
# /usr/share/exercises/cases, where exercise-check finds them, the copyright
# file, changelog and lintian overrides; modes and owners as Debian wants
# them; the control fields; the dependencies that the programs really have.
# Then lintian, where it is installed, must find no error and no warning.
#
#   package-test.sh CPACK BUILD_DIR VERSION PAGES CASES PROGRAM...
#
# PAGES is 1 when the build made manual pages (help2man was found), else 0.
# CASES is the folder of the case files, tests/; PROGRAM... are the programs
# and exercise-check.
set -u

cpack=$1
build=$2
version=$3
pages=$4
cases=$5
shift 5
programs=("$@")

skip() {
  echo "skipped: $*"
  exit 77
}
[ -f "$build/CPackConfig.cmake" ] ||
  skip "this build offers no package (a sanitizer or fuzzing build is not for installing)"
command -v dpkg-deb >/dev/null || skip "dpkg-deb is not installed (Debian's dpkg)"
[ -x "$cpack" ] || skip "cpack is not installed beside cmake"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

problems=0
complain() {
  echo "FAIL: $*"
  problems=1
}

if ! "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack -G DEB failed"
  exit 1
fi
debs=("$work"/out/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "FAIL: cpack made [${debs[*]##*/}], expected one .deb"
  exit 1
fi
deb=${debs[0]}

# ---------------------------------------------------------------- control fields
field() {
  dpkg-deb --field "$deb" "$1"
}
package=$(field Package)
architecture=$(dpkg --print-architecture 2>/dev/null || field Architecture)
[ "${deb##*/}" = "${package}_$version-1_$architecture.deb" ] ||
  complain "the package file is ${deb##*/}, expected ${package}_$version-1_$architecture.deb"
[ "$(field Version)" = "$version-1" ] || complain "Version is '$(field Version)', expected '$version-1'"
[ "$(field Architecture)" = "$architecture" ] ||
  complain "Architecture is '$(field Architecture)', expected '$architecture'"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^@\>]+\>$ ]] ||
  complain "Maintainer '$(field Maintainer)' is not 'Name <address>'"
[ -n "$(field Section)" ] || complain "no Section"
[ "$(field Priority)" = optional ] || complain "Priority is '$(field Priority)', expected 'optional'"
# The description: a synopsis line that fits a listing, then a long text.
description=$(field Description)
synopsis=$(head -n 1 <<<"$description")
[ -n "$synopsis" ] && [ ${#synopsis} -le 80 ] || complain "synopsis '$synopsis' is empty or too long"
[ "$(wc -l <<<"$description")" -ge 3 ] || complain "no long description: $description"

# ---------------------------------------------------------------- the files
dpkg-deb --contents "$deb" >"$work/contents" || complain "dpkg-deb --contents failed"
# Every entry as "<mode> <owner> <path>", the path without its leading "./".
entries=$(awk '{ path = $6; sub(/^\.\//, "", path); print $1, $2, path }' "$work/contents")
expected_files=$(
  for program in "${programs[@]}"; do echo "-rwxr-xr-x root/root usr/bin/$program"; done
  if [ "$pages" = 1 ]; then
    for program in "${programs[@]}"; do
      echo "-rw-r--r-- root/root usr/share/man/man1/$program.1.gz"
    done
  fi
  for program in "${programs[@]}"; do
    for expectation in "$cases/$program"/*.out; do
      [ -f "$expectation" ] || continue
      echo "-rw-r--r-- root/root usr/share/exercises/cases/$program/${expectation##*/}"
      input=${expectation%.out}.in
      [ -f "$input" ] && echo "-rw-r--r-- root/root usr/share/exercises/cases/$program/${input##*/}"
    done
  done
  echo "-rw-r--r-- root/root usr/share/doc/$package/copyright"
  echo "-rw-r--r-- root/root usr/share/doc/$package/changelog.Debian.gz"
  echo "-rw-r--r-- root/root usr/share/lintian/overrides/$package"
)
found_files=$(grep -v '^d' <<<"$entries" | sort)
[ "$found_files" = "$(sort <<<"$expected_files")" ] ||
  complain "the package's files differ from those expected (< expected, > found):
$(diff <(sort <<<"$expected_files") <(echo "$found_files"))"
bad_folders=$(grep '^d' <<<"$entries" | grep -v '^drwxr-xr-x root/root ')
[ -z "$bad_folders" ] || complain "folders not 0755 root/root: $bad_folders"

dpkg-deb --extract "$deb" "$work/root" || complain "dpkg-deb --extract failed"
root=$work/root

# Each program runs from the package and is stripped of its symbols and of
# the sections that only name the compiler.
needing_libraries=0
for program in "${programs[@]}"; do
  installed=$root/usr/bin/$program
  [ -x "$installed" ] || continue
  answer=$("$installed" --version </dev/null)
  [ "$answer" = "$program $version" ] || complain "$program --version wrote '$answer'"
  sections=$(readelf --section-headers --wide "$installed")
  for section in .symtab .comment .note; do
    grep -qE " \\$section +" <<<"$sections" && complain "$program still holds the section $section"
  done
  readelf --dynamic "$installed" | grep -q '(NEEDED)' && needing_libraries=1
done

# exercise-check, run from the package, finds the cases and the program
# beside it there.
checked=$("$root/usr/bin/exercise-check" fraction-product -- "$root/usr/bin/fraction-product" 2>&1)
[[ $checked =~ ^fraction-product:\ all\ [0-9]+\ cases\ passed$ ]] ||
  complain "exercise-check from the package on its fraction-product wrote: $checked"

# Declared dependencies are the real ones: none for programs that load no
# shared library (statically linked), the C library at least otherwise.
depends=$(field Depends)
if [ "$needing_libraries" = 0 ]; then
  [ -z "$depends" ] || complain "the programs load no library, yet the package depends on '$depends'"
else
  grep -q 'libc6' <<<"$depends" || complain "the programs load libraries, yet Depends is '$depends'"
fi

# Pages compressed as gzip -9n makes them: no file name, no time stamp.
if [ "$pages" = 1 ]; then
  for program in "${programs[@]}"; do
    page=usr/share/man/man1/$program.1.gz
    [ -f "$root/$page" ] || continue
    title=$(tr '[:lower:]' '[:upper:]' <<<"$program")
    gzip -dc "$root/$page" | grep -q "^\.TH $title \"1\"" ||
      complain "$page has no title line for $program"
    # Bytes 4 to 8 of a gzip header: the flags (8 = a file name follows) and the time stamp.
    header=$(od -An -tu1 -j3 -N5 "$root/$page" | tr -s ' ')
    [ "$header" = " 0 0 0 0 0" ] || complain "$page keeps a name or time stamp (header bytes$header)"
  done
fi

doc=usr/share/doc/$package
[ "$(head -n 1 "$root/$doc/copyright" 2>/dev/null)" = \
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  complain "$doc/copyright is not in the machine-readable format"
grep -q '@[A-Z_]\+@' "$root/$doc/copyright" && complain "$doc/copyright holds an unfilled @VARIABLE@"
changelog_top=$(gzip -dc "$root/$doc/changelog.Debian.gz" 2>/dev/null | head -n 1)
[[ $changelog_top == "$package ($version-1) "* ]] ||
  complain "changelog.Debian.gz begins '$changelog_top', expected '$package ($version-1) ...'"

# ---------------------------------------------------------------- lintian
if [ "$problems" -eq 0 ] && command -v lintian >/dev/null; then
  if ! lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1; then
    cat "$work/lintian.log"
    complain "lintian found errors or warnings"
  fi
fi

[ "$problems" -eq 0 ] || exit 1
if ! command -v lintian >/dev/null; then
  echo "lintian is not installed, so the package was not checked by it: skipped"
  exit 77
fi
echo "${deb##*/}: ${#programs[@]} programs$([ "$pages" = 1 ] && echo " and their manual pages"), lintian clean"
