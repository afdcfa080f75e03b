#!/usr/bin/env python3
"""Turns what measure.py collected into the markdown of the results.

    report.py RESULTS.json BUILD-DIR SOURCE-TREE --out FILE [--rev REV]
              [--svg FILE] [--results RESULTS.md] [--readme README.md]

--svg draws ours over the floor at 10^6 items, for each program and shape,
as an SVG picture. --results also writes the markdown to RESULTS.md, keeping
the section of that file from a line "## Scale run" to the next "## "
heading as it is. --readme rewrites the lines of README.md between
"<!-- speed figures: begin -->" and "<!-- speed figures: end -->" with a few
headline figures; the rest of the README is left as it is.
"""

import argparse
import datetime
import json
import math
import os
import re
import statistics
import subprocess
import textwrap

MILLION, TEN_MILLION = "1000000", "10000000"
FLOOR_TARGET = {MILLION: 1.0, TEN_MILLION: 1.25}  # ours over the floor, by items
PEER_TARGET = 2.0  # each Python, awk or coreutils peer's time over ours
CXX_PEER = "C++"  # the C++ peer's name, as measure.py gives it
# The C++ peer's time over ours: where all words are equal, neither does any
# table work and reading is all.
CXX_TARGET, CXX_EQUAL_TARGET = 3.0, 1.5
MEMORY_SLACK_KB = 32 * 1024  # peak memory: at most 3 x the input + 32 MB
# Where most words are distinct: at most the input + 32 bytes a distinct
# word + 32 MB, about what a word table with nothing wasted needs.
BYTES_PER_DISTINCT_WORD = 32
BEGIN, END = "<!-- speed figures: begin -->", "<!-- speed figures: end -->"

