#!/usr/bin/env bash
# Proves that xboard_match.sh reports each kind of trouble, with fairymax on
# both sides and a relay (xboard_fault_engine.py) that injects one fault into
# the first engine, and that a fault of the opponent is reported apart and
# is no trouble (with Orvex as the first engine: ORVEX_ENGINE, build/orvex
# unless set; that case is skipped when it is not built). Takes about five
# minutes. Exit status 0 when every case is reported as expected.
set -u
TOOLS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ORVEX=${ORVEX_ENGINE:-$(dirname "$TOOLS")/build/orvex}
OUT=${1:-/tmp/orvex-match-selftest-$(date -u +%Y%m%d-%H%M%S)}
FAULT="$TOOLS/xboard_fault_engine.py"
failures=0

# case name, expected exit status (- for any), expected text in the report,
# then the options for the match tool
check() {
  local name=$1 status=$2 expect=$3; shift 3
  local report="$OUT/$name.txt" got
  "$TOOLS/xboard_match.sh" -d "$OUT/$name" -o fairymax -t 40/0:15 "$@" >"$report" 2>&1
  got=$?
  if ! grep -q -F -- "$expect" "$report"; then
    echo "FAIL  $name: no \"$expect\" in $report"; failures=$((failures + 1))
  elif [ "$status" != - ] && [ "$got" -ne "$status" ]; then
    echo "FAIL  $name: exit status $got, not $status ($report)"; failures=$((failures + 1))
  else
    echo "ok    $name: found \"$expect\", exit status $got"
  fi
}

# Lines of the report's section that starts with the given heading.
section() { awk -v h="$2" 'index($0, h) == 1 { on = 1; next } /^[A-Z]/ { on = 0 } on' "$1"; }

mkdir -p "$OUT"
# fairymax as the first engine complains of commands it does not know
# ("computer", "result"): trouble for the tool, so no status is expected.
check clean    - "after 2 game(s)"               -n 2 -e "$FAULT none 0 fairymax"
grep -q -E 'HANG|Forfeit|on time|only [0-9]+ of' "$OUT/clean.txt" \
  && { echo "FAIL  clean: trouble reported for a clean match"; failures=$((failures + 1)); }
check illegal  1 "Forfeit due to"                -n 1 -e "$FAULT illegal 5 fairymax"
check crash    1 "killed by signal SIGSEGV"      -n 1 -e "$FAULT crash 5 fairymax"
check hang     1 "HANG:"                         -n 2 -i 20 -e "$FAULT hang 5 fairymax"
check own_time 1 "on time"                       -n 1 -e "$FAULT slow 5 fairymax"
section "$OUT/own_time.txt" "Trouble:" | grep -q "on time" \
  || { echo "FAIL  own_time: the engine's loss on time is not under Trouble"; failures=$((failures + 1)); }
# The opponent (the relay as second engine) loses on time: no trouble.
if [ -x "$ORVEX" ]; then
  check opp_time 0 "Trouble: none"               -n 1 -e "$ORVEX" -o "$FAULT slow 5 fairymax"
  section "$OUT/opp_time.txt" "Opponent faults" | grep -q "on time" \
    || { echo "FAIL  opp_time: the opponent's loss on time is not under Opponent faults"; failures=$((failures + 1)); }
else
  echo "skip  opp_time: no engine at $ORVEX (set ORVEX_ENGINE)"
fi
# The options reach xboard: the engine Black in game 1 and White in game 2,
# both games played from the set-up position (White mates there at once;
# fairymax takes it by "edit", not "setboard"), pondering (hard, never easy).
check options  - "plays Black in game 1"         -n 2 --ponder --engine-black \
  --fen "7k/R7/5K2/8/8/8/8/8 w - - 0 1" -e "$FAULT none 0 fairymax"
games=$(cut -f1-4 "$OUT/options/games.tsv" 2>/dev/null | tr '\t\n' ' ')
[ "$games" = "1 fairymax xboard_fault_engine.py 1-0 2 xboard_fault_engine.py fairymax 1-0 " ] \
  || { echo "FAIL  options: games are \"$games\""; failures=$((failures + 1)); }
log="$OUT/options/xboard-debug.log"
for who in "first " second; do
  [ "$(grep -c -E "^[0-9]+ >$who: (edit|setboard 7k/R7/5K2/8/8/8/8/8 w - - 0 1)\$" "$log")" -eq 2 ] \
    && grep -q -F ">$who: hard" "$log" && ! grep -q -F ">$who: easy" "$log" \
    || { echo "FAIL  options: the $who engine got no position or no pondering in $log"; failures=$((failures + 1)); }
done
check missing  2 "engine not found"              -n 1 -e /nonexistent/orvex

echo "$failures failure(s); reports in $OUT"
[ "$failures" -eq 0 ]
