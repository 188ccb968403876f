#!/usr/bin/env python3
"""King and queen against king and rook near the fifty-move mark, where the
mate only lands because the queen's side captures the rook on the way and so
starts the count again.

  make       draws random positions (queen's side to move, either colour),
             searches each at counter 0 and keeps those whose mate is longer
             than the plies left at some counter from 90 to 97 while the
             capture comes in time; writes "FEN-with-counter" lines, each at
             one such counter drawn at random.
  check      searches each kept position at its counter in a new process and
             judges the final thinking line: a mate score longer than the mate
             its own principal variation plays is an overstatement. Prints the
             final score, the plies of the principal variation and the nodes
             of the first line that showed the final score.

  tools/capture_mate_check.py make --engine build/orvex --count 24 > /tmp/kqkr.txt
  tools/capture_mate_check.py check --engine build/orvex --old OLD/orvex --positions /tmp/kqkr.txt
"""
import argparse
import random
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

from fifty_mate_suite import MATE, MATE_BOUND, THINKING


def square_name(s):
    return "abcdefgh"[s % 8] + str(s // 8 + 1)


def attacks(piece, s, occupied):
    f, r = s % 8, s // 8
    steps = []
    if piece == "k":
        return {(r + dr) * 8 + f + df for dr in (-1, 0, 1) for df in (-1, 0, 1)
                if (dr or df) and 0 <= r + dr < 8 and 0 <= f + df < 8}
    if piece in "qr":
        steps += [(1, 0), (-1, 0), (0, 1), (0, -1)]
    if piece == "q":
        steps += [(1, 1), (1, -1), (-1, 1), (-1, -1)]
    seen = set()
    for dr, df in steps:
        rr, ff = r + dr, f + df
        while 0 <= rr < 8 and 0 <= ff < 8:
            t = rr * 8 + ff
            seen.add(t)
            if t in occupied:
                break
            rr, ff = rr + dr, ff + df
    return seen


def random_position(rng, queen_white):
    while True:
        sk, sq, wk, wr = rng.sample(range(64), 4)  # strong king, queen, weak king, rook
        occupied = {sk, sq, wk, wr}
        if wk in attacks("k", sk, occupied):
            continue
        # The weak side is not to move: it must not stand in check.
        if wk in attacks("q", sq, occupied):
            continue
        # Nor may the strong king be attacked by the rook while it is to move
        # (allowed, but then the capture line is rarely the point).
        if sk in attacks("r", wr, occupied):
            continue
        board = [""] * 64
        strong = str.upper if queen_white else str.lower
        weak = str.lower if queen_white else str.upper
        board[sk], board[sq] = strong("k"), strong("q")
        board[wk], board[wr] = weak("k"), weak("r")
        rows = []
        for r in range(7, -1, -1):
            row, empty = "", 0
            for f in range(8):
                p = board[r * 8 + f]
                if p:
                    row += (str(empty) if empty else "") + p
                    empty = 0
                else:
                    empty += 1
            rows.append(row + (str(empty) if empty else ""))
        return "/".join(rows) + (" w" if queen_white else " b") + " - -"


def search(engine, fen_with_counter, seconds, core=None):
    command = ["taskset", "-c", str(core), engine] if core is not None else [engine]
    script = "xboard\nprotover 2\nnew\nforce\npost\nst %s\nsetboard %s 1\ngo\n" % (seconds, fen_with_counter)
    proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    proc.stdin.write(script)
    proc.stdin.flush()
    lines = []
    for line in proc.stdout:
        if line.startswith("move "):
            break
        m = THINKING.match(line)
        if m:
            lines.append((int(m.group(1)), int(m.group(2)), int(m.group(4)), m.group(5).split()))
    proc.stdin.write("quit\n")
    proc.stdin.close()
    proc.wait()
    return lines


def mate_plies(score):
    return MATE - abs(score) if abs(score) >= MATE_BOUND else None


def make(args):
    rng = random.Random(args.seed)
    kept = 0
    while kept < args.count:
        queen_white = kept % 2 == 0
        fen = random_position(rng, queen_white)
        lines = search(args.engine, fen + " 0", args.seconds)
        if not lines:
            continue
        _, score, _, pv = lines[-1]
        plies = mate_plies(score)
        if plies is None or score < 0 or not pv or not pv[-1].endswith("#") or len(pv) != plies:
            continue
        captures = [i + 1 for i, move in enumerate(pv) if i % 2 == 0 and "x" in move]
        if not captures:
            continue
        first_capture = captures[0]
        counters = [c for c in range(90, 98) if first_capture <= 100 - c < plies]
        if counters:
            print("%s %d" % (fen, rng.choice(counters)), flush=True)
            kept += 1


def judge(engine, fen, seconds, core):
    lines = search(engine, fen, seconds, core)
    if not lines:
        return None
    depth, score, nodes, pv = lines[-1]
    first_nodes = next(n for _, s, n, _ in lines if s == score)
    plies = mate_plies(score)
    pv_mates = bool(pv) and pv[-1].endswith("#")
    over = plies is not None and pv_mates and plies > len(pv)
    return depth, score, plies, len(pv) if pv_mates else None, first_nodes, nodes, over


def check(args):
    with open(args.positions) as f:
        positions = [line.strip() for line in f if line.strip()]
    engines = [("new", args.engine)] + ([("old", args.old)] if args.old else [])
    cores = [int(c) for c in args.cores.split(",")] if args.cores else [None]
    totals = {name: [0, 0] for name, _ in engines}
    jobs = []
    with ThreadPoolExecutor(max_workers=len(cores)) as pool:
        for i, fen in enumerate(positions):
            for j, (name, engine) in enumerate(engines):
                core = cores[(i * len(engines) + j) % len(cores)]
                jobs.append((fen, name, pool.submit(judge, engine, fen, args.seconds, core)))
        current = None
        for fen, name, job in jobs:
            if fen != current:
                print(fen)
                current = fen
            result = job.result()
            if result is None:
                print("  %s: no thinking line" % name)
                continue
            depth, score, plies, pv_plies, first_nodes, nodes, over = result
            totals[name][0] += over
            totals[name][1] += first_nodes
            print("  %s: depth %d score %d (mate %s) pv mates in %s, final score first at %d nodes%s"
                  % (name, depth, score, plies, pv_plies, first_nodes, "  OVERSTATED" if over else ""))
    for name, (over, nodes) in totals.items():
        print("%s: %d of %d final scores overstate their own mate; nodes to the final score, summed: %d"
              % (name, over, len(positions), nodes))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="mode", required=True)
    m = sub.add_parser("make")
    m.add_argument("--engine", required=True)
    m.add_argument("--count", type=int, default=24)
    m.add_argument("--seed", type=int, default=46)
    m.add_argument("--seconds", default="1")
    c = sub.add_parser("check")
    c.add_argument("--engine", required=True)
    c.add_argument("--old")
    c.add_argument("--positions", required=True)
    c.add_argument("--seconds", default="1")
    c.add_argument("--cores", default="")
    args = parser.parse_args()
    make(args) if args.mode == "make" else check(args)


if __name__ == "__main__":
    sys.exit(main())