SHAPES = {
    "typical": "data as it comes: repeats, shared words and words of their own (word "
    "programs: words of 3 to 12 bytes from half as many distinct words as items, a tenth "
    "for recent-users); numbers and records spread at random over their usual range",
    "distinct": "every item different: every word, every number, every (ts, tts) cell, "
    "every subject and every age occurs once",
    "equal": "every item the same word, number or record",
    "long-prefix": "words of 68 bytes that share their first 60, drawn like the typical ones",
    "colliding": "65,536 distinct words of 256 bytes that share one std::hash<std::string> "
    "value (libstdc++, 64-bit), drawn at random to fill the items, so each occurs about "
    "15 times; at 10^6 items only, unless --all-sizes",
    "vocab-1k": "words of 3 to 12 bytes drawn at random from 1,000 distinct words, at any size",
    "vocab-100k": "words of 3 to 12 bytes drawn at random from 100,000 distinct words",
    "zipf-100k": "words of 3 to 12 bytes drawn from 100,000 distinct words, Zipf-like: the "
    "k-th most common with a weight of 1/k",
    "short-words": "words of 4 bytes, drawn like the typical ones",
    "long-words": "words of 24 bytes, drawn like the typical ones",
    "recent-mix": "half of the words new, half repeats of one of the last 1,000 new words "
    "(animal-eaters: animal and food alike)",
    "cases": "fraction-product reads four integers: its inputs are the four products whose "
    "denominator is a prime or a prime square just below 2^31",
}
ITEMS = {
    "lesson-grid": "records on a grid of as many cells",
    "subject-tally": "records",
    "shared-languages": "entries",
    "store-difference": "words",
    "animal-eaters": "pairs",
    "recent-users": "words",
    "reverse-check": "bytes in each of the two words",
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


def revision(tree, rev):
    commit = first_line(["git", "-C", tree, "log", "-1", "--format=%h %cd", "--date=short"])
    # The files a run itself rewrites do not count: the README's figures are
    # written after RESULTS.md, and would otherwise call every run dirty.
    written = [":!README.md", ":!bench/RESULTS.md", ":!bench/speed.svg"]
    dirty = subprocess.run(
        ["git", "-C", tree, "status", "--porcelain", "--untracked-files=no", "--", ".", *written],
        capture_output=True,
        text=True,
        check=False,
    ).stdout.strip()
    where = f"commit {commit}" + (f" ({rev})" if rev else "")
    return where + (", with uncommitted changes" if dirty else "")


def ms(seconds):
    value = float(seconds) * 1000
    if value >= 10000:
        return f"{value / 1000:.1f} s"
    return f"{value:.0f} ms" if value >= 100 else f"{value:.1f} ms"


def megabytes(nbytes):
    return f"{nbytes / 1e6:.1f} MB" if nbytes >= 100000 else f"{nbytes} B"


def spread(timing):
    """Half the interquartile range, as a share of the median."""
    return (timing["q3"] - timing["q1"]) / 2 / timing["median"]


def items(size):
    return {MILLION: "10^6", TEN_MILLION: "10^7", "case": "4 integers"}.get(size, size)


def duration(seconds):
    minutes, seconds = divmod(round(seconds), 60)
    return f"{minutes} min {seconds} s" if minutes else f"{seconds} s"


def storage(nbytes):
    return f"{nbytes / 1e9:.1f} GB" if nbytes >= 1e9 else f"{nbytes / 1e6:.0f} MB"


def bold(text, flagged):
    return f"**{text}**" if flagged else text


def memory_limit_kb(entry):
    """The peak memory budget of one input, and whether it is the one for
    inputs where most words are distinct."""
    distinct = entry.get("distinct_words", 0)
    if distinct * 2 > entry.get("words", 0) > 0:
        return (entry["input_bytes"] + BYTES_PER_DISTINCT_WORD * distinct) / 1024 + (
            MEMORY_SLACK_KB
        ), True
    return 3 * entry["input_bytes"] / 1024 + MEMORY_SLACK_KB, False


def peer_target(peer, shape):
    if peer["name"] == CXX_PEER:
        return CXX_EQUAL_TARGET if shape == "equal" else CXX_TARGET
    return PEER_TARGET


def timed(entry):
    return not entry.get("ours_failed") and "ours" in entry


class Report:
    def __init__(self, data):
        self.data = data
        self.misses = {key: [] for key in TARGETS}
        self.met = {key: 0 for key in TARGETS}  # how many rows meet each target
        self.worst = {}  # target: (value, where)
        self.spreads = []

    def rows(self):
        for row in self.data["results"]:
            for size, entry in row["sizes"].items():
                yield row["program"], row["shape"], size, entry

    def judge(self, key, where, value, missed, larger_is_worse=True):
        """Counts one row against one target, and keeps the worst figure (the
        number that `value` starts with)."""
        if missed:
            self.misses[key].append(f"{where} ({value})")
        else:
            self.met[key] += 1
        number = float(value.split()[0])
        worst = self.worst.get(key)
        if worst is None or (number > worst[0] if larger_is_worse else number < worst[0]):
            self.worst[key] = (number, where)

    def main_table(self):
        lines = [
            "| program | shape | items | input | distinct words | ours (CPU) | floor (CPU) | "
            "ours / floor | peak memory (limit) | 10^7 / 10^6 | old / new |",
            "|---|---|---|---|---|---|---|---|---|---|---|",
        ]
        for program, shape, size, entry in self.rows():
            where = f"`{program}` {shape}" + (f" at {items(size)}" if size != "case" else "")
            key = "floor" if size == MILLION else "floor-large"
            distinct = entry.get("distinct_words")
            cells = [
                f"`{program}`",
                shape,
                items(size),
                megabytes(entry["input_bytes"]),
                f"{distinct:,}" if distinct else "",
            ]
            if not timed(entry):
                lines.append("| " + " | ".join(cells + ["**failed or too slow**"] + [""] * 5) + " |")
                if size in FLOOR_TARGET:
                    self.misses[key].append(where + " (failed or too slow)")
                    self.worst[key] = (math.inf, where)
                continue
            ours, floor = entry["ours"], entry["floor"]
            self.spreads.append(spread(ours))
            ratio = ours["median"] / floor["median"]
            # fraction-product reads four integers: what it and wc take is
            # the start of a process, which no target is about.
            over = size in FLOOR_TARGET and ratio > FLOOR_TARGET[size]
            if size in FLOOR_TARGET:
                self.judge(key, where, f"{ratio:.2f}", over)
            limit, per_word = memory_limit_kb(entry)
            heavy = entry["peak_kb"] > limit
            self.judge(
                "memory",
                where,
                f"{entry['peak_kb'] / limit:.2f} of its limit, "
                f"{entry['peak_kb'] / 1024:.0f} MB of {limit / 1024:.0f} MB",
                heavy,
            )
            growth = ""
            if "ours_small_same_run" in entry:
                growth = f"{ours['median'] / entry['ours_small_same_run']['median']:.1f}"
            cells += [
                f"{ms(ours['median'])} ±{spread(ours):.0%} ({ms(ours['cpu'])})",
                ms(floor["median"])
                + (" †" if entry.get("floor_writes_output") else "")
                + f" ({ms(floor['cpu'])})",
                bold(f"{ratio:.2f}", over),
                bold(
                    f"{entry['peak_kb'] / 1024:.1f} MB ({limit / 1024:.0f} MB"
                    + (" ‡" if per_word else "")
                    + ")",
                    heavy,
                ),
                growth,
                self.baseline(entry, where),
            ]
            lines.append("| " + " | ".join(cells) + " |")
        return lines

    def baseline(self, entry, where):
        old = entry.get("baseline")
        if old is None:
            return ""
        if "slower_than" in old:
            self.met["baseline"] += 1
            return f"over {old['slower_than']:.0f} s old"
        if old.get("failed"):
            return "old fails"
        if "once" in old:
            self.met["baseline"] += 1
            return f"{old['once'] / entry['ours']['median']:.0f} (old timed once)"
        factor = old["median"] / entry["ours"]["median"]
        # Within the noise of the two medians is a tie, not a loss.
        noise = 1 + spread(old) + spread(entry["ours"])
        slower = factor * noise < 1
        self.judge("baseline", where, f"{factor:.2f}", slower, larger_is_worse=False)
        text = f"{factor:.1f}" if factor >= 1.95 else f"{factor:.2f}"
        if entry.get("baseline_output") == "differs":
            text += ", other output"
        return bold(text, slower)

    def peer_table(self):
        lines = [
            "| program | shape | peer | its time (CPU) | ours, same run (CPU) | peer / ours | "
            "output |",
            "|---|---|---|---|---|---|---|",
        ]
        for program, shape, size, entry in self.rows():
            for peer in entry.get("peers", []):
                cells = [f"`{program}`", shape, peer["name"]]
                where = f"`{program}` {shape} against {peer['name']}"
                key = "cxx" if peer["name"] == CXX_PEER else "peers"
                if "time" not in peer:
                    state = "failed" if peer.get("failed") else f"over {peer['slower_than']:.0f} s"
                    cells += [state, "", "", ""]
                    # A peer that cannot finish in the time limit is beaten.
                    self.met[key] += "slower_than" in peer
                else:
                    theirs, ours = peer["time"], peer["ours"]
                    factor = theirs["median"] / ours["median"]
                    short = factor < peer_target(peer, shape)
                    self.judge(key, where, f"{factor:.1f}", short, larger_is_worse=False)
                    cells += [
                        f"{ms(theirs['median'])} ({ms(theirs['cpu'])})",
                        f"{ms(ours['median'])} ({ms(ours['cpu'])})",
                        bold(f"{factor:.1f}", short),
                        peer["output"],
                    ]
                lines.append("| " + " | ".join(cells) + " |")
        return lines

    def summary(self):
        lines = []
        large = any(TEN_MILLION in row["sizes"] for row in self.data["results"])
        cxx = any(
            peer["name"] == CXX_PEER
            for _, _, _, entry in self.rows()
            for peer in entry.get("peers", [])
        )
        for key, target in TARGETS.items():
            if key == "baseline" and not self.data.get("baseline"):
                continue
            misses = self.misses[key]
            if key == "floor-large" and not large:
                lines.append(f"- {target}: not measured (no run at 10^7 items).")
            elif key == "cxx" and not cxx:
                lines.append(f"- {target}: not measured (no C++ peer in this run).")
            elif misses:
                lines.append(f"- {target}: **missed** by " + "; ".join(misses) + ".")
            else:
                lines.append(f"- {target}: met everywhere.")
        return lines


TARGETS = {
    "floor": f"ours / floor at most {FLOOR_TARGET[MILLION]:g} at 10^6 items",
    "floor-large": f"ours / floor at most {FLOOR_TARGET[TEN_MILLION]:g} at 10^7 items",
    "memory": "peak memory at most 3 x the input + 32 MB, and where most words are distinct "
    f"(‡) at most the input + {BYTES_PER_DISTINCT_WORD} bytes a distinct word + 32 MB",
    "peers": f"every Python, awk or coreutils peer at least {PEER_TARGET:g} x as slow as ours",
    "cxx": f"the C++ peer at least {CXX_TARGET:g} x as slow as ours ({CXX_EQUAL_TARGET:g} x "
    "where all words are equal)",
    "baseline": "no program slower than the baseline (beyond the noise)",
}


def glance_table(data):
    """One row per program and shape: the ratios that the targets are about."""
    rows = [
        "| program | shape | ours / floor at 10^6 | at 10^7 | peak at 10^7 (limit) | fastest peer "
        "/ ours | C++ peer / ours | old / new |",
        "|---|---|---|---|---|---|---|---|",
    ]
    for row in data["results"]:
        small = row["sizes"].get(MILLION) or next(iter(row["sizes"].values()))
        large = row["sizes"].get(TEN_MILLION)
        cells = [f"`{row['program']}`", row["shape"]]
        if not timed(small):
            rows.append("| " + " | ".join(cells + ["**failed**"] + [""] * 5) + " |")
            continue
        ratio = small["ours"]["median"] / small["floor"]["median"]
        cells.append(bold(f"{ratio:.2f}", MILLION in row["sizes"] and ratio > FLOOR_TARGET[MILLION]))
        if large and timed(large):
            large_ratio = large["ours"]["median"] / large["floor"]["median"]
            limit, per_word = memory_limit_kb(large)
            cells += [
                bold(f"{large_ratio:.2f}", large_ratio > FLOOR_TARGET[TEN_MILLION]),
                bold(
                    f"{large['peak_kb'] / 1024:.0f} MB ({limit / 1024:.0f} MB"
                    + (" ‡" if per_word else "")
                    + ")",
                    large["peak_kb"] > limit,
                ),
            ]
        elif large:
            cells += ["**failed**", ""]
        elif row["shape"] == "colliding":
            cells += ["10^6 only", "10^6 only"]
        else:
            cells += ["", ""]
        others = [peer for peer in small.get("peers", []) if "time" in peer]
        factors = [
            peer["time"]["median"] / peer["ours"]["median"]
            for peer in others
            if peer["name"] != CXX_PEER
        ]
        cells.append(bold(f"{min(factors):.1f}", min(factors) < PEER_TARGET) if factors else "")
        cxx = [peer for peer in others if peer["name"] == CXX_PEER]
        if cxx:
            factor = cxx[0]["time"]["median"] / cxx[0]["ours"]["median"]
            cells.append(bold(f"{factor:.1f}", factor < peer_target(cxx[0], row["shape"])))
        else:
            cells.append("")
        old = small.get("baseline")
        before = ""
        if old and "median" in old:
            factor = old["median"] / small["ours"]["median"]
            before = f"{factor:.1f}" if factor >= 1.95 else f"{factor:.2f}"
        elif old and "slower_than" in old:
            before = f"old over {old['slower_than']:.0f} s"
        elif old and "once" in old:
            before = f"{old['once'] / small['ours']['median']:.0f}"
        cells.append(before)
        rows.append("| " + " | ".join(cells) + " |")
    return rows


def shape_table(data):
    used = []
    for row in data["results"]:
        shape = "cases" if row["program"] == "fraction-product" else row["shape"]
        if shape not in used:
            used.append(shape)
    lines = ["| shape | what it is |", "|---|---|"]
    lines += [f"| {shape} | {SHAPES[shape]} |" for shape in used]
    lines.append("")
    lines.append(
        "Items are: "
        + "; ".join(f"`{program}` {what}" for program, what in ITEMS.items())
        + ". Where a shape makes no sense for a program (distinct bytes of one word, long "
        "prefixes of numbers) it has no row."
    )
    return lines


def machine(build):
    return (
        f"{cpu_model()}, {os.cpu_count()} cores; {compiler(build)}, Release build; "
        f"{first_line(['hyperfine', '--version'])}; {first_line(['python3', '--version'])}; "
        f"{first_line(['wc', '--version'])}; {first_line(['awk', '-W', 'version'])}"
    )


def method(data):
    quick = data["mode"] == "quick"
    rounds = "3 to 7" if quick else "5 to 15 at 10^6 items, 3 to 10 at 10^7 and for the peers"
    return [
        (
            "- Quick mode: 10^6 items only, fewer rounds, the word programs on their first five "
            "shapes unless `--shapes` names others.\n"
            if quick
            else ""
        )
        + "- Each time is the median wall time over the rounds of one hyperfine run: every "
        "command of one comparison runs once a round (`--runs 1`), taking turns with the "
        "others, so that a slow spell of the shared machine falls on all of them alike. A "
        "warm-up round comes first and is not counted; where a round takes more than a "
        "second, the check run of each command just before warms the caches instead. "
        f"Rounds: as many as fit in the run's time budget, {rounds}. ± is half the "
        "interquartile range over the median. In brackets beside a wall time: the CPU time "
        "(user + system, median over the rounds) of the same command; a program that sorts on "
        "several cores spends more CPU time than wall time, the floor runs on one.",
        "- Standard input is a file in /tmp (in the page cache), standard output /dev/null.",
        "- The floor is `LC_ALL=C wc -w` on the same input, in the same hyperfine run (at "
        "10^7 items, the run that also times ours at 10^6). † marks a floor that also writes "
        "as many bytes as ours does (`head -c <bytes> /dev/zero` into the same sink), for the "
        "programs whose output can outgrow their input.",
        "- 10^7 / 10^6 is ours at 10^7 items over ours at 10^6, the two taking turns in one "
        "run: information, not a target.",
        "- Peak memory is GNU time's %M. Its limit is 3 x the input + 32 MB; where more than "
        "half of the input's words are distinct (‡; the generator counts them), the input + "
        f"{BYTES_PER_DISTINCT_WORD} bytes a distinct word + 32 MB instead.",
        "- Old / new is the baseline's time over ours at 10^6 items, in the same run as the "
        "floor (above 1: faster now). A baseline slower than 2 s and ten times slower than ours "
        "is timed once.",
        "- The peers: Python, awk and coreutils pipelines, and for the word programs a C++ "
        "peer (`bench/alt/*.cpp`, g++ -O2: the input read whole, `std::string_view` keys into "
        "it, Boost's `unordered_flat_set` and `unordered_flat_map`, `std::sort`). Every "
        "peer's output and the baseline's is compared with ours byte for byte; comm's is "
        "normalised first (its tab before the second list's words taken out, the number of "
        "words put in front).",
        "- fraction-product reads four integers: its time and wc's are the start of a process, "
        "so no target applies to their ratio, and the picture leaves it out.",
    ]


def noise_note(report, data):
    spreads = sorted(report.spreads)
    if not spreads:
        return ""
    load = data.get("load", {})
    loads = ""
    if load:
        loads = (
            f" The load average was {load['start']:.1f} at the start and {load['end']:.1f} "
            "at the end (other engineers' builds share the machine)."
        )
    return (
        f"Noise: the spread of our times has a median of {statistics.median(spreads):.0%} and "
        f"a largest value of {spreads[-1]:.0%}; a ratio within about that much of a target is "
        f"a tie.{loads}"
    )


def results_markdown(data, args, report, main, peers, picture):
    when = datetime.datetime.now(datetime.timezone.utc)
    lines = [
        "# Benchmark results",
        "",
        f"Measured {when:%Y-%m-%d %H:%M} UTC by `bash bench/run` on {machine(args.build)}.",
        f"Programs: {revision(args.source, args.rev)}."
        + (f" Baseline: {data['baseline']}." if data.get("baseline") else ""),
        f"The measurements took {duration(data['seconds'])}; the inputs took up to "
        f"{storage(data['peak_disk_bytes'])} of disk at a time.",
        "",
        "## Targets",
        "",
        *report.summary(),
        "",
        noise_note(report, data),
        "",
    ]
    if picture:
        lines += [f"![Ours over the floor at 10^6 items, by program and shape]({picture})", ""]
    lines += [
        "## At a glance",
        "",
        "Bold: a target missed. Fastest peer: the fastest of the Python, awk and coreutils "
        "peers, its time over ours; the C++ peer's own target is 3 (1.5 on equal words).",
        "",
        *glance_table(data),
        "",
        "## Method",
        "",
        *method(data),
        "",
        "## Shapes",
        "",
        *shape_table(data),
        "",
        "## Ours beside the floor, at 10^6 and 10^7 items, and beside the baseline",
        "",
        *main,
        "",
        "## The peers, at 10^6 items",
        "",
        *peers,
    ]
    if data["problems"]:
        lines += ["", "## Problems", ""] + [f"- {problem}" for problem in data["problems"]]
    return "\n".join(lines) + "\n"


def headline(data, args, report):
    """The README's few figures: how many rows meet each target, the worst
    ratio at each size, and the peers' factors."""
    when = datetime.datetime.now(datetime.timezone.utc)
    lines = [
        wrap(
            f"From the latest run ({when:%Y-%m-%d}, {cpu_model()}, {os.cpu_count()} cores, "
            f"programs of {revision(args.source, args.rev)}"
            + (f", baseline {data['baseline']}" if data.get("baseline") else "")
            + (", quick mode" if data["mode"] == "quick" else "")
            + "; every figure a ratio within that one run):"
        ),
        "",
    ]
    labels = {
        "floor": "ours / floor at 10^6 items at most 1.0",
        "floor-large": "ours / floor at 10^7 items at most 1.25",
        "memory": "peak memory within its budget",
        "peers": "Python, awk and coreutils peers at least 2 x as slow as ours",
        "cxx": "the C++ peer at least 3 x as slow as ours (1.5 x on equal words)",
        "baseline": "no slower than the baseline",
    }
    what = {
        "floor": "worst ratio",
        "floor-large": "worst ratio",
        "memory": "the fullest at",
        "peers": "the closest",
        "cxx": "the closest",
        "baseline": "the lowest old / new",
    }
    for key, label in labels.items():
        rows = report.met[key] + len(report.misses[key])
        if rows == 0:
            continue
        line = f"- {label}: {report.met[key]} of {rows} rows"
        if key in report.worst:
            value, where = report.worst[key]
            if value == math.inf:
                line += f"; {where} failed or was too slow"
            else:
                if key == "memory":
                    figure = f"{value:.0%}"
                elif key in ("peers", "cxx"):
                    figure = f"{value:.1f} x"
                else:
                    figure = f"{value:.2f}"
                line += f"; {what[key]} {figure}, {where}"
        lines.append(wrap(line + ".", indent="  "))
    lines += [
        "",
        wrap(
            "The full tables, the shapes and the method: [bench/RESULTS.md](bench/RESULTS.md)."
        ),
    ]
    return "\n".join(lines)


def wrap(paragraph, indent=""):
    return textwrap.fill(
        paragraph,
        width=76,
        subsequent_indent=indent,
        break_on_hyphens=False,
        break_long_words=False,
    )


def replace_between(readme, figures):
    with open(readme, encoding="utf-8") as source:
        lines = source.read().split("\n")
    if BEGIN not in lines or END not in lines or lines.index(BEGIN) > lines.index(END):
        raise SystemExit(
            f"report.py: {readme} has not the lines '{BEGIN}' and '{END}', in that order, "
            "between which the speed figures go"
        )
    first, last = lines.index(BEGIN), lines.index(END)
    lines[first + 1 : last] = figures.split("\n")
    with open(readme, "w", encoding="utf-8") as target:
        target.write("\n".join(lines))


def kept_scale_run(results):
    """The "## Scale run" section of an existing RESULTS.md, to the next "## "
    heading or the end, or None."""
    try:
        with open(results, encoding="utf-8") as source:
            text = source.read()
    except FileNotFoundError:
        return None
    match = re.search(r"^## Scale run\n.*?(?=^## |\Z)", text, flags=re.S | re.M)
    return match.group(0) if match else None


def write_results(path, markdown):
    kept = kept_scale_run(path)
    if kept is not None:
        # After the targets, the method and the tables: it is a run of its own.
        markdown = markdown.rstrip("\n") + "\n\n" + kept.rstrip("\n") + "\n"
    with open(path, "w", encoding="utf-8") as target:
        target.write(markdown)


# The shapes' markers and colours in the picture, in the order of the legend.
MARKERS = "os^vDPX*<>hp"


def draw(data, path):
    """Ours over the floor at 10^6 items: one row per program, one marker
    per shape, on a log scale, with the line at 1.0."""
    import matplotlib  # pylint: disable=import-outside-toplevel

    matplotlib.use("agg")
    import matplotlib.pyplot as plt  # pylint: disable=import-outside-toplevel

    # Plain text and fixed ids, no date: the same data gives the same file.
    matplotlib.rcParams.update(
        {"svg.fonttype": "none", "svg.hashsalt": "bench", "font.size": 9, "path.simplify": True}
    )
    points = {}  # program: [(shape, ratio)]
    for row in data["results"]:
        entry = row["sizes"].get(MILLION)
        if row["program"] == "fraction-product" or not entry or not timed(entry):
            continue
        ratio = entry["ours"]["median"] / entry["floor"]["median"]
        points.setdefault(row["program"], []).append((row["shape"], ratio))
    shapes = []
    for program_points in points.values():
        for shape, _ in program_points:
            if shape not in shapes:
                shapes.append(shape)
    programs = list(points)
    figure, axes = plt.subplots(figsize=(7.5, 0.42 * len(programs) + 1.6))
    colours = [*plt.get_cmap("tab10").colors, "0.15"]
    for index, shape in enumerate(shapes):
        xs, ys = [], []
        for row, program in enumerate(programs):
            for name, ratio in points[program]:
                if name == shape:
                    xs.append(ratio)
                    # Each shape a little apart within its program's row.
                    ys.append(row + (index - (len(shapes) - 1) / 2) * 0.6 / max(len(shapes), 1))
        axes.scatter(
            xs,
            ys,
            marker=MARKERS[index % len(MARKERS)],
            s=22,
            color=colours[index % len(colours)],
            edgecolors="black",
            linewidths=0.3,
            label=shape,
            zorder=3,
        )
    axes.axvline(1.0, color="firebrick", linewidth=1.2, zorder=2)
    axes.text(
        1.0,
        -0.75,
        " 1.0: as fast as wc -w ",
        color="firebrick",
        ha="left",
        va="center",
        fontsize=8,
    )
    axes.set_xscale("log")
    ticks = [0.05, 0.1, 0.2, 0.5, 1, 2, 5]
    low = min(ratio for program_points in points.values() for _, ratio in program_points)
    high = max(ratio for program_points in points.values() for _, ratio in program_points)
    axes.set_xlim(min(0.5, low) / 1.3, max(2.0, high) * 1.3)
    axes.set_xticks([tick for tick in ticks if axes.get_xlim()[0] <= tick <= axes.get_xlim()[1]])
    axes.xaxis.set_major_formatter(matplotlib.ticker.FormatStrFormatter("%g"))
    axes.xaxis.set_minor_formatter(matplotlib.ticker.NullFormatter())
    axes.set_yticks(range(len(programs)))
    axes.set_yticklabels(programs)
    axes.set_ylim(len(programs) - 0.5, -1.0)
    for row in range(1, len(programs)):
        axes.axhline(row - 0.5, color="0.9", linewidth=0.6, zorder=1)
    axes.set_xlabel("ours / floor (LC_ALL=C wc -w on the same input), 10^6 items; less is faster")
    axes.legend(
        title="input shape",
        loc="upper left",
        bbox_to_anchor=(1.01, 1.0),
        frameon=False,
        fontsize=8,
        title_fontsize=8,
    )
    figure.tight_layout()
    # The format follows the file's name: an SVG for the README, a PNG to look at.
    svg = path.endswith(".svg")
    figure.savefig(path, metadata={"Date": None, "Creator": None} if svg else None, dpi=110)
    plt.close(figure)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("results")
    parser.add_argument("build")
    parser.add_argument("source")
    parser.add_argument("--out", required=True)
    parser.add_argument("--rev")
    parser.add_argument("--svg")
    parser.add_argument("--results", dest="tracked")
    parser.add_argument("--readme")
    args = parser.parse_args()
    with open(args.results, encoding="utf-8") as source:
        data = json.load(source)
    report = Report(data)
    main_table = report.main_table()
    peer_table = report.peer_table()
    if args.svg:
        draw(data, args.svg)
    picture = None
    if args.svg and os.path.dirname(os.path.abspath(args.svg)) == os.path.dirname(
        os.path.abspath(args.out)
    ):
        picture = os.path.basename(args.svg)
    with open(args.out, "w", encoding="utf-8") as target:
        target.write(results_markdown(data, args, report, main_table, peer_table, picture))
    if args.tracked:
        # The tracked copy sits beside bench/speed.svg.
        tracked = results_markdown(data, args, report, main_table, peer_table, "speed.svg")
        write_results(args.tracked, tracked)
    if args.readme:
        replace_between(args.readme, headline(data, args, report))


if __name__ == "__main__":
    main()
