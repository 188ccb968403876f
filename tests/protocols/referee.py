#!/usr/bin/env python3
"""Plays whole games between two engine processes over XBoard protocol 2.

Usage: referee.py ENGINE [--games N] [--level "40 0:10 0"] [--max-plies N]
                         [--ponder] [--second ENGINE]

Each engine gets "xboard", "protover 2" (the referee waits for
"feature done=1"), "new", the level, "post" and, with --ponder, "hard". The
referee passes every "move" of one engine to the other as "usermove" and
watches that nothing goes wrong: an engine must answer within its time
(with a margin), must never be told "Illegal move", must write only
protocol lines, and must not crash. A game ends with a result line from
the engine that made the last move (mate, stalemate, repetition, fifty
moves, material), with a resignation, with a draw offer that the other side
offered too, or by adjudication as a draw after --max-plies plies. Colours
alternate from game to game. Exit status 0 when every game ended cleanly.
"""

import argparse
import os
import re
import subprocess
import sys
import threading
import time
import queue

RESULT_LINE = re.compile(r"(1-0|0-1|1/2-1/2) \{[^}]*\}")
THINKING_LINE = re.compile(r"-?\d+ -?\d+ \d+ \d+ (\S+ )*")
MOVE_LINE = re.compile(r"move (\S+)")
PONG_LINE = re.compile(r"pong (\S+)")
FEATURE_LINE = re.compile(r"feature \w+=.*")
CONSOLE_PROMPT = re.compile(r"^ \rWhite 1> ")


class RefereeFailure(Exception):
    pass


class Player:
    def __init__(self, binary, name):
        self.name = name
        self.proc = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, bufsize=0)
        self.lines = queue.Queue()
        self.stderr = []
        threading.Thread(target=self._read_stdout, daemon=True).start()
        threading.Thread(target=self._read_stderr, daemon=True).start()

    def _read_stdout(self):
        first = True
        for raw in self.proc.stdout:
            line = raw.decode("latin-1").rstrip("\n")
            if first:
                # The console prompt shown before "xboard" was read ends its
                # own line once the engine switches to the interface.
                first = False
                if CONSOLE_PROMPT.sub("", line, count=1) == "":
                    continue
            self.lines.put(line)
        self.lines.put(None)

    def _read_stderr(self):
        for raw in self.proc.stderr:
            self.stderr.append(raw.decode("latin-1"))

    def send(self, line):
        try:
            self.proc.stdin.write((line + "\n").encode())
            self.proc.stdin.flush()
        except BrokenPipeError:
            raise RefereeFailure("%s: input closed (status %s)" % (self.name, self.proc.poll()))

    def next_line(self, timeout):
        try:
            line = self.lines.get(timeout=max(timeout, 0.001))
        except queue.Empty:
            raise RefereeFailure("%s: no answer within %.1f s" % (self.name, timeout))
        if line is None:
            self.proc.wait()
            raise RefereeFailure("%s: ended unexpectedly with status %s; stderr: %s"
                                 % (self.name, self.proc.returncode, "".join(self.stderr)[-2000:]))
        return line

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


def start_player(binary, name, level, ponder):
    player = Player(binary, name)
    player.send("xboard")
    player.send("protover 2")
    wait_for(player, re.compile(r"feature done=1"), 30)
    player.send("new")
    player.send("level " + level)
    player.send("post")
    player.send("hard" if ponder else "easy")
    player.send("ping 1")
    wait_for(player, re.compile(r"pong 1"), 30)
    return player


def level_seconds(level):
    moves, base, increment = level.split()
    if ":" in base:
        minutes, seconds = base.split(":")
        total = int(minutes) * 60 + int(seconds)
    else:
        total = int(base) * 60 if base != "0" else 10
    return int(moves), total, int(increment)


def play_game(white, black, args, game_number):
    """Returns the result text of one game."""
    moves_per_period, base_s, increment_s = level_seconds(args.level)
    clocks = {white.name: float(base_s), black.name: float(base_s)}
    moves_made = {white.name: 0, black.name: 0}
    for player in (white, black):
        synchronise(player, game_number)
        player.send("new")
        player.send("level " + args.level)
        player.send("post")
    # After "new" an engine plays Black; "go" makes White's engine move.
    white.send("go")
    to_move, waiting = white, black
    offer_pending_from = None
    plies = 0
    while True:
        started = time.monotonic()
        allowed = clocks[to_move.name] + args.margin
        move = None
        while move is None:
            line = to_move.next_line(allowed - (time.monotonic() - started))
            if MOVE_LINE.fullmatch(line):
                move = MOVE_LINE.fullmatch(line).group(1)
            elif RESULT_LINE.fullmatch(line):
                # The opponent's last move ended the game.
                return line
            elif line == "resign":
                return "0-1 {White resigns}" if to_move is white else "1-0 {Black resigns}"
            elif line == "offer draw":
                if offer_pending_from is waiting:
                    return "1/2-1/2 {Mutual agreement}"
                offer_pending_from = to_move
                waiting.send("draw")
            else:
                check_protocol_line(to_move, line)
        used = time.monotonic() - started
        clocks[to_move.name] -= used
        if clocks[to_move.name] < -args.margin:
            raise RefereeFailure("%s: lost on time (%.2f s over)" % (to_move.name, -clocks[to_move.name]))
        moves_made[to_move.name] += 1
        clocks[to_move.name] += increment_s
        if moves_per_period > 0 and moves_made[to_move.name] % moves_per_period == 0:
            clocks[to_move.name] += base_s
        if offer_pending_from is waiting:
            offer_pending_from = None  # declined by playing on
        plies += 1
        waiting.send("usermove " + move)
        if plies >= args.max_plies:
            for player in (white, black):
                player.send("force")
            return "1/2-1/2 {adjudicated after %d plies}" % plies
        to_move, waiting = waiting, to_move


def synchronise(player, number):
    """Waits until the player has answered everything sent so far; lines of
    the game before (a result, a late draw offer) are dropped."""
    player.send("force")
    player.send("ping %d" % number)
    deadline = time.monotonic() + 60
    while True:
        line = player.next_line(deadline - time.monotonic())
        if line == "pong %d" % number:
            return
        if not (RESULT_LINE.fullmatch(line) or line in ("offer draw", "resign") or MOVE_LINE.fullmatch(line)):
            check_protocol_line(player, line)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("engine")
    parser.add_argument("--second")
    parser.add_argument("--games", type=int, default=1)
    parser.add_argument("--level", default="40 0:10 0")
    parser.add_argument("--max-plies", type=int, default=160)
    parser.add_argument("--margin", type=float, default=float(os.environ.get("ORVEX_REFEREE_MARGIN", "3")))
    parser.add_argument("--ponder", action="store_true")
    args = parser.parse_args()

    players = []
    try:
        first = start_player(args.engine, "engine A", args.level, args.ponder)
        players.append(first)
        second = start_player(args.second or args.engine, "engine B", args.level, args.ponder)
        players.append(second)
        for game in range(args.games):
            white, black = (first, second) if game % 2 == 0 else (second, first)
            result = play_game(white, black, args, game + 100)
            print("game %d: %s (White %s, Black %s)" % (game + 1, result, white.name, black.name))
        for player in players:
            player.quit()
    except RefereeFailure as failure:
        print("referee: " + str(failure))
        for player in players:
            if player.proc.poll() is None:
                player.proc.kill()
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
