#!/usr/bin/env python3
"""Plays whole games between two engine processes over XBoard protocol 2 and
keeps both clocks, calling flags like an interface that adjudicates on time.

Usage: referee.py ENGINE [--games N] [--level "40 0:10 0"] [--max-plies N]
                         [--ponder] [--second ENGINE] [--tolerance-ms MS]
                         [--time-commands auto|always|never]
                         [--no-fail-on-time-loss] [--trace FILE]

Each engine gets "xboard", "protover 2" (the referee waits for
"feature done=1"), "new", the level, "post" and, with --ponder, "hard". The
referee passes every "move" of one engine to the other as "usermove".

Clocks. Each side's clock runs as the level gives it: MOVES BASE INCREMENT,
BASE in minutes or MIN:SS, MOVES 0 for the whole game, INCREMENT in seconds
added after every move, BASE added again after every MOVES moves. A side's
clock runs from the moment the opponent's move (or "go") has been written to
its pipe until its "move" line is read (both instants are taken next to the
pipe, not after queueing). An engine whose clock falls below zero by more
than the tolerance (--tolerance-ms, 5 ms unless changed; it covers pipe
latency and the scheduling of this script) loses on time: the referee calls
the flag as soon as that time has passed without a move, or when a move comes
in too late. Like xboard, the referee tells the engine on move both clocks
with "time" and "otim" (centiseconds, rounded down) before each move unless
the engine declined them with "feature time=0" (Orvex does: it keeps its
own clock from the level, which sees neither the pipes' latency nor
anything else outside its process). --time-commands always or never
overrides the engine's choice.

A game ends with a result line from the engine that made the last move (mate,
stalemate, repetition, fifty moves, material), with a resignation, with a
draw offer that the other side offered too, with a loss on time, with a move
that the other engine refuses ("Illegal move"; counted against the mover), or
by adjudication as a draw after --max-plies plies. Colours alternate from
game to game. Other faults (a crash, a line outside the protocol, output on
stderr, no answer to ping) stop the run.

At the end one summary line gives games, time losses, illegal moves, the
results and the smallest time left on a clock when a move came in. Exit
status 0 when every game ended without a time loss, an illegal move or any
other fault; with --no-fail-on-time-loss time losses are reported but do not
fail the run. ORVEX_REFEREE_TOLERANCE_MS sets the default tolerance.
"""

import argparse
import collections
import os
import re
import select
import subprocess
import sys
import threading
import time

RESULT_LINE = re.compile(r"(1-0|0-1|1/2-1/2) \{[^}]*\}")
THINKING_LINE = re.compile(r"-?\d+ -?\d+ \d+ \d+ (\S+ )*")
MOVE_LINE = re.compile(r"move (\S+)")
PONG_LINE = re.compile(r"pong (\S+)")
FEATURE_LINE = re.compile(r"feature \w+=.*")
CONSOLE_PROMPT = re.compile(r"^ \rWhite 1> ")


class RefereeFailure(Exception):
    pass


