#!/usr/bin/env python3
"""Turns the timings that bench/run collected into the markdown of RESULTS.md.

    report.py OUT-DIR BUILD-DIR

OUT-DIR holds results.tsv (program, input, input bytes, our median seconds,
our peak KB, alternative, whether the outputs agree, its median seconds, its
mean CPU seconds) and scaling.tsv (program, our median seconds at 10^5, 10^6
and 2 * 10^6 items).
"""

import datetime
import math
import os
import subprocess
import sys

TARGET = 2.0  # every program at least this many times as fast as each alternative
SMALL, LARGE, LARGER = 10**5, 10**6, 2 * 10**6
NOISE = 1.1  # medians of one command differ by up to this factor between runs here


def n_log_n_growth(before, after):
    """The factor by which n log n grows from `before` to `after` items."""
    return after * math.log(after) / (before * math.log(before))


# What one item of each program's input is.
ITEMS = {
    "lesson-grid": "records",
    "subject-tally": "records",
    "shared-languages": "entries",
    "store-difference": "words",
    "animal-eaters": "pairs",
    "recent-users": "words",
    "reverse-check": "bytes in each word",
    "letter-suffix": "bytes in the word",
    "power-pairs": "numbers",
    "coin-majority": "coins",
    "oldest-salary": "workers",
}


def first_line(command):
    try:
        run = subprocess.run(command, capture_output=True, text=True, check=False)
        return (run.stdout or run.stderr).splitlines()[0].strip()
    except (OSError, IndexError):
        return "not found"


def cpu_model():
    with open("/proc/cpuinfo", encoding="utf-8") as info:
        for line in info:
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    return "unknown"


def compiler(build):
    try:
        with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as cache:
            for line in cache:
                if line.startswith("CMAKE_CXX_COMPILER:"):
                    return first_line([line.split("=", 1)[1].strip(), "--version"])
    except OSError:
        pass
    return "unknown"


def ms(seconds):
    value = float(seconds) * 1000
    return f"{value:.1f} ms" if value >= 10 else f"{value:.2f} ms"


def size(program, label, nbytes):
    nbytes = int(nbytes)
    shown = f"{nbytes / 1e6:.1f} MB" if nbytes >= 100000 else f"{nbytes} B"
    if label.isdigit():
        return f"10^{round(math.log10(int(label)))} {ITEMS.get(program, 'items')}, {shown}"
    return f"{label}, {shown}"


def read_tsv(path):
    with open(path, encoding="utf-8") as table:
        return [line.rstrip("\n").split("\t") for line in table if line.strip()]


def main():
    out, build = sys.argv[1], sys.argv[2]
    results = read_tsv(os.path.join(out, "results.tsv"))
    scaling = read_tsv(os.path.join(out, "scaling.tsv"))

    print("# Benchmark results")
    print()
    print(
        f"Measured {datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC on "
        f"{cpu_model()}, {os.cpu_count()} cores (nproc {first_line(['nproc'])}); "
        f"{compiler(build)}, Release build; {first_line(['python3', '--version'])}; "
        f"{first_line(['sort', '--version'])}; {first_line(['awk', '-W', 'version'])}; "
        f"{first_line(['hyperfine', '--version'])}."
    )
    print()
    print(
        "Each time is the median wall time of at least ten runs (three for a command slower than "
        "3 s; hyperfine, one warm-up run), "
        "standard input from a file in /tmp, standard output to /dev/null. Inputs are made by "
        "`bench/gen.py` with a fixed seed. Ratio is the alternative's time over ours; the target "
        f"is at least {TARGET:g}x. Every alternative's output was compared with ours byte for "
        "byte; comm's output is normalised first (its tab before the second list's words taken "
        "out, the number of words put in front). CPU is the alternative's mean user and system "
        "time over all its processes: above its wall time where a pipeline runs on several cores."
    )
    print()
    print(
        "| program | input | ours | our peak memory | alternative | its time (CPU) | ratio | "
        "output |"
    )
    print("|---|---|---|---|---|---|---|---|")
    short = []
    for program, label, nbytes, ours, peak, name, match, theirs, cpu in results:
        if theirs == "-":
            ratio, their_time = "n/a", "failed"
        else:
            factor = float(theirs) / float(ours)
            ratio = f"{factor:.1f}x"
            if factor < TARGET:
                ratio = f"**{ratio}, below {TARGET:g}x**"
                short.append(f"`{program}` against {name}")
            their_time = ms(theirs) + (f" ({ms(cpu)})" if cpu != "-" else "")
        print(
            f"| `{program}` | {size(program, label, nbytes)} | {ms(ours)} | {int(peak):,} KB | "
            f"{name} | {their_time} | {ratio} | {match} |"
        )
    first = n_log_n_growth(SMALL, LARGE)
    second = n_log_n_growth(LARGE, LARGER)
    print()
    print(
        "Growth of our time with the input (the same generator at each size; the three sizes "
        f"run in turn, one run each per round, {os.environ.get('RUNS', '10')} rounds, median of each, "
        "timed by the script "
        "itself so that a slow spell of the machine falls on all three alike). From 10^5 "
        f"to 10^6 items linear time grows 10x and n log n {first:.1f}x; from 10^6 to 2 * 10^6, "
        f"2x and {second:.2f}x. Each time includes the process start. A growth is marked only "
        f"when it passes n log n by more than {NOISE - 1:.0%}, the spread seen between runs of "
        "the same command on this machine."
    )
    print()
    print(
        "| program | 10^5 items | 10^6 items | 2 * 10^6 items | growth to 10^6 | "
        "growth to 2 * 10^6 |"
    )
    print("|---|---|---|---|---|---|")
    for program, t_small, t_large, t_larger in scaling:
        to_large = float(t_large) / float(t_small)
        to_larger = float(t_larger) / float(t_large)
        marks = [
            "" if to_large <= first * NOISE else " (above n log n)",
            "" if to_larger <= second * NOISE else " (above n log n)",
        ]
        print(
            f"| `{program}` | {ms(t_small)} | {ms(t_large)} | {ms(t_larger)} | "
            f"{to_large:.1f}x{marks[0]} | {to_larger:.2f}x{marks[1]} |"
        )
    print()
    if short:
        print(f"Below {TARGET:g}x: " + "; ".join(short) + ".")
    else:
        print(f"Every program is at least {TARGET:g}x as fast as every alternative.")


if __name__ == "__main__":
    main()
