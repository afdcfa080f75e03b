#!/usr/bin/env python3
"""Times the programs on generated inputs of every shape; bench/run calls it.

    measure.py --build DIR --gen BIN --words FILE --data DIR --out DIR
               [--peers DIR] [--baseline DIR] [--quick] [--all-sizes]
               [--programs "a b"] [--shapes "a b"]

For each program and input shape it generates the inputs (10^6 and 10^7
items, or the named cases of fraction-product), checks every command once
(its output against ours, under a time limit), and then times them with
hyperfine, all commands of one comparison taking turns in one hyperfine run
so that a slow spell of the shared machine falls on all of them alike:

  run A, 10^6 items: ours, the floor (LC_ALL=C wc -w on the same input, plus
         writing as many bytes as we write where that is more than we read),
         and the baseline build's program;
  run B, 10^6 and 10^7 items: ours at both sizes and the floor at 10^7, for
         the growth of our time;
  run C, 10^6 items: ours and each peer (bench/alt/; the C++ peers built
         into --peers DIR).

Each run has a warm-up round, not counted (where a round is long, the check
just before serves instead), and then as many rounds as fit in its time
budget, within fixed bounds. Everything goes to OUT/results.json;
report.py turns it into tables. Inputs are deleted once their shape is done.
"""

import argparse
import json
import os
import signal
import statistics
import subprocess
import sys
import time

BENCH = os.path.dirname(os.path.abspath(__file__))
MILLION, TEN_MILLION = 10**6, 10**7
WORD_PROGRAMS = ["shared-languages", "store-difference", "animal-eaters", "recent-users"]
PROGRAMS = [
    "lesson-grid",
    "subject-tally",
    *WORD_PROGRAMS,
    "reverse-check",
    "letter-suffix",
    "power-pairs",
    "coin-majority",
    "oldest-salary",
    "fraction-product",
]
FRACTION_CASES = ["prime-coprime", "prime-divides", "prime-square-divides", "prime-square-coprime"]
# The programs whose output can be larger than their input: their floor also
# writes as many bytes as they do.
BIG_OUTPUT = {"reverse-check", "letter-suffix", "lesson-grid"}
SINK = "/dev/null"

# Rounds of each hyperfine run: as many as fit in the budget (seconds),
# within the bounds.
ROUNDS = {
    "full": {"A": (15, 5, 15), "B": (15, 3, 10), "C": (10, 2, 10)},
    "quick": {"A": (8, 3, 7), "B": (8, 3, 5), "C": (5, 2, 5)},
}
# A round that takes longer than this (seconds) has no warm-up round before
# it: the check of each command, just before, has warmed the caches.
WARM_UP_BELOW = 1
# Ours is reported as too slow, not timed, when its check takes longer than
# TIME_LIMIT seconds or FLOOR_FACTOR times the floor, whichever is more; a
# peer or the baseline when it takes longer than TIME_LIMIT.
TIME_LIMIT, FLOOR_FACTOR = 30, 20
# A baseline slower than this (seconds) and ten times slower than ours is
# timed once only.
SLOW_BASELINE = 2


# The word programs' shapes beyond typical, distinct and equal: words that
# share long prefixes or one std::hash value, vocabularies of other sizes
# and draws, other word lengths, and a mix of new and recent words.
WORD_SHAPES = [
    "long-prefix",
    "colliding",
    "vocab-1k",
    "vocab-100k",
    "zipf-100k",
    "short-words",
    "long-words",
    "recent-mix",
]
# The shapes that a quick run leaves out unless --shapes names them.
MORE_WORD_SHAPES = WORD_SHAPES[2:]


def shapes(program):
    if program == "fraction-product":
        return FRACTION_CASES
    if program in WORD_PROGRAMS:
        return ["typical", "distinct", "equal", *WORD_SHAPES]
    if program in ("reverse-check", "letter-suffix"):
        return ["typical", "equal"]
    return ["typical", "distinct", "equal"]


# The name of the C++ peers in the tables; report.py holds them to a target
# of their own.
CXX_PEER = "C++"


def peers(program, built):
    """The peers of a program: (name, command template, normalisation); the
    template's @IN@ is the input file. `built` is the folder of the C++
    peers, or None."""
    found = [("python", f"python3 {BENCH}/alt/{program}.py < @IN@", "none")]
    if built and os.path.exists(os.path.join(built, program)):
        found.append((CXX_PEER, f"{os.path.join(built, program)} < @IN@", "none"))
    script = f"bash {BENCH}/alt/{program}.sh @IN@"
    shell = {
        "store-difference": ("sort -u, comm -3", "comm"),
        "recent-users": ("tac, awk '!seen[$0]++'", "none"),
        "subject-tally": ("awk", "none"),
        "oldest-salary": ("awk", "none"),
        "animal-eaters": ("awk, sort -u", "none"),
        "coin-majority": ("sort -rn, awk", "none"),
    }
    if program in shell:
        name, normalisation = shell[program]
        found.append((name, script, normalisation))
    return found