class Player:
    """One engine process. Its output is read by pump() in the referee's own
    thread, without helper threads, so that a line is stamped as soon as it
    can be read."""

    live = []  # every player whose output has not ended

    def __init__(self, binary, name, trace=None):
        self.name = name
        self.trace = trace
        self.proc = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, bufsize=0)
        # (monotonic time the line was read, line); None at the end of output.
        self.lines = collections.deque()
        self.partial = b""
        self.first = True
        self.stderr = []
        threading.Thread(target=self._read_stderr, daemon=True).start()
        Player.live.append(self)

    def _read_stderr(self):
        for raw in self.proc.stderr:
            self.stderr.append(raw.decode("latin-1"))

    def _take_output(self, read_at):
        data = os.read(self.proc.stdout.fileno(), 65536)
        if not data:
            Player.live.remove(self)
            self.lines.append(None)
            return
        *whole, self.partial = (self.partial + data).split(b"\n")
        for raw in whole:
            line = raw.decode("latin-1")
            if self.trace:
                self.trace.write("%.4f %s < %s\n" % (read_at, self.name, line))
            if self.first:
                # The console prompt shown before "xboard" was read ends its
                # own line once the engine switches to the interface.
                self.first = False
                if CONSOLE_PROMPT.sub("", line, count=1) == "":
                    continue
            self.lines.append((read_at, line))

    @staticmethod
    def pump(timeout):
        """Reads what any engine has written, waiting up to timeout seconds
        for something to arrive; returns whether anything did."""
        if not Player.live:
            return False
        ready, _, _ = select.select([p.proc.stdout for p in Player.live], [], [], max(timeout, 0))
        read_at = time.monotonic()
        for player in list(Player.live):
            if player.proc.stdout in ready:
                player._take_output(read_at)
        return bool(ready)

    def send(self, line):
        """Writes one line; returns the monotonic time just after it was written."""
        try:
            self.proc.stdin.write((line + "\n").encode())
        except BrokenPipeError:
            raise RefereeFailure("%s: input closed (status %s)" % (self.name, self.proc.poll()))
        sent_at = time.monotonic()
        if self.trace:
            self.trace.write("%.4f %s > %s\n" % (sent_at, self.name, line))
        return sent_at

    def next_timed_line(self, timeout):
        """(time read, line); None when nothing came within timeout seconds."""
        deadline = time.monotonic() + timeout
        while not self.lines:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            Player.pump(left)
        item = self.lines.popleft()
        if item is None:
            self.proc.wait()
            time.sleep(0.1)  # the rest of stderr
            raise RefereeFailure("%s: ended unexpectedly with status %s; stderr: %s"
                                 % (self.name, self.proc.returncode, "".join(self.stderr)[-2000:]))
        return item

    def next_line(self, timeout):
        item = self.next_timed_line(timeout)
        if item is None:
            raise RefereeFailure("%s: no answer within %.1f s" % (self.name, timeout))
        return item[1]

    def quit(self):
        try:
            self.send("quit")
            status = self.proc.wait(timeout=30)
        except (RefereeFailure, subprocess.TimeoutExpired):
            self.proc.kill()
            self.proc.wait()
            raise RefereeFailure("%s: did not quit cleanly" % self.name)
        if status != 0:
            raise RefereeFailure("%s: quit with status %d; stderr: %s" % (self.name, status, "".join(self.stderr)))
        if self.stderr:
            raise RefereeFailure("%s: wrote to stderr: %s" % (self.name, "".join(self.stderr)[-2000:]))


def wait_for(player, pattern, timeout):
    deadline = time.monotonic() + timeout
    while True:
        line = player.next_line(deadline - time.monotonic())
        if pattern.fullmatch(line):
            return line
        check_protocol_line(player, line)


def check_protocol_line(player, line):
    if line.startswith("Illegal move") or line.startswith("Error"):
        raise RefereeFailure("%s: %s" % (player.name, line))
    if not (THINKING_LINE.fullmatch(line) or FEATURE_LINE.fullmatch(line) or line.startswith("telluser ")
            or line == "offer draw" or PONG_LINE.fullmatch(line)):
        raise RefereeFailure("%s: unexpected line %r" % (player.name, line))


def start_player(binary, name, level, ponder, trace):
    player = Player(binary, name, trace)
    player.send("xboard")
    player.send("protover 2")
    # The features up to "done=1"; "time=0" declines the time commands.
    player.accepts_time = True
    deadline = time.monotonic() + 30
    while True:
        line = player.next_line(deadline - time.monotonic())
        if line == "feature done=1":
            break
        if line == "feature time=0":
            player.accepts_time = False
        check_protocol_line(player, line)
    player.send("new")
    player.send("level " + level)
    player.send("post")
    player.send("hard" if ponder else "easy")
    player.send("ping 1")
    wait_for(player, re.compile(r"pong 1"), 30)
    return player


def seconds_ms(text):
    """Decimal seconds in whole milliseconds, further digits dropped."""
    whole, _, fraction = text.partition(".")
    return int(whole) * 1000 + int((fraction + "000")[:3])


def parse_level(level):
    """(moves per period, 0 for the whole game; base ms; increment ms)."""
    try:
        moves, base, increment = level.split()
        # Seconds may have a fraction (the increment, and in a
        # minutes:seconds base), kept to the millisecond.
        if ":" in base:
            minutes, seconds = base.split(":")
            base_ms = int(minutes) * 60000 + seconds_ms(seconds)
        else:
            # As the engine reads it: minutes, with "0" standing for 10 s.
            base_ms = int(base) * 60000 if base != "0" else 10000
        return int(moves), base_ms, seconds_ms(increment)
    except ValueError:
        raise SystemExit("referee: bad --level %r (MOVES BASE INCREMENT, e.g. \"40 0:04 0\")" % level)


