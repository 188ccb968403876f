#!/usr/bin/env python3
"""Switches the front end while a search, pondering or analysis runs.

Usage: switch_during_search.py ENGINE

For each starting front end (console, XBoard protocol 2), each kind of
search (a normal search for the engine's move, pondering, analysis) and each
switch word (console, xboard, protover 2, fritz) the engine is started, the
search is set going, the word reaches it while it runs (a normal search ends
on its own time, so its word goes with the move that starts it, whatever the
machine's load), and then the search must go on and finish in the new front
end's form: the engine's move as "move X" or "Orvex played: X", analysis
lines as the new front end writes them. The process must stay alive, answer
"quit" and exit with status 0.
Exit status 0 when every case passed.
"""

import concurrent.futures
import os
import re
import subprocess
import sys
import threading
import time

STEP_TIMEOUT_S = 30.0

XBOARD_MOVE = re.compile(r"^move \S+$", re.M)
CONSOLE_MOVE = re.compile(r"^Orvex played: \S+$", re.M)
XBOARD_THINKING = re.compile(r"^\d+ -?\d+ \d+ \d+ .*$", re.M)
CONSOLE_THINKING = re.compile(r"Depth: \d+\.")
FEATURE_DONE = "feature done=1"


class CaseFailure(Exception):
    pass


class Engine:
    def __init__(self, binary):
        self.proc = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, bufsize=0)
        self.out = ""
        self.err = ""
        self.lock = threading.Condition()
        threading.Thread(target=self._pump, args=("out",), daemon=True).start()
        threading.Thread(target=self._pump, args=("err",), daemon=True).start()

    def _pump(self, name):
        stream = self.proc.stdout if name == "out" else self.proc.stderr
        while True:
            data = os.read(stream.fileno(), 65536)
            with self.lock:
                if data:
                    setattr(self, name, getattr(self, name) + data.decode("latin-1"))
                self.lock.notify_all()
                if not data:
                    return

    def send(self, text):
        try:
            self.proc.stdin.write(text.encode())
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            pass

    def mark(self):
        with self.lock:
            return len(self.out)

    def wait_for(self, pattern, since, what):
        """Waits for pattern (a regex or a text) in the output after position since."""
        deadline = time.monotonic() + STEP_TIMEOUT_S
        with self.lock:
            while True:
                tail = self.out[since:]
                found = pattern.search(tail) if hasattr(pattern, "search") else (pattern in tail)
                if found:
                    return
                if self.proc.poll() is not None and self.proc.returncode != 0:
                    raise CaseFailure("engine died (status %s) waiting for %s" % (self.proc.returncode, what))
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    raise CaseFailure("timed out waiting for %s; output after mark: %r" % (what, tail[-300:]))
                self.lock.wait(min(remaining, 0.2))

    def alive(self):
        return self.proc.poll() is None

    def finish(self):
        self.send("quit\n")
        try:
            return self.proc.wait(timeout=STEP_TIMEOUT_S)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            return "hung"


def move_text(start, text):
    """A move as the starting front end takes it."""
    return text if start == "console" else "usermove " + text


def run_case(binary, start, mode, word):
    engine = Engine(binary)
    try:
        if start == "xboard":
            engine.send("xboard\nprotover 2\n")
            engine.wait_for(FEATURE_DONE, 0, "the feature lines")
        first_move = "e4" if start == "console" else "usermove e2e4"
        if mode == "search":
            # The word comes with the move, so the search reads it while it
            # runs: sent later, it could miss a search that ends on time.
            mark = engine.mark()
            engine.send("new\nst 2\n" + first_move + "\n" + word + "\npost\n")
        else:
            if mode == "ponder":
                mark = engine.mark()
                engine.send("new\nhard\nst 1\n" + first_move + "\n")
                engine.wait_for(CONSOLE_MOVE if start == "console" else XBOARD_MOVE, mark, "the first move")
            else:
                engine.send("new\nforce\npost\nanalyze\n")
            time.sleep(0.4)
            mark = engine.mark()
            engine.send(word + "\npost\n")
        time.sleep(0.4)
        if not engine.alive():
            raise CaseFailure("engine ended after the switch (status %s)" % engine.proc.returncode)
        now_console = word == "console"
        if mode == "search":
            engine.wait_for(CONSOLE_MOVE if now_console else XBOARD_MOVE, mark, "the move in the new form")
        elif mode == "ponder":
            # After 1. e4 any reply leaves Nf3 legal: a ponder hit or miss, a move follows.
            mark = engine.mark()
            engine.send(("Nf3" if now_console else "usermove g1f3") + "\n")
            engine.wait_for(CONSOLE_MOVE if now_console else XBOARD_MOVE, mark, "the move in the new form")
        else:
            engine.wait_for(CONSOLE_THINKING if now_console else XBOARD_THINKING, mark,
                            "an analysis line in the new form")
            engine.send("exit\n")
        status = engine.finish()
        if status != 0:
            raise CaseFailure("quit ended with status %s; stderr %r" % (status, engine.err[-500:]))
        if engine.err:
            raise CaseFailure("standard error: %r" % engine.err[-500:])
    except CaseFailure:
        if engine.alive():
            engine.proc.kill()
        raise


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    binary = sys.argv[1]
    cases = [(start, mode, word)
             for start in ("console", "xboard")
             for mode in ("search", "ponder", "analysis")
             for word in ("console", "xboard", "protover 2", "fritz")]
    failures = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        results = {case: pool.submit(run_case, binary, *case) for case in cases}
        for case, future in results.items():
            try:
                future.result()
                print("ok   %-8s %-9s %s" % case)
            except CaseFailure as failure:
                failures += 1
                print("FAIL %-8s %-9s %s: %s" % (case + (failure,)))
    print("%d of %d cases passed" % (len(cases) - failures, len(cases)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
