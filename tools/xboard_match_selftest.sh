#!/usr/bin/env bash
# Proves that xboard_match.sh reports each kind of trouble, with fairymax on
# both sides and a relay (xboard_fault_engine.py) that injects one fault into
# the first engine. Takes about three minutes. Exit status 0 when every case
# is reported as expected.
set -u
TOOLS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
OUT=${1:-/tmp/orvex-match-selftest-$(date -u +%Y%m%d-%H%M%S)}
FAULT="$TOOLS/xboard_fault_engine.py"
failures=0

# case name, expected text in the report, then the options for the match tool
check() {
  local name=$1 expect=$2; shift 2
  local report="$OUT/$name.txt"
  "$TOOLS/xboard_match.sh" -d "$OUT/$name" -o fairymax -t 40/0:15 "$@" >"$report" 2>&1
  if grep -q -F -- "$expect" "$report"; then
    echo "ok    $name: found \"$expect\""
  else
    echo "FAIL  $name: no \"$expect\" in $report"; failures=$((failures + 1))
  fi
}

mkdir -p "$OUT"
check clean   "after 2 game(s)"               -n 2 -e "$FAULT none 0 fairymax"
grep -q -E 'HANG|Forfeit|on time|only [0-9]+ of' "$OUT/clean.txt" \
  && { echo "FAIL  clean: trouble reported for a clean match"; failures=$((failures + 1)); }
check illegal "Forfeit due to"                -n 1 -e "$FAULT illegal 5 fairymax"
check crash   "killed by signal SIGSEGV"      -n 1 -e "$FAULT crash 5 fairymax"
check hang    "HANG:"                         -n 2 -i 20 -e "$FAULT hang 5 fairymax"
check missing "engine not found"              -n 1 -e /nonexistent/orvex

echo "$failures failure(s); reports in $OUT"
[ "$failures" -eq 0 ]
