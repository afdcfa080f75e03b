#!/usr/bin/env bash
# usage: bash fuzz/run.sh BUILD_DIR
#
# Runs every fuzz target built in BUILD_DIR (configured with -DFUZZ=ON
# -DCMAKE_CXX_COMPILER=clang++) for FUZZ_SECONDS seconds each (default 15),
# a few at a time, each seeded with its program's case inputs,
# tests/<program>/*.in. It builds nothing. The corpora are copies in a
# scratch folder (FUZZ_WORK, default a new temporary one), so tests/ is never
# written. Prints the executions each target reached; exits nonzero when any
# target found an input that fails, and prints where that input was saved.
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: bash fuzz/run.sh BUILD_DIR" >&2
    exit 2
fi
build=$1
seconds=${FUZZ_SECONDS:-15}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=${FUZZ_WORK:-$(mktemp -d "${TMPDIR:-/tmp}/fuzz.XXXXXX")}
mkdir -p "$work"

programs=(lesson-grid subject-tally
          shared-languages store-difference animal-eaters recent-users
          reverse-check letter-suffix
          power-pairs coin-majority oldest-salary fraction-product)

for program in "${programs[@]}"; do
    if [[ ! -x $build/fuzz/$program-fuzz ]]; then
        echo "fuzz/run.sh: no fuzz target $build/fuzz/$program-fuzz (build with -DFUZZ=ON)" >&2
        exit 2
    fi
done

# As many side by side as there are processors, but no more than 4: the
# machine is shared and each target also needs its memory.
jobs=$(nproc)
if ((jobs > 4)); then
    jobs=4
fi

# One target: its corpus starts as a copy of the case inputs. A run ends
# after the time given, or at the first finding, which libFuzzer saves under
# findings/. An input that runs over 5 seconds counts as a hang; a single
# allocation over 2 GB is a finding too, since no bound read from the input
# may make a program allocate ahead of its data.
fuzz_one() {
    local program=$1
    local folder=$work/$program
    mkdir -p "$folder/corpus" "$folder/findings"
    cp "$root/tests/$program"/*.in "$folder/corpus/" 2>/dev/null || true
    local status=0
    "$build/fuzz/$program-fuzz" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
        -dict="$root/fuzz/tokens.dict" -print_final_stats=1 -artifact_prefix="$folder/findings/" \
        "$folder/corpus" >"$folder/log" 2>&1 || status=$?
    echo "$status" >"$folder/status"
}

running=0
for program in "${programs[@]}"; do
    fuzz_one "$program" &
    running=$((running + 1))
    if ((running >= jobs)); then
        wait -n || true
        running=$((running - 1))
    fi
done
wait

failed=0
for program in "${programs[@]}"; do
    folder=$work/$program
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$folder/log" | tail -n 1)
    status=$(cat "$folder/status" 2>/dev/null || echo "none")
    if [[ $status == 0 ]] && [[ -z $(ls -A "$folder/findings") ]]; then
        printf '%-18s %10s executions, nothing found\n' "$program" "${runs:-?}"
        continue
    fi
    failed=1
    printf '%-18s %10s executions, FAILED (status %s); log: %s\n' \
        "$program" "${runs:-?}" "$status" "$folder/log"
    grep -E '^(fuzz: |==[0-9]+==ERROR|SUMMARY)|runtime error' "$folder/log" | head -n 5 | sed 's/^/    /'
    for finding in "$folder/findings"/*; do
        [[ -e $finding ]] || continue
        echo "    input: $finding ($(wc -c <"$finding") bytes), starting:"
        head -c 160 "$finding" | od -An -c | sed 's/^/      /'
    done
done

if ((failed)); then
    echo "fuzz/run.sh: findings above; the scratch folder $work is kept" >&2
    exit 1
fi
if [[ -z ${FUZZ_WORK:-} ]]; then
    rm -rf "$work"
fi
echo "fuzz/run.sh: every target ran ${seconds} s with nothing found"
