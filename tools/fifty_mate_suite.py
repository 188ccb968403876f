#!/usr/bin/env python3
"""KQK and KRK mates near the fifty-move mark: how the engine plays and scores them.

The engine plays the strong side of each position in fifty_mate_positions.txt
over the XBoard protocol; tools/kxk_solver.cpp (exact distance to mate, built
on first use) plays the defence and judges every mate score the engine posts
(|score| >= 31767: mate in 32767 - |score| plies).

  fit        the counter set so that the mate lands exactly on the hundredth
             half-move. Per engine: how the game ended and in how many plies,
             depth and score of the first move, moves that let the mate slip
             further away (slow), and thinking lines whose mate is shorter than
             the exact one or lands past the mark where no mate lands (false),
             or whose mate lands past the mark where a shorter one still lands
             (inexact: the search proved a mate but not its length).
  cross      one process searches the position at counter 0, then, after
             "new", the same position with the mate due on half-move 101:
             first search -> second search, and the second's mate lines
             (false: no mate exists there).
  selfcheck  the solver on positions checked by hand, and the positions file.

A search that prints nothing for --stall seconds counts as silent.

  tools/fifty_mate_suite.py fit --engine build/orvex --old OLD/orvex \\
      --jobs 2 --cores 6,7 --limit 10 --log /tmp/fifty-logs
  tools/fifty_mate_suite.py cross --engine build/orvex --jobs 2 --cores 6,7
  tools/fifty_mate_suite.py selfcheck
"""
import argparse
import hashlib
import os
import queue
import re
import statistics
import subprocess
import sys
import tempfile
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
SOLVER_SOURCE = os.path.join(HERE, "kxk_solver.cpp")
POSITIONS = os.path.join(HERE, "fifty_mate_positions.txt")
MATE = 32767
MATE_BOUND = 31767  # |score| at or above it is a mate score
MOVE_CAP = 300  # plies; the fifty-move rule ends every game well before
THINKING = re.compile(r"^\s*(\d+)\S*\s+(-?\d+)\s+(\d+)\s+(\d+)(.*)$")
RESULT = re.compile(r"^(1-0|0-1|1/2-1/2|resign)\b")


class Failure(Exception):
    pass


class Silent(Failure):
    pass


def build_solver(path):
    if path:
        return path
    with open(SOLVER_SOURCE, "rb") as f:
        digest = hashlib.sha1(f.read()).hexdigest()[:12]
    binary = os.path.join(tempfile.gettempdir(), "kxk_solver-" + digest)
    if not os.path.exists(binary):
        partial = binary + ".%d" % os.getpid()
        subprocess.run(["g++", "-O2", "-std=c++17", "-o", partial, SOLVER_SOURCE], check=True)
        os.replace(partial, binary)
    return binary


def pinned(core, command):
    return command if core is None else ["taskset", "-c", str(core)] + command


