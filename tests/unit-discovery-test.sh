#!/usr/bin/env bash
# The listing of unit tests when ctest starts (unit-tests.cmake), on two
# stand-ins for unit-test programs: one that lists its tests and passes them,
# and one that crashes as soon as it starts. The broken one must show up as
# one failed test while the other's tests still run and pass.
#
#   unit-discovery-test.sh CTEST UNIT_TESTS_SCRIPT
set -u

ctest=$1
script=$2

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Lists like a GoogleTest program linked with gtest_main, a parameter's
# comment and all; runs any one test by --gtest_filter and passes it.
cat >"$scratch/working" <<'PROGRAM'
#!/usr/bin/env bash
if [ "$1" = --gtest_list_tests ]; then
  printf 'Running main() from /usr/src/googletest/googletest/src/gtest_main.cc\n'
  printf 'Suite.\n  First\n  Second  # GetParam() = 3\nOther.\n  DISABLED_Third\n'
  exit 0
fi
case $1 in
--gtest_filter=Suite.First | --gtest_filter=Suite.Second) exit 0 ;;
*) exit 1 ;;
esac
PROGRAM
# Stops before it can list anything, as a sanitizer's report at start does.
printf '#!/usr/bin/env bash\nkill -ABRT $$\n' >"$scratch/broken"
chmod +x "$scratch/working" "$scratch/broken"

{
  for program in broken working; do
    echo "set(unit_test_executable [==[$scratch/$program]==])"
    echo "set(unit_test_prefix [==[$program/]==])"
    echo "set(unit_test_timeout 20)"
    echo "set(unit_test_environment [==[A=1;B=2]==])"
    echo "include([==[$script]==])"
  done
} >"$scratch/CTestTestfile.cmake"

(cd "$scratch" && "$ctest" --no-label-summary -j1) >"$scratch/log" 2>&1
status=$?

problems=0
expect() {
  grep -E -q "$1" "$scratch/log" || {
    echo "FAIL: ctest's output has no line like: $1"
    problems=1
  }
}
expect '[0-9]+ - broken/lists-its-tests \(Subprocess aborted\)'
expect 'working/Suite\.First \.+ +Passed'
expect 'working/Suite\.Second \.+ +Passed'
expect 'working/Other\.DISABLED_Third \.+\*+Not Run \(Disabled\)'
expect '67% tests passed, 1 tests failed out of 3'
[ "$status" -ne 0 ] || {
  echo "FAIL: ctest ended with status 0 though a test failed"
  problems=1
}
if [ "$problems" -ne 0 ]; then
  echo "--- ctest's output:"
  cat "$scratch/log"
  exit 1
fi
