#!/usr/bin/env python3
"""Turns what measure.py collected into the markdown of the results.

    report.py RESULTS.json BUILD-DIR SOURCE-TREE --out FILE [--rev REV]
              [--readme README.md]

With --readme, the table of the README's Speed section (from "## Speed" to
the next heading) is rewritten in place from the same results; the rest of
the README is left as it is.
"""

import argparse
import datetime
import json
import os
import re
import statistics
import subprocess
import textwrap

MILLION, TEN_MILLION = "1000000", "10000000"
FLOOR_TARGET = 1.0  # ours over the floor, at 10^6 items
GROWTH_TARGET = 12.0  # 10^7 items over 10^6
PEER_TARGET = 2.0  # each peer's time over ours
MEMORY_SLACK_KB = 32 * 1024  # peak memory: at most 3 x the input + 32 MB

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
    dirty = subprocess.run(
        ["git", "-C", tree, "status", "--porcelain", "--untracked-files=no"],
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


class Report:
    def __init__(self, data):
        self.data = data
        self.misses = {"floor": [], "growth": [], "memory": [], "peers": [], "baseline": []}
        self.spreads = []

    def rows(self):
        for row in self.data["results"]:
            for size, entry in row["sizes"].items():
                yield row["program"], row["shape"], size, entry

    def main_table(self):
        lines = [
            "| program | shape | items | input | ours | floor | ours / floor | peak memory "
            "(limit) | 10^7 / 10^6 | old / new |",
            "|---|---|---|---|---|---|---|---|---|---|",
        ]
        for program, shape, size, entry in self.rows():
            where = f"`{program}` {shape}" + (f" at {items(size)}" if size != "case" else "")
            cells = [f"`{program}`", shape, items(size), megabytes(entry["input_bytes"])]
            if entry.get("ours_failed"):
                lines.append("| " + " | ".join(cells + ["**failed or too slow**"] + [""] * 5) + " |")
                self.misses["floor"].append(where + " (failed or too slow)")
                continue
            ours, floor = entry["ours"], entry["floor"]
            self.spreads.append(spread(ours))
            ratio = ours["median"] / floor["median"]
            # fraction-product reads four integers: what it and wc take is
            # the start of a process, which no target is about.
            over = size == MILLION and ratio > FLOOR_TARGET
            if over:
                self.misses["floor"].append(f"{where} ({ratio:.2f})")
            limit = 3 * entry["input_bytes"] / 1024 + MEMORY_SLACK_KB
            heavy = entry["peak_kb"] > limit
            if heavy:
                self.misses["memory"].append(
                    f"{where} ({entry['peak_kb'] / 1024:.0f} MB of {limit / 1024:.0f} MB)"
                )
            growth = ""
            if "ours_small_same_run" in entry:
                factor = ours["median"] / entry["ours_small_same_run"]["median"]
                growth = bold(f"{factor:.1f}", factor > GROWTH_TARGET)
                if factor > GROWTH_TARGET:
                    self.misses["growth"].append(f"{where} ({factor:.1f})")
            cells += [
                f"{ms(ours['median'])} ±{spread(ours):.0%}",
                ms(floor["median"]) + (" †" if entry.get("floor_writes_output") else ""),
                bold(f"{ratio:.2f}", over),
                bold(f"{entry['peak_kb'] / 1024:.1f} MB ({limit / 1024:.0f} MB)", heavy),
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
            return f"over {old['slower_than']:.0f} s old"
        if old.get("failed"):
            return "old fails"
        if "once" in old:
            return f"{old['once'] / entry['ours']['median']:.0f} (old timed once)"
        factor = old["median"] / entry["ours"]["median"]
        # Within the noise of the two medians is a tie, not a loss.
        noise = 1 + spread(old) + spread(entry["ours"])
        slower = factor * noise < 1
        if slower:
            self.misses["baseline"].append(f"{where} ({factor:.2f})")
        text = f"{factor:.1f}" if factor >= 1.95 else f"{factor:.2f}"
        if entry.get("baseline_output") == "differs":
            text += ", other output"
        return bold(text, slower)

    def peer_table(self):
        lines = [
            "| program | shape | peer | its time (CPU) | ours, same run | peer / ours | output |",
            "|---|---|---|---|---|---|---|",
        ]
        for program, shape, size, entry in self.rows():
            for peer in entry.get("peers", []):
                cells = [f"`{program}`", shape, peer["name"]]
                where = f"`{program}` {shape} against {peer['name']}"
                if "time" not in peer:
                    state = "failed" if peer.get("failed") else f"over {peer['slower_than']:.0f} s"
                    cells += [state, "", "", ""]
                else:
                    theirs, ours = peer["time"], peer["ours"]
                    factor = theirs["median"] / ours["median"]
                    short = factor < PEER_TARGET
                    if short:
                        self.misses["peers"].append(f"{where} ({factor:.1f})")
                    cells += [
                        f"{ms(theirs['median'])} ({ms(theirs['cpu'])})",
                        ms(ours["median"]),
                        bold(f"{factor:.1f}", short),
                        peer["output"],
                    ]
                lines.append("| " + " | ".join(cells) + " |")
        return lines

    def summary(self):
        targets = {
            "floor": f"ours / floor at most {FLOOR_TARGET:g} at 10^6 items",
            "growth": f"10^7 / 10^6 at most {GROWTH_TARGET:g}",
            "memory": "peak memory at most 3 x the input + 32 MB",
            "peers": f"every peer at least {PEER_TARGET:g} x as slow as ours",
            "baseline": "no program slower than the baseline (beyond the noise)",
        }
        lines = []
        large = any(TEN_MILLION in row["sizes"] for row in self.data["results"])
        for key, target in targets.items():
            if key == "baseline" and not self.data.get("baseline"):
                continue
            misses = self.misses[key]
            if key == "growth" and not large:
                lines.append(f"- {target}: not measured (no run at 10^7 items).")
            elif misses:
                lines.append(f"- {target}: **missed** by " + "; ".join(misses) + ".")
            else:
                lines.append(f"- {target}: met everywhere.")
        return lines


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
        ("- Quick mode: 10^6 items only, fewer rounds.\n" if quick else "")
        + "- Each time is the median wall time over the rounds of one hyperfine run: every "
        "command of one comparison runs once a round (`--runs 1`), taking turns with the "
        "others, so that a slow spell of the shared machine falls on all of them alike. A "
        "warm-up round comes first and is not counted; where a round takes more than a "
        "second, the check run of each command just before warms the caches instead. "
        f"Rounds: as many as fit in the run's time budget, {rounds}. ± is half the "
        "interquartile range over the median.",
        "- Standard input is a file in /tmp (in the page cache), standard output /dev/null.",
        "- The floor is `LC_ALL=C wc -w` on the same input, in the same hyperfine run. † marks "
        "a floor that also writes as many bytes as ours does (`head -c <bytes> /dev/zero` into "
        "the same sink), for the programs whose output can outgrow their input.",
        "- 10^7 / 10^6 is ours at 10^7 items over ours at 10^6, the two taking turns in one "
        "run.",
        "- Peak memory is GNU time's %M, checked against 3 x the input + 32 MB.",
        "- Old / new is the baseline's time over ours at 10^6 items, in the same run as the "
        "floor (above 1: faster now). A baseline slower than 2 s and ten times slower than ours "
        "is timed once.",
        "- Every peer's output and the baseline's is compared with ours byte for byte; comm's "
        "is normalised first (its tab before the second list's words taken out, the number of "
        "words put in front).",
        "- fraction-product reads four integers: its time and wc's are the start of a process, "
        "so no target applies to their ratio.",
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


def results_markdown(data, args, report, main, peers):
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
        "## Method",
        "",
        *method(data),
        "",
        "## Shapes",
        "",
        *shape_table(data),
        "",
        "## Ours beside the floor, from 10^6 to 10^7 items, and beside the baseline",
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


def readme_section(data, args, report):
    """The Speed section of the README: one row per program and shape."""
    when = datetime.datetime.now(datetime.timezone.utc)
    rows = [
        "| program | shape | ours at 10^6 | ours / floor | 10^7 / 10^6 | peak at 10^7 (limit) "
        "| slowest peer / ours | old / new |",
        "|---|---|---|---|---|---|---|---|",
    ]
    for row in data["results"]:
        small = row["sizes"].get(MILLION) or next(iter(row["sizes"].values()))
        large = row["sizes"].get(TEN_MILLION)
        if small.get("ours_failed"):
            rows.append(f"| `{row['program']}` | {row['shape']} | **failed** | | | | | |")
            continue
        ratio = small["ours"]["median"] / small["floor"]["median"]
        growth = peak = ""
        if large and not large.get("ours_failed"):
            factor = large["ours"]["median"] / large["ours_small_same_run"]["median"]
            growth = bold(f"{factor:.1f}", factor > GROWTH_TARGET)
            limit = 3 * large["input_bytes"] / 1024 + MEMORY_SLACK_KB
            peak = bold(
                f"{large['peak_kb'] / 1024:.0f} MB ({limit / 1024:.0f} MB)",
                large["peak_kb"] > limit,
            )
        elif large:
            growth = "**failed**"
        elif row["shape"] == "colliding":
            growth = peak = "10^6 only"
        factors = [
            peer["time"]["median"] / peer["ours"]["median"]
            for peer in small.get("peers", [])
            if "time" in peer
        ]
        slowest = bold(f"{min(factors):.1f}", min(factors) < PEER_TARGET) if factors else ""
        old = small.get("baseline")
        before = ""
        if old and "median" in old:
            factor = old["median"] / small["ours"]["median"]
            before = f"{factor:.1f}" if factor >= 1.95 else f"{factor:.2f}"
        elif old and "slower_than" in old:
            before = f"old over {old['slower_than']:.0f} s"
        elif old and "once" in old:
            before = f"{old['once'] / small['ours']['median']:.0f}"
        rows.append(
            f"| `{row['program']}` | {row['shape']} | {ms(small['ours']['median'])} | "
            f"{bold(f'{ratio:.2f}', ratio > FLOOR_TARGET and MILLION in row['sizes'])} | "
            f"{growth} | {peak} | {slowest} | "
            f"{before} |"
        )
    intro = (
        "The floor is `LC_ALL=C wc -w` on the same input: splitting its bytes into words and "
        "nothing else. `bash bench/run --out FILE` (by hand, not in CI; it says what it needs "
        "and how long it takes before it starts) generates inputs of several shapes at 10^6 "
        "and 10^7 items (typical, all distinct, all equal, and for the word programs words "
        "with a 60-byte common prefix and words that share one `std::hash` value), times "
        "each program beside the floor, the tools a user would reach for instead "
        "(`bench/alt/`: Python, awk and coreutils pipelines, whose output must be the same "
        "bytes) and, with `--baseline REV`, an older commit's programs. `--quick` runs 10^6 "
        "items only. `bench/RESULTS.md` has the full tables, the shapes and the method. "
        "Times are wall-clock: where a program sorts 2^17 words or more (`store-difference`, "
        "`animal-eaters`, `shared-languages`), the sort runs on up to eight cores when the "
        "machine has them; everything else, and the floor, runs on one."
    )
    latest = (
        f"The latest run, {when:%Y-%m-%d}, on {cpu_model()} ({os.cpu_count()} cores), "
        f"{compiler(args.build)}, Release build, programs of {revision(args.source, args.rev)}"
        + (f", baseline {data['baseline']}" if data.get("baseline") else "")
        + ": ours / floor is the headline (target at most 1.0 at 10^6 items), 10^7 / 10^6 the "
        "growth of our time (at most 12), peak memory GNU time's %M at 10^7 (limit: 3 x the "
        "input + 32 MB), each peer's time over ours (at least 2), and old / new the "
        "baseline's time over ours (above 1: faster now)."
    )
    bullets = [
        textwrap.fill(line, width=76, subsequent_indent="  ", break_on_hyphens=False)
        for line in report.summary()
    ]
    return "\n".join(
        [
            "## Speed",
            "",
            wrap(intro),
            "",
            wrap(latest),
            "",
            *rows,
            "",
            *bullets,
            "",
            wrap(noise_note(report, data)),
            "",
        ]
    )


def wrap(paragraph):
    return textwrap.fill(paragraph, width=76, break_on_hyphens=False, break_long_words=False)


def replace_section(readme, section):
    with open(readme, encoding="utf-8") as source:
        text = source.read()
    match = re.search(r"^## Speed\n.*?(?=^## |\Z)", text, flags=re.S | re.M)
    if not match:
        raise SystemExit(f"report.py: {readme} has no '## Speed' section")
    tail = "\n" if text[match.end() :] else ""
    text = text[: match.start()] + section + tail + text[match.end() :]
    with open(readme, "w", encoding="utf-8") as target:
        target.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("results")
    parser.add_argument("build")
    parser.add_argument("source")
    parser.add_argument("--out", required=True)
    parser.add_argument("--rev")
    parser.add_argument("--readme")
    args = parser.parse_args()
    with open(args.results, encoding="utf-8") as source:
        data = json.load(source)
    report = Report(data)
    main_table = report.main_table()
    peer_table = report.peer_table()
    with open(args.out, "w", encoding="utf-8") as target:
        target.write(results_markdown(data, args, report, main_table, peer_table))
    if args.readme:
        replace_section(args.readme, readme_section(data, args, report))


if __name__ == "__main__":
    main()
