#!/bin/bash
# The scale run, by hand (not in CI): 10^8 distinct words of 48 bytes (about
# 4.9 GB) through recent-users, store-difference and animal-eaters, one at a
# time, each output checked against a coreutils pipeline, with each
# program's time and peak memory (GNU time) printed as a Markdown table for
# bench/RESULTS.md's section "## Scale run".
#
#   bash bench/scale.sh [BUILD [DATA]]
#
# BUILD holds the release build's bin/ (default build, as the release
# preset makes it); DATA is a scratch folder (default /tmp/scale-run),
# deleted at the end. WORDS=N sets the number of words (default 10^8) for a
# quicker trial. It needs about 20 GB of memory free and 40 GB of disk in
# DATA, and takes a quarter of an hour, most of it in the pipelines' sorts.
set -euo pipefail

build=${1:-build}
data=${2:-/tmp/scale-run}
words=${WORDS:-100000000}
for program in recent-users store-difference animal-eaters; do
    [[ -x $build/bin/$program ]] || { echo "scale.sh: no $build/bin/$program (build the release preset first)" >&2; exit 1; }
done
[[ -x /usr/bin/time ]] || { echo "scale.sh: needs GNU time (/usr/bin/time)" >&2; exit 1; }
free_gb=$(free -g | awk '/^Mem:/ {print $7}')
echo "scale.sh: $words words; ${free_gb} GB of memory available" >&2

mkdir -p "$data"
trap 'rm -rf "$data"' EXIT
export LC_ALL=C TMPDIR=$data

# The inputs, from one generator: word i is 32 letters and 16 hex digits
# of a bijective scramble of i, so all are distinct and come in no order.
cat > "$data/gen.cpp" <<'CPP'
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
static std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9U;
    z = (z ^ (z >> 27U)) * 0x94D049BB133111EBU;
    return z ^ (z >> 31U);
}
static std::string word(std::uint64_t i) {
    const std::uint64_t m = mix(i + 0x9E3779B97F4A7C15U);
    std::string w(48, 'a');
    std::uint64_t r = mix(m);
    for (int k = 0; k < 32; ++k) { w[k] = static_cast<char>('a' + r % 26); r = k % 8 == 7 ? mix(r) : r / 26; }
    std::snprintf(&w[32], 17, "%016llx", static_cast<unsigned long long>(m));
    w.resize(48);
    return w;
}
int main(int argc, char** argv) {
    const std::string what = argv[1];
    const std::uint64_t n = std::strtoull(argv[2], nullptr, 10);
    if (what == "list") {            // n, then n words
        std::printf("%llu\n", static_cast<unsigned long long>(n));
        for (std::uint64_t i = 0; i < n; ++i) std::printf("%s\n", word(i).c_str());
    } else if (what == "two-lists") { // the list above, then 1000 words: 500 of it, 500 new
        std::printf("%llu\n", static_cast<unsigned long long>(n));
        for (std::uint64_t i = 0; i < n; ++i) std::printf("%s\n", word(i).c_str());
        std::printf("1000\n");
        for (std::uint64_t i = 0; i < 1000; ++i) std::printf("%s\n", word(i % 2 == 0 ? i * (n / 1000) : n + i).c_str());
    } else {                         // n / 2 pairs; every fourth eats another pair's animal
        const std::uint64_t pairs = n / 2;
        std::printf("%llu\n", static_cast<unsigned long long>(pairs));
        for (std::uint64_t i = 0; i < pairs; ++i) {
            const std::uint64_t food = i % 4 == 0 ? 2 * ((i * 7919 + 13) % pairs) : 2 * i + 1;
            std::printf("%s %s\n", word(2 * i).c_str(), word(food).c_str());
        }
    }
}
CPP
c++ -O2 -std=c++17 -o "$data/gen" "$data/gen.cpp"

# One program at a time, after the pipeline that makes its answer. The
# pipeline's sorts push the input out of the page cache, so it is read back
# in before the timed run, and the timed run writes to /dev/null: the time
# is the program's, not the disk's. A second run is compared with the
# answer as it comes, so that its output never goes to disk either.
rows=()
measure() { # program input expected
    local program=$1 input=$2 expected=$3
    cat "$input" > /dev/null
    /usr/bin/time -f '%e %M' -o "$data/time" "$build/bin/$program" < "$input" > /dev/null \
        || { echo "scale.sh: $program failed: $(tail -1 "$data/time")" >&2; exit 1; }
    read -r seconds kilobytes < "$data/time"
    if "$build/bin/$program" < "$input" | cmp -s - "$expected"; then same=yes; else same=NO; fi
    local size
    size=$(du -m "$input" | cut -f1)
    rows+=("| \`$program\` | $(( $(head -c 20 "$input" | head -1) )) | $size MB | $seconds s | $(( kilobytes / 1024 )) MB | $same |")
    echo "scale.sh: $program: $seconds s, $(( kilobytes / 1024 )) MB, output equal: $same" >&2
    rm -f "$expected"
}

"$data/gen" list "$words" > "$data/in"
{ echo; tail -n +2 "$data/in" | tac | cat -n | sort -t$'\t' -k2 -u -s -S 2G \
    | sort -t$'\t' -k1,1n -S 2G | cut -f2-; } > "$data/expected"
measure recent-users "$data/in" "$data/expected"
rm -f "$data/in"

"$data/gen" two-lists "$words" > "$data/in"
first=$((words + 2))
sed -n "2,$((first - 1))p" "$data/in" | sort -u -S 2G > "$data/one"
sed -n "$((first + 1)),\$p" "$data/in" | sort -u -S 2G > "$data/two"
comm -3 "$data/one" "$data/two" | tr -d '\t' > "$data/answer"
{ wc -l < "$data/answer"; cat "$data/answer"; } > "$data/expected"
rm -f "$data/one" "$data/two" "$data/answer"
measure store-difference "$data/in" "$data/expected"
rm -f "$data/in"

"$data/gen" pairs "$words" > "$data/in"
tail -n +2 "$data/in" | cut -d' ' -f1 | sort -u -S 2G > "$data/animals"
tail -n +2 "$data/in" | sort -k2,2 -S 2G | join -1 2 -2 1 -o 1.1 - "$data/animals" \
    | sort -u -S 2G > "$data/answer"
{ wc -l < "$data/answer"; cat "$data/answer"; } > "$data/expected"
rm -f "$data/animals" "$data/answer"
measure animal-eaters "$data/in" "$data/expected"

echo "| program | items | input | time | peak memory | output equal to the pipeline's |"
echo "|---|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"