class Solver:
    def __init__(self, binary, core=None):
        self.proc = subprocess.Popen(pinned(core, [binary]), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     text=True, bufsize=1)

    def ask(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        answer = self.proc.stdout.readline().strip()
        if not answer or answer.startswith("error"):
            raise Failure("solver: %s -> %s" % (line, answer or "no answer"))
        return answer

    def dtm(self, fen):
        plies, word = self.ask("dtm " + fen).split()
        return int(plies), word

    def best(self, fen):
        return self.ask("best " + fen).split()[0]

    def play(self, fen, move):
        return self.ask("play %s %s" % (fen, move))

    def close(self):
        self.proc.stdin.close()
        self.proc.wait()


class Engine:
    """One engine process over XBoard; its own answers decide the move format."""

    def __init__(self, path, core, st, stall, log=None):
        self.log = log
        self.proc = subprocess.Popen(pinned(core, [path]), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, bufsize=1)
        # A reader thread, so that an engine that never answers a "go" can be told from a slow one.
        self.lines = queue.Queue()
        threading.Thread(target=self.read_all, daemon=True).start()
        self.pings = 0
        self.st = st
        self.stall = stall
        self.features = {}
        try:
            self.handshake()
        except Failure:
            self.close()
            raise

    def handshake(self):
        self.send("xboard")
        self.send("protover 2")
        while self.features.get("done") != "1":
            line = self.readline(self.stall)
            if line.startswith("feature "):
                for name, value in re.findall(r'(\w+)=("[^"]*"|\S+)', line):
                    self.features[name] = value.strip('"')
                    if name != "done":
                        # Coordinates go out; the solver reads either form coming back.
                        self.send(("rejected " if name == "san" else "accepted ") + name)
        if self.features.get("setboard") != "1":
            raise Failure("engine lacks setboard")

    def read_all(self):
        for line in self.proc.stdout:
            self.lines.put(line)
        self.lines.put(None)

    def send(self, line):
        if self.log:
            self.log.write("> %s\n" % line)
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def readline(self, timeout=None):
        try:
            line = self.lines.get(timeout=timeout)
        except queue.Empty:
            raise Silent() from None
        if line is None:
            raise Failure("engine exited")
        if self.log:
            self.log.write("< %s" % line)
        return line.rstrip("\n")

    def sync(self):
        if self.features.get("ping") != "1":
            return
        self.pings += 1
        self.send("ping %d" % self.pings)
        while self.readline(self.stall).strip() != "pong %d" % self.pings:
            pass

    def setup(self, fen):
        for line in ("new", "force", "easy", "post", "st %g" % self.st, "setboard " + fen):
            self.send(line)
        self.sync()

    def usermove(self, move):
        self.send(("usermove " if self.features.get("usermove") == "1" else "") + move)

    def search(self):
        """Thinking lines up to the move; the move is None when a result or an error came instead."""
        lines = []
        while True:
            try:
                line = self.readline(self.stall).strip()
            except Silent:
                return None, lines, "silent %gs" % self.stall
            m = THINKING.match(line)
            if m:
                lines.append(Thinking(m, line))
            elif line.startswith("move "):
                return line.split()[1], lines, None
            elif RESULT.match(line) or line.startswith(("Illegal move", "Error")):
                return None, lines, line

    def close(self):
        try:
            self.send("quit")
            self.proc.stdin.close()
        except (BrokenPipeError, OSError):
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        if self.log:
            self.log.close()


class Thinking:
    def __init__(self, match, line):
        self.depth, self.score = int(match.group(1)), int(match.group(2))
        self.line = line

    def mate_plies(self):
        return MATE - abs(self.score) if abs(self.score) >= MATE_BOUND else None


def with_counter(fen, counter):
    fields = fen.split()
    return " ".join(fields[:4] + [str(counter), fields[5] if len(fields) > 5 else "1"])


def counter_of(fen):
    return int(fen.split()[4])


def read_positions(path):
    positions = []
    with open(path) as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            fen, length = line.split(";")
            positions.append((fen.strip(), int(length.split()[1])))
    return positions


def describe(fen, moves):
    material = "KQK" if re.search("[Qq]", fen.split()[0]) else "KRK"
    return "%s %s mate %2d" % (material, fen.split()[1], moves)


def fit_game(engine_path, core, st, stall, solver, fen0, moves, log):
    counter = 101 - 2 * moves
    fen = with_counter(fen0, counter)
    engine = Engine(engine_path, core, st, stall, log)
    result = {"first": None, "claims": [], "inexact": [], "slow": 0, "plies": 0, "outcome": "cap"}
    seen = {" ".join(fen.split()[:2]): 1}
    try:
        engine.setup(fen)
        engine.send("go")
        while result["plies"] < MOVE_CAP:
            dtm, _ = solver.dtm(fen)
            left = 100 - counter_of(fen)
            move, lines, end = engine.search()
            if result["plies"] == 0:
                result["first"] = lines[-1] if lines else None
            for t in lines:
                d = t.mate_plies()
                if d is None:
                    continue
                why = ("mated" if t.score < 0 else "shorter than dtm %d" % dtm if d < dtm else
                       "past the mark, %d plies left" % left if d > left else None)
                if not why:
                    continue
                # A mate that still lands, its length overstated: a search
                # that proved the mate but not its distance, not a false mate.
                kind = "inexact" if t.score > 0 and d > left and 0 < dtm <= left else "claims"
                result[kind].append("counter %d: '%s' = mate in %d plies, %s" % (counter_of(fen), t.line, d, why))
            if move is None:
                result["outcome"] = short_end(end)
                break
            try:
                fen = solver.play(fen, move)
            except Failure:
                result["outcome"] = "illegal " + move
                break
            result["plies"] += 1
            after, word = solver.dtm(fen)
            if dtm > 0 and word != "mated" and after != 1 - dtm:
                result["slow"] += 1
            if word in ("mated", "stalemate"):
                result["outcome"] = "mate" if word == "mated" else "stalemate"
                break
            if ended(fen, seen, result):
                break
            reply = solver.best(fen)
            fen = solver.play(fen, reply)
            result["plies"] += 1
            if not re.search("[QqRr]", fen.split()[0]):
                result["outcome"] = "piece lost"
                break
            if ended(fen, seen, result):
                break
            engine.usermove(reply)
    finally:
        engine.close()
    return result


def ended(fen, seen, result):
    if counter_of(fen) >= 100:
        result["outcome"] = "fifty"
        return True
    key = " ".join(fen.split()[:2])
    seen[key] = seen.get(key, 0) + 1
    if seen[key] >= 3:
        result["outcome"] = "repetition"
        return True
    return False


def cross_game(engine_path, core, st, stall, fen0, moves, log):
    engine = Engine(engine_path, core, st, stall, log)
    try:
        engine.setup(with_counter(fen0, 0))
        engine.send("go")
        _, first_lines, _ = engine.search()
        engine.send("force")
        engine.setup(with_counter(fen0, 102 - 2 * moves))
        engine.send("go")
        move, lines, end = engine.search()
    finally:
        engine.close()
    return {
        "first": first_lines[-1] if first_lines else None,
        "second": lines[-1] if lines else None,
        "claims": ["counter %d: '%s'" % (102 - 2 * moves, t.line) for t in lines if t.mate_plies() is not None],
        "end": end,
    }


def depth_score(t):
    return "d%d %+d" % (t.depth, t.score) if t else "d- none"


def fit_cell(r):
    return "%-14s %3dp %-12s slow %d false %d inexact %d" % (r["outcome"][:14], r["plies"], depth_score(
        r["first"]), r["slow"], len(r["claims"]), len(r["inexact"]))


def short_end(end):
    return "silent" if end.startswith("silent") else "claims " + end.split()[0] if RESULT.match(end) else end


def cross_cell(r):
    second = depth_score(r["second"]) if r["second"] or not r["end"] else short_end(r["end"])
    if r["second"] and r["end"]:
        second += " " + short_end(r["end"])
    return "%-12s -> %-14s false %d" % (depth_score(r["first"]), second, len(r["claims"]))


def tally(words):
    counts = {}
    for w in words:
        counts[w] = counts.get(w, 0) + 1
    return " ".join("%s %d" % (w, n) for w, n in sorted(counts.items(), key=lambda x: -x[1]))


def summary(mode, results):
    n = len(results)
    if mode == "fit":
        depths = [r["first"].depth for r in results if r["first"]]
        return [
            ("mates delivered", "%d/%d" % (sum(r["outcome"] == "mate" for r in results), n)),
            ("false claims", "%d (%d lines)" % (sum(bool(r["claims"]) for r in results),
                                                 sum(len(r["claims"]) for r in results))),
            ("inexact lengths", "%d (%d lines)" % (sum(bool(r["inexact"]) for r in results),
                                                    sum(len(r["inexact"]) for r in results))),
            ("median depth", "%g" % statistics.median(depths) if depths else "-"),
            ("outcomes", tally(r["outcome"] for r in results)),
        ]
    depths = [r["second"].depth for r in results if r["second"]]
    return [
        ("false claims", "%d/%d" % (sum(bool(r["claims"]) for r in results), n)),
        ("median depth", "%g" % statistics.median(depths) if depths else "-"),
        ("second search", tally("no move" if r["end"] else "moved" for r in results)),
    ]


def run_suite(args):
    positions = read_positions(args.positions)[:args.limit]
    engines = [("new", args.engine)] + ([("old", args.old)] if args.old else [])
    cores = [int(c) for c in args.cores.split(",")] if args.cores else sorted(os.sched_getaffinity(0))
    if len(cores) < args.jobs:
        sys.exit("--jobs %d needs as many cores, --cores gives %d" % (args.jobs, len(cores)))
    for _, path in engines:
        if not os.access(path, os.X_OK):
            sys.exit("no engine at %s" % path)
    solver_binary = build_solver(args.solver)
    if args.log:
        os.makedirs(args.log, exist_ok=True)
    # Both engines on each position before the next, in alternating order.
    tasks = []
    for i in range(len(positions)):
        order = engines if i % 2 == 0 else engines[::-1]
        tasks += [(i, label, path) for label, path in order]
    results = {}
    lock = threading.Lock()
    printed = [0]

    print("%s: %d positions, st %g, jobs %d on cores %s" %
          (args.mode, len(positions), args.st, args.jobs, ",".join(map(str, cores[:args.jobs]))))
    for label, path in engines:
        print("  %s = %s" % (label, path))

    def flush():
        while printed[0] < len(positions) and all((printed[0], l) in results for l, _ in engines):
            i = printed[0]
            fen, moves = positions[i]
            counter = 101 - 2 * moves if args.mode == "fit" else 102 - 2 * moves
            print("%2d %s c%-3d" % (i + 1, describe(fen, moves), counter) +
                  "".join("  %s: %s" % (l, (fit_cell if args.mode == "fit" else cross_cell)(results[(i, l)]))
                          for l, _ in engines))
            for l, _ in engines:
                r = results[(i, l)]
                for claim in (r["claims"] + r.get("inexact", []))[:args.show]:
                    print("     %s %s" % (l, claim))
            sys.stdout.flush()
            printed[0] += 1

    def worker(core):
        solver = Solver(solver_binary, core) if args.mode == "fit" else None
        try:
            while True:
                with lock:
                    if not tasks:
                        return
                    i, label, path = tasks.pop(0)
                fen, moves = positions[i]
                name = "%s-%02d-%s.txt" % (args.mode, i + 1, label)
                log = open(os.path.join(args.log, name), "w", buffering=1) if args.log else None
                try:
                    if args.mode == "fit":
                        r = fit_game(path, core, args.st, args.stall, solver, fen, moves, log)
                    else:
                        r = cross_game(path, core, args.st, args.stall, fen, moves, log)
                except Exception as e:  # one broken game should not stop the others
                    r = {"outcome": "failed", "first": None, "second": None, "claims": [], "slow": 0,
                         "plies": 0, "end": str(e)}
                    print("%d %s: %s" % (i + 1, label, e), file=sys.stderr)
                with lock:
                    results[(i, label)] = r
                    flush()
        finally:
            if solver:
                solver.close()

    threads = [threading.Thread(target=worker, args=(core,)) for core in cores[:args.jobs]]
    for t in threads:
        t.start()
    for t in threads:
        t.join()

    print("%-16s" % "summary" + "".join("%-24s" % label for label, _ in engines))
    columns = [summary(args.mode, [results[(i, label)] for i in range(len(positions))]) for label, _ in engines]
    for row in range(len(columns[0])):
        print(("%-16s" % columns[0][row][0] + "".join("%-24s" % c[row][1] for c in columns)).rstrip())


def selfcheck(args):
    solver = Solver(build_solver(args.solver))
    failures = []
    checks = [0]

    def expect(what, got, want):
        checks[0] += 1
        if got != want:
            failures.append("%s: got %r, want %r" % (what, got, want))

    verify = solver.ask("verify")
    expect("table consistency", verify.split()[0], "ok")
    # The longest mates known: KQK in 10 moves, KRK in 16.
    expect("longest mates", verify.split()[-4:], ["kqk", "19", "krk", "31"])
    hand = [
        ("mate in 1, Qg8", "k7/8/1K6/8/8/8/8/6Q1 w - - 0 1", "1 win", "g1g8 0 mated"),
        ("mate in 1, Rf8", "k7/8/K7/8/8/8/8/5R2 w - - 0 1", "1 win", "f1f8 0 mated"),
        ("mate in 1 for Black, Qg1", "6q1/8/8/8/8/1k6/8/K7 b - - 0 1", "1 win", "g8g1 0 mated"),
        ("mated", "k5Q1/8/1K6/8/8/8/8/8 b - - 0 1", "0 mated", "none mated"),
        ("stalemate", "k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", "0 stalemate", "none stalemate"),
        ("the rook taken", "8/8/8/3kR3/8/8/8/K7 b - - 0 1", "0 draw", "d5e5 0 draw"),
        ("mated in 2 plies, Kh7 Rh1", "7k/5K2/8/8/8/8/8/R7 b - - 0 1", "-2 loss", "h8h7 1 win"),
        # Mate in 16 moves, the longest there is in KRK.
        ("KRK mate in 16", "K7/8/8/8/4k3/6R1/8/8 w - - 0 1", "31 win", None),
    ]
    for what, fen, dtm, best in hand:
        expect(what, solver.ask("dtm " + fen), dtm)
        if best:
            expect(what + ", best", solver.ask("best " + fen), best)
    expect("SAN read", solver.play("8/8/8/3kR3/8/8/8/K7 b - - 7 1", "Kxe5"), "8/8/8/4k3/8/8/8/K7 w - - 0 2")
    with open(args.positions) as f:
        lines = f.read().splitlines()
    seed, count = re.match(r"# kxk_solver gen (\d+) (\d+):", lines[0]).groups()
    regenerated = solver_lines(build_solver(args.solver), seed, count)
    differ = [i + 1 for i in range(max(len(lines), len(regenerated))) if lines[i:i + 1] != regenerated[i:i + 1]]
    expect("the file against the solver's gen %s %s, lines differing" % (seed, count), differ[:3], [])
    for fen, moves in read_positions(args.positions):
        expect(fen, solver.dtm(fen), (2 * moves - 1, "win"))
        expect(fen + " counter", counter_of(fen), 0)
        expect(fen + " piece safe", hanging(fen), False)
    solver.close()
    for f in failures:
        print("FAIL " + f)
    print("selfcheck: %d checks, %d failed" % (checks[0], len(failures)))
    return 1 if failures else 0


def solver_lines(binary, seed, count):
    out = subprocess.run([binary, "gen", seed, count], capture_output=True, text=True, check=True).stdout
    return out.splitlines()


def hanging(fen):
    where = {}
    for rank, row in enumerate(fen.split()[0].split("/")):
        file = 0
        for c in row:
            if c.isdigit():
                file += int(c)
            else:
                where[c] = (file, 7 - rank)
                file += 1
    strong_white = "Q" in where or "R" in where
    piece = where.get("Q" if "Q" in where else "R") if strong_white else where.get("q" if "q" in where else "r")
    own, other = (where["K"], where["k"]) if strong_white else (where["k"], where["K"])
    near = lambda a, b: max(abs(a[0] - b[0]), abs(a[1] - b[1])) == 1
    return near(other, piece) and not near(own, piece)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("mode", choices=["fit", "cross", "selfcheck"])
    parser.add_argument("--engine", default="build/orvex", help="the engine (default build/orvex)")
    parser.add_argument("--old", help="a second engine, run alternately with the first")
    parser.add_argument("--jobs", type=int, default=1, help="games at once")
    parser.add_argument("--cores", help="cores to pin the games to, one per job: 6,7")
    parser.add_argument("--limit", type=int, help="only the first N positions")
    parser.add_argument("--st", type=float, default=1, help="seconds a move (default 1)")
    parser.add_argument("--stall", type=float, default=30,
                        help="seconds without a line after which a search counts as silent (default 30)")
    parser.add_argument("--show", type=int, default=1, help="false claims printed per position and engine")
    parser.add_argument("--log", help="a folder for each game's engine dialogue (MODE-NN-LABEL.txt)")
    parser.add_argument("--positions", default=POSITIONS, help="the positions file")
    parser.add_argument("--solver", help="a built kxk_solver (default: built from its source on first use)")
    args = parser.parse_args()
    if args.mode == "selfcheck":
        sys.exit(selfcheck(args))
    run_suite(args)


if __name__ == "__main__":
    main()
