#!/usr/bin/env bash
# Runs an engine for xboard and appends how it ended to LOG, because xboard
# itself often sees a crashed engine only as a silent one that loses on time.
# Usage: xboard_engine_watch.sh LOG PROGRAM [ARGS...]
log=$1; shift

# Background jobs of a script read /dev/null unless stdin is given explicitly.
"$@" 0<&0 &
pid=$!
# Pass xboard's signals on; the engine decides whether to honour them.
trap 'kill -TERM "$pid" 2>/dev/null' TERM
trap 'kill -INT "$pid" 2>/dev/null' INT

# wait returns early when a trapped signal arrives; wait again until the
# engine is really gone.
while :; do
  wait "$pid"
  status=$?
  kill -0 "$pid" 2>/dev/null || break
done

if [ "$status" -gt 128 ]; then
  how="killed by signal SIG$(kill -l $((status - 128)) 2>/dev/null || echo $((status - 128)))"
else
  how="exit status $status"
fi
echo "$(date -u +%H:%M:%S) $* ended: $how" >>"$log"
exit "$status"