def normalise(normalisation, data):
    """comm -3 writes the words of the second list after a tab and no count;
    this takes the tab out and puts the number of words in front, as the
    program writes them. Words hold no tab, so nothing else changes."""
    if normalisation == "comm":
        words = data.replace(b"\t", b"")
        return b"%d\n" % words.count(b"\n") + words
    return data


class Bench:
    def __init__(self, args):
        self.args = args
        self.mode = "quick" if args.quick else "full"
        self.results = []
        self.problems = []
        self.peak_disk = 0
        self.counts = {}  # input path: its words and distinct words, from the generator
        os.makedirs(args.data, exist_ok=True)
        os.makedirs(os.path.join(args.out, "logs"), exist_ok=True)

    # --- helpers ----------------------------------------------------------

    def note(self, text):
        print(text, file=sys.stderr, flush=True)

    def problem(self, text):
        self.problems.append(text)
        self.note("PROBLEM: " + text)

    def disk_in_use(self):
        total = 0
        for name in os.listdir(self.args.data):
            total += os.path.getsize(os.path.join(self.args.data, name))
        self.peak_disk = max(self.peak_disk, total)

    def generate(self, program, shape, size):
        label = shape if size == "case" else f"{shape}-{size}"
        path = os.path.join(self.args.data, f"{program}-{label}.in")
        counts = path + ".counts"
        command = [self.args.gen, "--counts", counts, program, shape]
        command += [] if size == "case" else [str(size)]
        if shape == "colliding":
            command.append(self.args.words)
        with open(path, "wb") as target:
            subprocess.run(command, stdout=target, check=True)
        if os.path.exists(counts):
            with open(counts, encoding="utf-8") as source:
                self.counts[path] = json.load(source)
            os.remove(counts)
        self.disk_in_use()
        return path

    def check(self, command, limit, measure_memory=False):
        """Runs `command` once (through sh, standard output kept): returns
        (seconds, output, peak KB or None), or None when it failed or took
        longer than `limit` seconds; the reason goes to problems."""
        shell = command
        timefile = os.path.join(self.args.out, "logs", "peak.txt")
        if measure_memory:
            shell = f"/usr/bin/time -f %M -o {timefile} sh -c 'exec {command}'"
        start = time.perf_counter()
        # In a session of its own, so that a pipeline past the limit is
        # stopped whole, not just the shell that started it.
        with subprocess.Popen(
            ["sh", "-c", shell],
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
            start_new_session=True,
        ) as process:
            try:
                output, errors = process.communicate(timeout=limit)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.communicate()
                return None
        seconds = time.perf_counter() - start
        if process.returncode != 0:
            self.problem(f"'{command}' failed: {errors.decode(errors='replace')[:300]}")
            return "failed"
        peak = None
        if measure_memory:
            with open(timefile, encoding="utf-8") as lines:
                peak = int(lines.read().split()[-1])
        return seconds, output, peak

    def hyperfine(self, name, commands, estimate):
        """Times `commands` (a dict of label to shell command) taking turns,
        one run each per round, with a warm-up round first where rounds are
        short: returns a dict of label to {median, q1, q3, cpu, runs}."""
        budget, least, most = ROUNDS[self.mode][name[0]]
        rounds = max(least, min(most, int(budget / max(estimate, 1e-3))))
        first = 0 if estimate < WARM_UP_BELOW else 1
        labels = list(commands)
        if any("," in command for command in commands.values()):
            # hyperfine's -L separates its values by commas.
            raise SystemExit("measure.py: the build and data folders must not hold a comma")
        json_file = os.path.join(self.args.out, "logs", f"{name}.json")
        command = [
            "hyperfine",
            "--runs",
            "1",
            "--style",
            "none",
            "--output",
            "null",
            "--export-json",
            json_file,
            "-L",
            "cmd",
            ",".join(commands[label] for label in labels),
            "-L",
            "round",
            ",".join(str(r) for r in range(first, rounds + 1)),
            ": {round}; {cmd}",
        ]
        with open(os.path.join(self.args.out, "logs", f"{name}.hyperfine"), "wb") as log:
            subprocess.run(command, stdout=log, stderr=subprocess.STDOUT, check=True)
        with open(json_file, encoding="utf-8") as source:
            results = json.load(source)["results"]
        times = {label: [] for label in labels}
        cpus = {label: [] for label in labels}
        by_command = {commands[label]: label for label in labels}
        for result in results:
            if result["parameters"]["round"] == "0":
                continue  # the warm-up round
            label = by_command[result["parameters"]["cmd"]]
            times[label].append(result["times"][0])
            cpus[label].append(result["user"] + result["system"])
        summary = {}
        for label in labels:
            quartiles = statistics.quantiles(times[label], n=4)
            summary[label] = {
                "median": statistics.median(times[label]),
                "q1": quartiles[0],
                "q3": quartiles[2],
                "cpu": statistics.median(cpus[label]),
                "runs": len(times[label]),
            }
        return summary

    # --- one shape --------------------------------------------------------

    def floor_command(self, path, output_bytes, program, input_bytes):
        words = f"LC_ALL=C wc -w < {path} > {SINK}"
        if program in BIG_OUTPUT or output_bytes > input_bytes:
            return words + f"; head -c {output_bytes} /dev/zero > {SINK}", True
        return words, False

    def bench_shape(self, program, shape):
        ours_binary = os.path.join(self.args.build, "bin", program)
        old_binary = self.args.baseline and os.path.join(self.args.baseline, "bin", program)
        cases = program == "fraction-product"
        sizes = ["case"] if cases else [MILLION]
        if not cases and not self.args.quick and (shape != "colliding" or self.args.all_sizes):
            sizes.append(TEN_MILLION)
        paths = {size: self.generate(program, shape, size) for size in sizes}
        tag = f"{program}-{shape}"
        base = sizes[0]
        path = paths[base]
        input_bytes = os.path.getsize(path)
        row = {"program": program, "shape": shape, "sizes": {}}
        self.results.append(row)

        # Checks at 10^6 (or the case): the floor first, to set the limit.
        plain_floor = f"LC_ALL=C wc -w < {path} > {SINK}"
        floor_check = self.check(plain_floor, 600)
        limit = max(TIME_LIMIT, FLOOR_FACTOR * floor_check[0])
        ours_command = f"{ours_binary} < {path} > {SINK}"
        checked = self.check(f"{ours_binary} < {path}", limit, measure_memory=True)
        if checked is None or checked == "failed":
            if checked is None:
                self.problem(f"{program} on {shape}: ours took over {limit:.0f} s")
            row["sizes"][str(base)] = {"input_bytes": input_bytes, "ours_failed": True}
            self.remove(paths)
            return
        ours_seconds, ours_output, peak = checked
        floor, with_output = self.floor_command(path, len(ours_output), program, input_bytes)
        entry = {
            "input_bytes": input_bytes,
            "output_bytes": len(ours_output),
            "peak_kb": peak,
            "floor_writes_output": with_output,
            **self.counts.get(path, {}),
        }
        row["sizes"][str(base)] = entry

        commands = {"ours": ours_command, "floor": floor}
        estimate = ours_seconds + floor_check[0]
        if old_binary:
            old = self.check(f"{old_binary} < {path}", TIME_LIMIT)
            if old is None:
                entry["baseline"] = {"slower_than": TIME_LIMIT}
            elif old == "failed":
                entry["baseline"] = {"failed": True}
            else:
                entry["baseline_output"] = "same" if old[1] == ours_output else "differs"
                if old[1] != ours_output:
                    self.problem(f"{program} on {shape}: the baseline writes other bytes")
                if old[0] > max(SLOW_BASELINE, 10 * ours_seconds):
                    # Ten times slower is clear from one run; timing it in
                    # every round would only stretch the run.
                    entry["baseline"] = {"once": old[0]}
                else:
                    commands["baseline"] = f"{old_binary} < {path} > {SINK}"
                    estimate += old[0]
        timed = self.hyperfine(f"A-{tag}", commands, estimate)
        entry["ours"], entry["floor"] = timed["ours"], timed["floor"]
        if "baseline" in timed:
            entry["baseline"] = timed["baseline"]

        # The peers, beside ours.
        entry["peers"] = []
        peer_commands = {"ours": ours_command}
        estimate = ours_seconds
        for name, template, normalisation in peers(program, self.args.peers):
            command = template.replace("@IN@", path)
            theirs = self.check(command, TIME_LIMIT)
            peer = {"name": name}
            entry["peers"].append(peer)
            if theirs is None:
                peer["slower_than"] = TIME_LIMIT
                continue
            if theirs == "failed":
                peer["failed"] = True
                continue
            same = normalise(normalisation, theirs[1]) == ours_output
            peer["output"] = (
                ("same after normalising" if normalisation != "none" else "same")
                if same
                else "DIFFERS"
            )
            if not same:
                self.problem(f"{program} on {shape}: '{name}' writes other bytes than ours")
            peer_commands[name] = f"{command} > {SINK}"
            estimate += theirs[0]
        if len(peer_commands) > 1:
            timed = self.hyperfine(f"C-{tag}", peer_commands, estimate)
            for peer in entry["peers"]:
                if peer["name"] in timed:
                    peer["time"] = timed[peer["name"]]
                    peer["ours"] = timed["ours"]

        # 10^7 beside 10^6.
        if len(sizes) > 1:
            large = paths[TEN_MILLION]
            large_bytes = os.path.getsize(large)
            large_floor_check = self.check(f"LC_ALL=C wc -w < {large} > {SINK}", 1200)
            large_limit = max(TIME_LIMIT, FLOOR_FACTOR * large_floor_check[0])
            checked = self.check(f"{ours_binary} < {large}", large_limit, measure_memory=True)
            big = {"input_bytes": large_bytes, **self.counts.get(large, {})}
            row["sizes"][str(TEN_MILLION)] = big
            if checked is None or checked == "failed":
                if checked is None:
                    self.problem(f"{program} on {shape} at 10^7: ours took over {large_limit:.0f} s")
                big["ours_failed"] = True
            else:
                large_seconds, large_output, large_peak = checked
                large_floor, large_with_output = self.floor_command(
                    large, len(large_output), program, large_bytes
                )
                big.update(
                    {
                        "output_bytes": len(large_output),
                        "peak_kb": large_peak,
                        "floor_writes_output": large_with_output,
                    }
                )
                del large_output
                timed = self.hyperfine(
                    f"B-{tag}",
                    {
                        "ours-small": ours_command,
                        "ours": f"{ours_binary} < {large} > {SINK}",
                        "floor": large_floor,
                    },
                    ours_seconds + large_seconds + large_floor_check[0],
                )
                big["ours"], big["floor"] = timed["ours"], timed["floor"]
                big["ours_small_same_run"] = timed["ours-small"]
        self.remove(paths)

    def remove(self, paths):
        for path in paths.values():
            os.remove(path)

    def run(self):
        started = time.time()
        load_at_start = os.getloadavg()[0]
        programs = self.args.programs.split() if self.args.programs else PROGRAMS
        wanted = self.args.shapes.split() if self.args.shapes else None
        unknown = [name for name in programs if name not in PROGRAMS]
        known_shapes = {shape for program in programs for shape in shapes(program)}
        unknown += [name for name in wanted or [] if name not in known_shapes]
        if unknown:
            raise SystemExit(
                "measure.py: no such program or shape (of the programs chosen): "
                + ", ".join(unknown)
                + "; shapes: "
                + ", ".join(sorted(known_shapes))
            )
        for program in programs:
            if not os.path.exists(os.path.join(self.args.build, "bin", program)):
                self.problem(f"{program} was not built")
                continue
            for shape in shapes(program):
                if wanted is not None and shape not in wanted:
                    continue
                if wanted is None and self.args.quick and shape in MORE_WORD_SHAPES:
                    continue  # a quick run keeps to the first five shapes
                self.note(f"  {program}: {shape}")
                rows = len(self.results)
                try:
                    self.bench_shape(program, shape)
                except (OSError, subprocess.CalledProcessError, statistics.StatisticsError) as error:
                    # One shape that cannot be timed does not end the run.
                    del self.results[rows:]
                    self.problem(f"{program} on {shape} could not be timed: {error}")
                    for name in os.listdir(self.args.data):
                        if name.startswith(f"{program}-{shape}-") or name == f"{program}-{shape}.in":
                            os.remove(os.path.join(self.args.data, name))
                self.save(started, load_at_start)  # so that a cut-short run still tells
        self.save(started, load_at_start)
        return 1 if self.problems else 0

    def save(self, started, load_at_start):
        summary = {
            "mode": self.mode,
            "seconds": time.time() - started,
            "peak_disk_bytes": self.peak_disk,
            "load": {"start": load_at_start, "end": os.getloadavg()[0]},
            "baseline": self.args.baseline_rev,
            "problems": self.problems,
            "results": self.results,
        }
        with open(os.path.join(self.args.out, "results.json"), "w", encoding="utf-8") as target:
            json.dump(summary, target, indent=1)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--baseline")
    parser.add_argument("--baseline-rev")
    parser.add_argument("--gen", required=True)
    parser.add_argument("--words", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--all-sizes", action="store_true")
    parser.add_argument("--programs")
    parser.add_argument("--shapes")
    parser.add_argument("--peers")
    sys.exit(Bench(parser.parse_args()).run())


if __name__ == "__main__":
    main()
