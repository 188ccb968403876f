#!/usr/bin/env python3
"""Runs one scripted session against the engine through pipes.

A session file is a list of steps, one per line:
  args: WORDS...    start-up arguments (shell-style quoting)
  > LINE            send LINE and a line feed
  >raw TEXT         send TEXT as is (escapes \\n \\r \\t \\\\ decoded)
  < TEXT            the next output is exactly TEXT and a line feed
  << TEXT           the next output is exactly TEXT (no line feed), e.g. a prompt
  ~ REGEX           the next output line matches REGEX in full
  * REGEX           any number of next output lines that match REGEX in full
  eof               close the engine's standard input
  exit N            the engine ends with status N and writes nothing more
  stderr TEXT       (after exit) standard error is exactly TEXT and a line feed
  stderr-empty      (after exit) standard error is empty
  # ...             comment; blank lines are skipped
TEXT takes the escapes \\n \\r \\t \\\\; REGEX is a Python regular expression.
Output is compared byte for byte: nothing may come before or between the
expected pieces.
"""

import os
import re
import shlex
import subprocess
import sys
import threading
import time

STEP_TIMEOUT_S = float(os.environ.get("ORVEX_SESSION_TIMEOUT", "60"))


def unescape(text):
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            nxt = text[i + 1]
            out.append({"n": "\n", "r": "\r", "t": "\t", "\\": "\\"}.get(nxt, "\\" + nxt))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


class Engine:
    def __init__(self, binary, args):
        self.proc = subprocess.Popen([binary] + args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, bufsize=0)
        self.out = b""
        self.err = b""
        self.closed = False
        self.err_closed = False
        self.lock = threading.Condition()
        threading.Thread(target=self._pump, args=(self.proc.stdout, "out"), daemon=True).start()
        threading.Thread(target=self._pump, args=(self.proc.stderr, "err"), daemon=True).start()

    def _pump(self, stream, name):
        while True:
            data = stream.read1(65536) if hasattr(stream, "read1") else os.read(stream.fileno(), 65536)
            with self.lock:
                if not data:
                    if name == "out":
                        self.closed = True
                    else:
                        self.err_closed = True
                    self.lock.notify_all()
                    return
                setattr(self, name, getattr(self, name) + data)
                self.lock.notify_all()

    def send(self, text):
        try:
            self.proc.stdin.write(text.encode())
            self.proc.stdin.flush()
        except BrokenPipeError:
            pass

    def close_input(self):
        try:
            self.proc.stdin.close()
        except BrokenPipeError:
            pass

    def wait_for(self, predicate, what):
        """Waits until predicate(output) gives a result that is not None."""
        deadline = time.monotonic() + STEP_TIMEOUT_S
        with self.lock:
            while True:
                result = predicate(self.out.decode("latin-1"), self.closed)
                if result is not None:
                    return result
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    raise SessionFailure("timed out waiting for %s; output held: %r"
                                         % (what, self.out.decode("latin-1")[:200]))
                self.lock.wait(remaining)

    def wait_for_change(self, text, seconds):
        """True when the output is still exactly text after the given time."""
        deadline = time.monotonic() + seconds
        with self.lock:
            while self.out.decode("latin-1") == text and not self.closed:
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    return True
                self.lock.wait(remaining)
            return False

    def consume(self, count):
        with self.lock:
            self.out = self.out[count:]


class SessionFailure(Exception):
    pass


def expect_exact(engine, text):
    def check(out, closed):
        if out.startswith(text):
            return len(text)
        if not text.startswith(out) or closed:
            raise SessionFailure("expected %r\n          got %r" % (text, out[: max(len(text), 80)]))
        return None

    engine.consume(engine.wait_for(check, repr(text)))


def next_line(out, closed):
    end = out.find("\n")
    if end >= 0:
        return out[:end]
    if closed:
        raise SessionFailure("output ended; waiting for a line, have %r" % out)
    return None


def expect_regex(engine, regex):
    line = engine.wait_for(next_line, "a line matching " + regex.pattern)
    if not regex.fullmatch(line):
        raise SessionFailure("line %r does not match %r" % (line, regex.pattern))
    engine.consume(len(line) + 1)


