#!/usr/bin/env python3
"""Speed of one orvex_bench against another, and perft against stockfish.

Runs the two benchmark programs alternately on one core (the machine is
shared: only figures taken in one sitting compare), prints the median of
each figure and the ratio new/old. With --stockfish, also times perft of
the start position (depth 6) and Kiwipete (depth 5) in the new program and
in stockfish's "go perft", best of three each, on the same core.

Each program runs from several fresh copies in turn (--copies): one file of
a program can run a figure 10-15% slower than an identical copy of it (where
its pages land in memory), so a single file would bias the comparison.

  tools/speed_ratio.py --old OLD/orvex_bench --new build/orvex_bench \\
      --core 3 --runs 5 --stockfish /usr/games/stockfish
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

FIGURES = [
    "search_nps",
    "eval_full_evaluations_per_second",
    "perft_startpos_nps",
    "perft_kiwipete_nps",
    "perft_endgame_nps",
    "endgame_evaluations_per_s",
]

PERFT_POSITIONS = [
    ("start position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6),
    ("Kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5),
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


def orvex_perft_nps(core, program, fen, depth):
    out = subprocess.run(pinned(core, [program, "perft", fen, str(depth)]), capture_output=True, text=True,
                         check=True).stdout
    fields = dict(line.split() for line in out.splitlines() if len(line.split()) == 2)
    return int(fields["nodes"]), float(fields["nps"])


def stockfish_perft_nps(core, program, fen, depth):
    engine = subprocess.Popen(pinned(core, [program]), stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                              bufsize=1)
    engine.stdin.write("uci\nisready\n")
    for line in engine.stdout:
        if line.startswith("readyok"):
            break
    engine.stdin.write("position fen %s\n" % fen)
    start = time.perf_counter()
    engine.stdin.write("go perft %d\n" % depth)
    nodes = 0
    for line in engine.stdout:
        if line.startswith("Nodes searched"):
            nodes = int(line.split()[-1])
            break
    seconds = time.perf_counter() - start
    engine.stdin.write("quit\n")
    engine.stdin.close()
    engine.wait()
    return nodes, nodes / seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--old", required=True, help="the benchmark program to compare against")
    parser.add_argument("--new", required=True, help="the benchmark program measured")
    parser.add_argument("--core", type=int, default=0)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--copies", type=int, default=3, help="fresh copies of each program, run in turn")
    parser.add_argument("--stockfish", help="stockfish program for the perft comparison")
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

    if args.stockfish:
        print("%-36s %14s %14s %7s" % ("perft, best of 3 (nodes/s)", "stockfish", "new", "ratio"))
        for name, fen, depth in PERFT_POSITIONS:
            ours, theirs = [], []
            for _ in range(3):
                ours.append(orvex_perft_nps(args.core, args.new, fen, depth))
                theirs.append(stockfish_perft_nps(args.core, args.stockfish, fen, depth))
            if {n for n, _ in ours} != {n for n, _ in theirs}:
                print("node counts differ for %s: %s" % (name, ours + theirs))
                return 1
            best_ours, best_theirs = max(v for _, v in ours), max(v for _, v in theirs)
            print("%-36s %14.0f %14.0f %7.2f" % ("%s depth %d" % (name, depth), best_theirs, best_ours,
                                                 best_ours / best_theirs))
    return 0


if __name__ == "__main__":
    sys.exit(main())
