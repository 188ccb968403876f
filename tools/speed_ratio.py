#!/usr/bin/env python3
"""Speed of one orvex_bench against another.

Runs the two benchmark programs alternately on one core (the machine is
shared: only figures taken in one sitting compare), prints the median of
each figure and the ratio new/old.

Each program runs from several fresh copies in turn (--copies): one file of
a program can run a figure 10-15% slower than an identical copy of it (where
its pages land in memory), so a single file would bias the comparison.

  tools/speed_ratio.py --old OLD/orvex_bench --new build/orvex_bench \\
      --core 3 --runs 5
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

FIGURES = [
    "search_nps",
    "eval_full_evaluations_per_second",
    "perft_startpos_nps",
    "perft_kiwipete_nps",
    "perft_endgame_nps",
    "endgame_evaluations_per_s",
]

def pinned(core, command):
    return ["taskset", "-c", str(core)] + command


def run_bench(core, program):
    out = subprocess.run(pinned(core, [program]), capture_output=True, text=True, check=True).stdout
    figures = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 2:
            try:
                figures[parts[0]] = float(parts[1])
            except ValueError:
                pass
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--old", required=True, help="the benchmark program to compare against")
    parser.add_argument("--new", required=True, help="the benchmark program measured")
    parser.add_argument("--core", type=int, default=0)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--copies", type=int, default=3, help="fresh copies of each program, run in turn")
    args = parser.parse_args()

    runs = {"old": [], "new": []}
    with tempfile.TemporaryDirectory(prefix="speed-ratio-") as folder:
        copies = {}
        for name in ("old", "new"):
            copies[name] = []
            for k in range(max(1, args.copies)):
                # Same-length paths for both programs, so that nothing but
                # the code differs between them.
                copy = os.path.join(folder, "%s-%d" % (name, k), "orvex_bench")
                os.makedirs(os.path.dirname(copy))
                shutil.copy2(getattr(args, name), copy)
                copies[name].append(copy)
        for i in range(args.runs):
            for name in ("old", "new") if i % 2 == 0 else ("new", "old"):
                program = copies[name][i % len(copies[name])]
                runs[name].append(run_bench(args.core, program))
    print("%-36s %14s %14s %7s" % ("figure (median of %d)" % args.runs, "old", "new", "ratio"))
    for figure in FIGURES:
        old = [r[figure] for r in runs["old"] if figure in r]
        new = [r[figure] for r in runs["new"] if figure in r]
        if not old or not new:
            continue
        old_median, new_median = statistics.median(old), statistics.median(new)
        print("%-36s %14.0f %14.0f %7.2f" % (figure, old_median, new_median, new_median / old_median))
    signatures = {r.get("bench_nodes") for r in runs["old"] + runs["new"]}
    print("bench_nodes:", ", ".join("%.0f" % s for s in sorted(signatures)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