# A piece of output without a line feed is either a line still being written
# or a prompt. Before a step that expects exact text (a prompt, say) it is
# that text once it starts with it, and a line still being written while it
# does not; before a "~" step it is always a line. Only before other steps
# does it count as a prompt once nothing has come for this long.
PARTIAL_SETTLE_S = 0.5

# What the step after a "*" step expects: exact text, or any line.
ANY_LINE = object()


def next_complete_line(engine, follows):
    """The next complete line, or None when none will come before what
    follows (output ended, or a piece without line feed ends the lines)."""
    while True:
        def check(out, closed):
            end = out.find("\n")
            if end >= 0:
                return ("line", out[:end])
            if closed:
                return ("none", None)
            if isinstance(follows, str) and out.startswith(follows):
                return ("none", None)
            if out and follows is None:
                return ("partial", out)
            return None

        what = "output" if follows is None else "the rest of a line or %r" % (
            "a line" if follows is ANY_LINE else follows)
        kind, text = engine.wait_for(check, what)
        if kind != "partial":
            return text
        settled = engine.wait_for_change(text, PARTIAL_SETTLE_S)
        if settled:
            return None


def following_piece(steps, index):
    """What the first step after steps[index] expects of the output: its
    exact text, ANY_LINE, or None when it expects no output piece."""
    for step in steps[index + 1:]:
        if not step.strip() or step.startswith("#"):
            continue
        op, _, rest = step.partition(" ")
        if op == "<":
            return unescape(rest) + "\n"
        if op == "<<":
            return unescape(rest)
        if op == "~":
            return ANY_LINE
        return None
    return None


def run(binary, session_path):
    with open(session_path) as f:
        steps = [line.rstrip("\n") for line in f]
    args = []
    for index, step in enumerate(steps):
        if step.startswith("args:"):
            args = shlex.split(step[len("args:"):])
            steps[index] = "# " + step
    engine = Engine(binary, args)
    status = None
    try:
        for number, step in enumerate(steps, 1):
            if not step.strip() or step.startswith("#"):
                continue
            op, _, rest = step.partition(" ")
            if op == ">":
                engine.send(rest + "\n")
            elif op == ">raw":
                engine.send(unescape(rest))
            elif op == "<":
                expect_exact(engine, unescape(rest) + "\n")
            elif op == "<<":
                expect_exact(engine, unescape(rest))
            elif op == "~":
                expect_regex(engine, re.compile(rest))
            elif op == "*":
                regex = re.compile(rest)
                follows = following_piece(steps, number - 1)
                while True:
                    line = next_complete_line(engine, follows)
                    if line is None or not regex.fullmatch(line):
                        break
                    engine.consume(len(line) + 1)
            elif op == "eof":
                engine.close_input()
            elif op == "exit":
                try:
                    status = engine.proc.wait(timeout=STEP_TIMEOUT_S)
                except subprocess.TimeoutExpired:
                    raise SessionFailure("the engine did not end")
                engine.wait_for(lambda out, closed: True if closed else None, "end of output")
                # The stderr steps read what the reading thread took in: all of it.
                engine.wait_for(lambda out, closed: True if engine.err_closed else None, "end of standard error")
                if engine.out:
                    raise SessionFailure("output after the last expected piece: %r" % engine.out[:200])
                if status != int(rest):
                    raise SessionFailure("exit status %d, expected %s" % (status, rest))
            elif op == "stderr":
                got = engine.err.decode(errors="replace")
                if got != unescape(rest) + "\n":
                    raise SessionFailure("stderr %r, expected %r" % (got, unescape(rest) + "\n"))
            elif op == "stderr-empty":
                if engine.err:
                    raise SessionFailure("stderr not empty: %r" % engine.err[:200])
            else:
                raise SessionFailure("unknown step %r" % step)
    except SessionFailure as failure:
        print("%s: step %d (%s): %s" % (session_path, number, step, failure))
        if engine.err:
            print("stderr: %r" % engine.err[-2000:])
        engine.proc.kill()
        return 1
    finally:
        if engine.proc.poll() is None:
            engine.proc.kill()
            engine.proc.wait()
    return 0


def main():
    if len(sys.argv) < 3:
        print("usage: run_session.py ENGINE SESSION...")
        return 2
    failures = 0
    for path in sys.argv[2:]:
        failures += run(sys.argv[1], path)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