class Clock:
    """One side's clock as the level gives it, in milliseconds."""

    def __init__(self, level):
        self.moves_per_period, self.base_ms, self.increment_ms = parse_level(level)
        self.remaining_ms = float(self.base_ms)
        self.moves = 0

    def move_done(self, used_ms):
        """Charges a move; returns the time that was left when it came in."""
        self.remaining_ms -= used_ms
        left = self.remaining_ms
        self.moves += 1
        self.remaining_ms += self.increment_ms
        if self.moves_per_period > 0 and self.moves % self.moves_per_period == 0:
            self.remaining_ms += self.base_ms
        return left


class Stats:
    def __init__(self):
        self.games = 0
        self.time_losses = []      # texts
        self.illegal_moves = []    # texts
        self.results = {"1-0": 0, "0-1": 0, "1/2-1/2": 0}
        self.points = {}           # engine name -> points
        self.worst_left = None     # (ms left, engine, game, ply)
        self.moves_timed = 0

    def note_left(self, left_ms, name, game, ply):
        self.moves_timed += 1
        if self.worst_left is None or left_ms < self.worst_left[0]:
            self.worst_left = (left_ms, name, game, ply)


def play_game(white, black, args, game_number, stats):
    """Returns the result text of one game."""
    clocks = {white.name: Clock(args.level), black.name: Clock(args.level)}
    tolerance_ms = args.tolerance_ms
    for player in (white, black):
        synchronise(player, game_number + 100)
        player.send("new")
        player.send("level " + args.level)
        player.send("post")
    # After "new" an engine plays Black; "go" makes White's engine move.
    to_move, waiting = white, black
    if wants_time(white, args):
        send_times(white, clocks[white.name], clocks[black.name])
    started = white.send("go")
    offer_pending_from = None
    plies = 0

    def loses(player):
        return "0-1" if player is white else "1-0"

    def colour(player):
        return "White" if player is white else "Black"

    while True:
        clock = clocks[to_move.name]
        # The flag falls this long after the clock started.
        flag_at = started + (clock.remaining_ms + tolerance_ms) / 1000.0
        move = None
        while move is None:
            item = to_move.next_timed_line(flag_at - time.monotonic())
            if item is None:
                stats.time_losses.append("game %d, ply %d: %s (%s) did not move within its %.0f ms"
                                         % (game_number, plies + 1, to_move.name, colour(to_move),
                                            clock.remaining_ms))
                return "%s {%s loses on time}" % (loses(to_move), colour(to_move))
            read_at, line = item
            if MOVE_LINE.fullmatch(line):
                move = MOVE_LINE.fullmatch(line).group(1)
            elif RESULT_LINE.fullmatch(line):
                # The opponent's last move ended the game.
                return line
            elif line == "resign":
                return "%s {%s resigns}" % (loses(to_move), colour(to_move))
            elif line == "offer draw":
                if offer_pending_from is waiting:
                    return "1/2-1/2 {Mutual agreement}"
                offer_pending_from = to_move
                waiting.send("draw")
            elif line.startswith("Illegal move") and plies > 0:
                # The engine refuses the move it was given: the mover forfeits.
                stats.illegal_moves.append("game %d, ply %d: %s refused the move of %s: %s"
                                           % (game_number, plies, to_move.name, waiting.name, line))
                return "%s {%s forfeits by an illegal move}" % (loses(waiting), colour(waiting))
            else:
                check_protocol_line(to_move, line)
        used_ms = (read_at - started) * 1000.0
        left_ms = clock.move_done(used_ms)
        stats.note_left(left_ms, to_move.name, game_number, plies + 1)
        if left_ms < -tolerance_ms:
            stats.time_losses.append("game %d, ply %d: %s (%s) moved %.1f ms after its flag fell"
                                     % (game_number, plies + 1, to_move.name, colour(to_move), -left_ms))
            return "%s {%s loses on time}" % (loses(to_move), colour(to_move))
        if offer_pending_from is waiting:
            offer_pending_from = None  # declined by playing on
        plies += 1
        if plies >= args.max_plies:
            for player in (white, black):
                player.send("force")
            return "1/2-1/2 {adjudicated after %d plies}" % plies
        if wants_time(waiting, args):
            send_times(waiting, clocks[waiting.name], clocks[to_move.name])
        started = waiting.send("usermove " + move)
        to_move, waiting = waiting, to_move


