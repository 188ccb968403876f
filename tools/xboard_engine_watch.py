#!/usr/bin/env python3
"""Runs an engine for xboard and appends how it ended to LOG, because xboard
itself often sees a crashed engine only as a silent one that loses on time.

Usage: xboard_engine_watch.py LOG PROGRAM [ARGS...]

xboard's signals are passed on; the engine decides whether to honour them.
xboard signals the engine right after quit, often just as it ends: a shell's
wait, cut short by the signal, then gave the signal's status, not the
engine's, so a clean exit was logged as a kill. Here the wait goes on until
the engine's own status is known.
"""

import signal
import subprocess
import sys
import time


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__.strip().splitlines()[2])
    log, command = sys.argv[1], sys.argv[2:]
    engine = None

    def forward(number, _frame):
        if engine is not None and engine.poll() is None:
            engine.send_signal(number)

    for number in (signal.SIGTERM, signal.SIGINT):
        signal.signal(number, forward)
    engine = subprocess.Popen(command)
    status = engine.wait()
    if status < 0:
        how = "killed by signal " + signal.Signals(-status).name
        exit_status = 128 - status
    else:
        how = "exit status %d" % status
        exit_status = status
    with open(log, "a") as out:
        out.write("%s %s ended: %s\n" % (time.strftime("%H:%M:%S", time.gmtime()), " ".join(command), how))
    sys.exit(exit_status)


if __name__ == "__main__":
    main()
