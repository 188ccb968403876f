#!/usr/bin/env python3
"""Resignations after a drawing move, near the fifty-move mark.

Each session is a new engine process over XBoard in force mode: warm-up
searches of king-and-queen and king-and-rook positions at various
counters (they fill the table, as a game or an analysis would), then
positions where the lone king is to move and some of its moves draw by the
fifty-move rule while others are mated within four moves. The engine plays
each with "go"; tools/kxk_solver.cpp (exact distance to mate) judges the
move it plays. Counted: drawing moves played, resignations after them (the
fault), resignations after losing moves, and searches whose last thinking
line began with another move than the one played (the race that used to
hand the advisor another move's score).

  tools/resign_session_check.py --engine build/orvex --old OLD/orvex --sessions 40 --cores 0,1
"""
import argparse
import random
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

from fifty_mate_suite import THINKING, Failure, Solver, build_solver

FIFTY = 100
LOSING_PLIES = 8  # mated within four moves


def lone_king_moves(fen):
    """Coordinate moves of the side to move's king (the only piece it has)."""
    placement, side = fen.split()[0], fen.split()[1]
    king = "K" if side == "w" else "k"
    rank = 7
    for row in placement.split("/"):
        file = 0
        for ch in row:
            if ch.isdigit():
                file += int(ch)
            else:
                if ch == king:
                    square = (file, rank)
                file += 1
        rank -= 1
    f, r = square
    for df in (-1, 0, 1):
        for dr in (-1, 0, 1):
            if (df or dr) and 0 <= f + df < 8 and 0 <= r + dr < 8:
                yield "abcdefgh"[f] + str(r + 1) + "abcdefgh"[f + df] + str(r + dr + 1)


def generate(solver_binary, seed, count):
    """Positions with the queen's or rook's side to move (the solver may give fewer)."""
    out = subprocess.run([solver_binary, "gen", str(seed), str(count)], capture_output=True, text=True,
                         check=True).stdout
    return [line.split(";")[0].strip() for line in out.splitlines() if ";" in line and not line.startswith("#")]


def find_positions(solver, solver_binary, seed, wanted):
    """Lone king to move at a counter where some moves draw and some lose fast."""
    found = []
    for fen in generate(solver_binary, seed, 400):
        best = solver.ask("best " + fen).split()
        if best[0] == "none":
            continue
        if best[-1] == "mated":
            continue
        defended = solver.play(fen, best[0])
        outcomes = {}
        for move in lone_king_moves(defended):
            try:
                after = solver.play(defended, move)
            except Failure:  # the king may not go there
                continue
            plies, word = solver.dtm(after)
            outcomes[move] = plies if word == "win" else None
        if not outcomes:
            continue
        for counter in range(FIFTY - 12, FIFTY - 1):
            drawing = [m for m, p in outcomes.items() if p is None or counter + 1 + p > FIFTY]
            losing = [m for m, p in outcomes.items() if p is not None and counter + 1 + p <= FIFTY
                      and 1 + p <= LOSING_PLIES]
            if drawing and losing:
                parts = defended.split()
                found.append(" ".join(parts[:4] + [str(counter), "1"]))
                break
        if len(found) >= wanted:
            break
    return found


def session(engine, core, warmups, targets, seconds, warmup_seconds, solver_binary):
    solver = Solver(solver_binary)
    command = ["taskset", "-c", str(core), engine] if core is not None else [engine]
    proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def send(line):
        proc.stdin.write(line + "\n")
        proc.stdin.flush()

    def search(fen, st):
        send("force")
        send("st %s" % st)
        send("setboard " + fen)
        send("go")
        first = None
        for line in proc.stdout:
            m = THINKING.match(line)
            if m:
                words = m.group(5).split()
                first = words[0] if words else None
            if line.startswith("move "):
                return line.split()[1], first
        raise RuntimeError("engine ended")

    def resigned_after_move():
        # A resignation follows the move at once; a ping's answer bounds the wait.
        send("ping 7")
        said = False
        for line in proc.stdout:
            if line.startswith("resign"):
                said = True
            if line.startswith("pong 7"):
                return said
        return said

    send("xboard")
    send("protover 2")
    send("post")
    for fen in warmups:
        search(fen, warmup_seconds)
        resigned_after_move()
    tally = {"drawing": 0, "drawing_resigned": 0, "losing": 0, "losing_resigned": 0, "other_line": 0}
    for fen in targets:
        move, first = search(fen, seconds)
        resigned = resigned_after_move()
        plies, word = solver.dtm(solver.play(fen, move))
        counter = int(fen.split()[4])
        drawing = word != "win" or counter + 1 + plies > FIFTY
        kind = "drawing" if drawing else "losing"
        tally[kind] += 1
        tally[kind + "_resigned"] += resigned
        if first is not None and first != move and first.replace("+", "").replace("#", "") != move:
            tally["other_line"] += 1
        if drawing and resigned:
            print("  resigned after the drawing move %s in %s" % (move, fen), flush=True)
    send("quit")
    proc.stdin.close()
    proc.wait()
    solver.close()
    return tally


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--engine", required=True)
    parser.add_argument("--old")
    parser.add_argument("--sessions", type=int, default=40)
    parser.add_argument("--warmups", type=int, default=20, help="searches before the targets")
    parser.add_argument("--targets", type=int, default=5, help="target positions a session")
    parser.add_argument("--st", type=int, default=1, help="seconds a target search (st takes whole seconds)")
    parser.add_argument("--warmup-st", type=int, default=1, help="seconds a warm-up search")
    parser.add_argument("--cores", default="")
    parser.add_argument("--seed", type=int, default=48)
    parser.add_argument("--always", action="append", default=[],
                        help="a position searched last in every session (repeatable)")
    args = parser.parse_args()

    solver_binary = build_solver(None)
    solver = Solver(solver_binary)
    pool_size = args.targets * 4
    targets = find_positions(solver, solver_binary, args.seed, pool_size)
    rng = random.Random(args.seed)
    warm_pool = [" ".join(fen.split()[:4] + [str(rng.randrange(0, 99)), "1"])
                 for fen in generate(solver_binary, args.seed + 1, 200)]
    print("%d target positions, e.g. %s" % (len(targets), targets[0]), flush=True)

    engines = [("new", args.engine)] + ([("old", args.old)] if args.old else [])
    cores = [int(c) for c in args.cores.split(",")] if args.cores else [None]
    totals = {name: {} for name, _ in engines}
    with ThreadPoolExecutor(max_workers=len(cores)) as pool:
        jobs = []
        for s in range(args.sessions):
            warmups = rng.sample(warm_pool, args.warmups)
            chosen = rng.sample(targets, args.targets) + args.always
            for j, (name, engine) in enumerate(engines):
                core = cores[(s * len(engines) + j) % len(cores)]
                jobs.append((name, pool.submit(session, engine, core, warmups, chosen, args.st, args.warmup_st,
                                                   solver_binary)))
        for name, job in jobs:
            for key, value in job.result().items():
                totals[name][key] = totals[name].get(key, 0) + value
    for name, tally in totals.items():
        print("%s: %d drawing moves played, %d resignations after them; %d losing moves, %d resignations; "
              "%d searches whose last line began with another move" % (
                  name, tally["drawing"], tally["drawing_resigned"], tally["losing"], tally["losing_resigned"],
                  tally["other_line"]))


if __name__ == "__main__":
    sys.exit(main())