def wants_time(player, args):
    if args.time_commands == "auto":
        return player.accepts_time
    return args.time_commands == "always"


def send_times(player, own, other):
    player.send("time %d" % max(0, int(own.remaining_ms // 10)))
    player.send("otim %d" % max(0, int(other.remaining_ms // 10)))


def synchronise(player, number):
    """Waits until the player has answered everything sent so far; lines of
    the game before (a result, a late draw offer, a late move) are dropped."""
    player.send("force")
    player.send("ping %d" % number)
    deadline = time.monotonic() + 60
    while True:
        line = player.next_line(deadline - time.monotonic())
        if line == "pong %d" % number:
            return
        # "Error (game over)" answers a draw offer passed on after the
        # engine's game had ended.
        if not (RESULT_LINE.fullmatch(line) or line in ("offer draw", "resign") or MOVE_LINE.fullmatch(line)
                or line.startswith("Illegal move") or line.startswith("Error (game over)")):
            check_protocol_line(player, line)


def summary(stats, names, told_time):
    worst = "none"
    if stats.worst_left is not None:
        left, name, game, ply = stats.worst_left
        worst = "%.1f ms (%s, game %d, ply %d)" % (left, name, game, ply)
    points = ", ".join("%s %g" % (name, stats.points.get(name, 0)) for name in names)
    return ("referee: %d games, %d time losses, %d illegal moves; results 1-0: %d, 0-1: %d, 1/2-1/2: %d "
            "(points %s); %d moves timed, least time left on a clock at a move: %s; time commands sent: %s"
            % (stats.games, len(stats.time_losses), len(stats.illegal_moves), stats.results["1-0"],
               stats.results["0-1"], stats.results["1/2-1/2"], points, stats.moves_timed, worst, told_time))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("engine")
    parser.add_argument("--second")
    parser.add_argument("--games", type=int, default=1)
    parser.add_argument("--level", default="40 0:10 0")
    parser.add_argument("--max-plies", type=int, default=160)
    parser.add_argument("--tolerance-ms", type=float,
                        default=float(os.environ.get("ORVEX_REFEREE_TOLERANCE_MS", "5")))
    parser.add_argument("--time-commands", choices=("auto", "always", "never"), default="auto")
    parser.add_argument("--no-fail-on-time-loss", action="store_true")
    parser.add_argument("--ponder", action="store_true")
    parser.add_argument("--trace", help="file for every line sent and read, with its time")
    args = parser.parse_args()
    parse_level(args.level)

    players = []
    stats = Stats()
    names = ("engine A", "engine B")
    status = 0
    try:
        trace = open(args.trace, "w", buffering=1) if args.trace else None
        first = start_player(args.engine, names[0], args.level, args.ponder, trace)
        players.append(first)
        second = start_player(args.second or args.engine, names[1], args.level, args.ponder, trace)
        players.append(second)
        for game in range(args.games):
            white, black = (first, second) if game % 2 == 0 else (second, first)
            result = play_game(white, black, args, game + 1, stats)
            stats.games += 1
            score = result.split()[0]
            stats.results[score] += 1
            white_points = {"1-0": 1.0, "0-1": 0.0, "1/2-1/2": 0.5}[score]
            stats.points[white.name] = stats.points.get(white.name, 0) + white_points
            stats.points[black.name] = stats.points.get(black.name, 0) + 1 - white_points
            print("game %d: %s (White %s, Black %s)" % (game + 1, result, white.name, black.name), flush=True)
        for player in players:
            player.quit()
    except RefereeFailure as failure:
        print("referee: " + str(failure))
        for player in players:
            if player.proc.poll() is None:
                player.proc.kill()
        status = 1
    for text in stats.time_losses:
        print("time loss: " + text)
    for text in stats.illegal_moves:
        print("illegal move: " + text)
    told_time = ", ".join("%s %s" % (p.name, "yes" if wants_time(p, args) else "no") for p in players) or "none"
    print(summary(stats, names, told_time))
    if stats.illegal_moves or (stats.time_losses and not args.no_fail_on_time_loss):
        status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
