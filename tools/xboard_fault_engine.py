#!/usr/bin/env python3
"""Relays the XBoard protocol between xboard and a real engine, and injects one
fault after the engine's N-th move, so that the match tool's trouble detection
can be proved against each kind of misbehaviour.

Usage: xboard_fault_engine.py MODE N ENGINE [ARGS...]
MODE:
  illegal  the N-th move is replaced by an illegal one
  crash    the process dies of SIGSEGV instead of sending the N-th move
  hang     from the N-th move on nothing is answered any more
  slow     the N-th move is held back for 60 s, so that its side loses on
           time (the move comes after the game); then a plain relay
  none     plain relay
"""
import os
import signal
import subprocess
import sys
import threading
import time

MODES = ("illegal", "crash", "hang", "slow", "none")
SLOW_SECONDS = 60


def main():
    if len(sys.argv) < 4 or sys.argv[1] not in MODES:
        sys.stderr.write(__doc__)
        return 2
    mode, fault_at, command = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    # xboard may send SIGINT to the engine it started; the relay must survive it.
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    engine = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              text=True, bufsize=1)
    silent = threading.Event()

    def relay_engine_output():
        moves = 0
        for line in engine.stdout:
            if silent.is_set():
                continue
            if line.startswith("move "):
                moves += 1
                if moves == fault_at:
                    if mode == "illegal":
                        line = "move a1a5\n"  # illegal while the a2 pawn stands (faults come early)
                    elif mode == "crash":
                        engine.kill()
                        sys.stdout.flush()
                        os.kill(os.getpid(), signal.SIGSEGV)
                    elif mode == "hang":
                        silent.set()
                        continue
                    elif mode == "slow":
                        time.sleep(SLOW_SECONDS)
            sys.stdout.write(line)
            sys.stdout.flush()

    threading.Thread(target=relay_engine_output, daemon=True).start()
    for line in sys.stdin:
        if silent.is_set():
            continue
        try:
            engine.stdin.write(line)
            engine.stdin.flush()
        except BrokenPipeError:
            break
    if silent.is_set():  # a hung engine keeps its pipes open
        while True:
            time.sleep(60)
    engine.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
