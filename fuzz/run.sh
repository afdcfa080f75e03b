#!/usr/bin/env bash
# usage: bash fuzz/run.sh [--merge] BUILD_DIR
#
# Runs every fuzz target built in BUILD_DIR (configured with -DFUZZ=ON
# -DCMAKE_CXX_COMPILER=clang++) for FUZZ_SECONDS seconds each (default 15),
# FUZZ_JOBS at a time (default as many as there are processors, at most 4).
# It builds nothing. Each target starts from its corpus, fuzz/corpus/<program>/,
# and its program's case inputs, tests/<program>/*.in, copied to a scratch
# folder (FUZZ_WORK, default a new temporary one), so a plain run never writes
# the repository. Prints the executions each target reached; exits nonzero
# when any target found an input that fails, and prints where that input was
# saved.
#
# --merge   after a run in which nothing was found, folds what each target
#           learnt back into fuzz/corpus/<program>/: libFuzzer's -merge=1
#           keeps, of the old corpus, the case inputs and every input the run
#           made, the fewest that reach all the coverage they reach together.
#           The corpus stays a few hundred small files a target.
#
# The longer campaign, run by hand now and then (not in CI): ten minutes a
# target, four at a time, so about half an hour in all, which reaches well
# over a million executions for every target on a machine like the one CI
# uses; then the merge, and the corpus it leaves is committed:
#
#   cmake --preset fuzz && cmake --build --preset fuzz
#   FUZZ_SECONDS=600 bash fuzz/run.sh --merge build-fuzz
#   git add fuzz/corpus
set -euo pipefail

merge=0
if [[ ${1-} == --merge ]]; then
    merge=1
    shift
fi
if [[ $# -ne 1 ]]; then
    echo "usage: bash fuzz/run.sh [--merge] BUILD_DIR" >&2
    exit 2
fi
build=$1
seconds=${FUZZ_SECONDS:-15}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
    # libFuzzer takes 0 for "no limit", which a script must never ask for.
    echo "fuzz/run.sh: FUZZ_SECONDS must be a whole number of seconds above 0, not '$seconds'" >&2
    exit 2
fi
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
jobs=${FUZZ_JOBS:-$(nproc)}
if ((jobs > 4)); then
    jobs=4
fi

# What every run of a target is given. An input that runs over 5 seconds
# counts as a hang; a single allocation over 2 GB is a finding too, since no
# bound read from the input may make a program allocate ahead of its data.
# Inputs keep libFuzzer's default length of up to 4 KB: capped at 1 KB, the
# word programs run twice as many inputs a minute, but their corpora reach
# fewer branches of the word containers (shared-languages 70 fewer).
fuzzer_options=(-timeout=5 -rss_limit_mb=2048 -dict="$root/fuzz/tokens.dict")

# One target: its corpus starts as a copy of the committed corpus and the
# case inputs (the seeds: a new case file is fuzzed from the next run on). A
# run ends after the time given, or at the first finding, which libFuzzer
# saves under findings/.
fuzz_one() {
    local program=$1
    local folder=$work/$program
    mkdir -p "$folder/corpus" "$folder/findings"
    cp "$root/fuzz/corpus/$program"/* "$folder/corpus/" 2>/dev/null || true
    cp "$root/tests/$program"/*.in "$folder/corpus/" 2>/dev/null || true
    local status=0
    "$build/fuzz/$program-fuzz" "${fuzzer_options[@]}" -max_total_time="$seconds" \
        -print_final_stats=1 -artifact_prefix="$folder/findings/" \
        "$folder/corpus" >"$folder/log" 2>&1 || status=$?
    echo "$status" >"$folder/status"
}

# `command program` for every program, `jobs` at a time.
for_each_program() {
    local command=$1 running=0 program
    for program in "${programs[@]}"; do
        "$command" "$program" &
        running=$((running + 1))
        if ((running >= jobs)); then
            wait -n || true
            running=$((running - 1))
        fi
    done
    wait
}

for_each_program fuzz_one

failed=0
for program in "${programs[@]}"; do
    folder=$work/$program
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$folder/log" | tail -n 1)
    status=$(cat "$folder/status" 2>/dev/null || echo "none")
    # libFuzzer also saves the slowest input of a run that took over 10 s
    # (slow-unit-*), which is no failure: a hang is one past -timeout. A
    # machine paused under the run (a virtual machine's snapshot) makes one.
    slow=$(find "$folder/findings" -name 'slow-unit-*' | wc -l)
    found=$(find "$folder/findings" -type f ! -name 'slow-unit-*' | wc -l)
    if [[ $status == 0 ]] && ((found == 0)); then
        printf '%-18s %10s executions, nothing found%s\n' "$program" "${runs:-?}" \
            "$( ((slow == 0)) || echo " (its slowest input is kept in $folder/findings)")"
        continue
    fi
    failed=1
    printf '%-18s %10s executions, FAILED (status %s); log: %s\n' \
        "$program" "${runs:-?}" "$status" "$folder/log"
    grep -E '^(fuzz: |==[0-9]+==ERROR|SUMMARY)|runtime error' "$folder/log" | head -n 5 | sed 's/^/    /'
    for finding in "$folder/findings"/*; do
        [[ -e $finding && $finding != */slow-unit-* ]] || continue
        echo "    input: $finding ($(wc -c <"$finding") bytes), starting:"
        head -c 160 "$finding" | od -An -c | sed 's/^/      /'
    done
done

if ((failed)); then
    echo "fuzz/run.sh: findings above; the scratch folder $work is kept" >&2
    exit 1
fi
if [[ -n $(find "$work" -path '*/findings/slow-unit-*') ]]; then
    keep=1 # the slow inputs named above
fi

# The merge: into an empty folder, so that what is kept is the minimized
# union, which then replaces the committed corpus whole.
merge_one() {
    local program=$1
    local folder=$work/$program
    rm -rf "$folder/merged"
    mkdir -p "$folder/merged"
    if ! "$build/fuzz/$program-fuzz" "${fuzzer_options[@]}" -merge=1 \
        "$folder/merged" "$folder/corpus" >"$folder/merge-log" 2>&1; then
        echo "failed" >"$folder/merge-status"
        return
    fi
    echo "0" >"$folder/merge-status"
}

if ((merge)); then
    for_each_program merge_one
    for program in "${programs[@]}"; do
        folder=$work/$program
        if [[ $(cat "$folder/merge-status" 2>/dev/null) != 0 ]]; then
            echo "fuzz/run.sh: merging $program's corpus failed; log: $folder/merge-log" >&2
            exit 1
        fi
    done
    for program in "${programs[@]}"; do
        folder=$work/$program
        rm -rf "$root/fuzz/corpus/$program"
        mkdir -p "$root/fuzz/corpus/$program"
        cp "$folder/merged"/* "$root/fuzz/corpus/$program/" 2>/dev/null || true
        printf '%-18s %5s inputs, %7s bytes in fuzz/corpus/%s\n' "$program" \
            "$(find "$root/fuzz/corpus/$program" -type f | wc -l)" \
            "$(cat "$root/fuzz/corpus/$program"/* 2>/dev/null | wc -c)" "$program"
    done
fi

if [[ -z ${FUZZ_WORK:-} && -z ${keep:-} ]]; then
    rm -rf "$work"
fi
echo "fuzz/run.sh: every target ran ${seconds} s with nothing found"
