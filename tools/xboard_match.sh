#!/usr/bin/env bash
# Plays a match between Orvex and another XBoard engine under the real xboard
# GUI, headless under Xvfb, and reports the score, an Elo estimate and every
# sign of trouble (illegal moves, time losses, protocol complaints, crashes,
# hangs) found in xboard's debug log and the saved PGN. Only faults of the
# engine itself (or of the match) are trouble; the opponent's forfeits are
# listed apart.
set -u -o pipefail

usage() {
  cat <<'EOF'
Usage: tools/xboard_match.sh [options]

Plays an xboard match (alternating colours, ENGINE White in the first game
unless --engine-black) between ENGINE and OPPONENT and prints
wins/draws/losses from ENGINE's view, an Elo estimate and any trouble.

Options:
  -n, --games N          number of games (default 20)
  -t, --tc TC            time control (default 40/1):
                           MOVES/MIN[:SS]  e.g. 40/1 (40 moves in 1 minute), 40/0:30
                           MIN[:SS]+INC    e.g. 2+1 (2 minutes, 1 s increment)
                           MIN[:SS]        xboard's own -tc MIN[:SS] with its
                                           default of 40 moves a period, e.g.
                                           0:05 (40 moves in 5 s)
  -o, --opponent CMD     opponent command (default fairymax), e.g. "phalanx -l-"
  -e, --engine CMD       engine command (default build/orvex of this repository)
  -d, --out DIR          output directory (default /tmp/orvex-match-<timestamp>)
  -g, --game-timeout S   wall-clock seconds one game may take before the match
                         is stopped as hung (default: derived from the time control)
  -i, --idle-timeout S   seconds without any engine/xboard traffic before the
                         match is stopped as hung (default: one time period + 30)
  -p, --pause MS         pause between games in milliseconds (default 1000)
      --ponder           both engines ponder (think on the opponent's time);
                         off by default
      --fen FEN          every game starts from this position (written to
                         DIR/start.fen and loaded by xboard, which sends it to
                         the engines with "setboard", or "edit" to engines
                         without setboard); default: the initial position
      --engine-black     ENGINE plays Black in the first game (colours still
                         alternate afterwards)
      --protocol N       XBoard protocol version xboard speaks to ENGINE, 1 or 2
                         (default 2); only under 1 does xboard send ENGINE its
                         clocks (time, otim) before every move
  -h, --help             this text

Engine commands may carry arguments; their program is looked up in PATH and
/usr/games and passed to xboard as an absolute path. Missing xboard, Xvfb,
fairymax or phalanx are installed with apt-get.
Trouble is what points at ENGINE or the match: ENGINE's losses on time,
illegal moves, false claims, crashes and complaints, hangs, unfinished games.
The same faults of OPPONENT (its losses on time, its illegal moves, its
crash) are listed under "Opponent faults" and do not count as trouble.
Exit status: 0 match complete and clean, 1 trouble found, 2 set-up error.
EOF
}

die() { echo "xboard_match: $*" >&2; exit 2; }

TOOLS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
REPO=$(dirname "$TOOLS")
GAMES=20
TC=40/1
OPPONENT=fairymax
ENGINE="$REPO/build/orvex"
OUT=/tmp/orvex-match-$(date -u +%Y%m%d-%H%M%S)
GAME_TIMEOUT=
IDLE_TIMEOUT=
PAUSE_MS=1000
PONDER=false
FEN=
ENGINE_BLACK=false
PROTOCOL=2

while [ $# -gt 0 ]; do
  case "$1" in
    -n|--games) GAMES=${2:?}; shift 2 ;;
    -t|--tc) TC=${2:?}; shift 2 ;;
    -o|--opponent) OPPONENT=${2:?}; shift 2 ;;
    -e|--engine) ENGINE=${2:?}; shift 2 ;;
    -d|--out) OUT=${2:?}; shift 2 ;;
    -g|--game-timeout) GAME_TIMEOUT=${2:?}; shift 2 ;;
    -i|--idle-timeout) IDLE_TIMEOUT=${2:?}; shift 2 ;;
    -p|--pause) PAUSE_MS=${2:?}; shift 2 ;;
    --ponder) PONDER=true; shift ;;
    --fen) FEN=${2:?}; shift 2 ;;
    --engine-black) ENGINE_BLACK=true; shift ;;
    --protocol) PROTOCOL=${2:?}; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    *) usage >&2; die "unknown option: $1" ;;
  esac
done

is_uint() { [[ "$1" =~ ^[0-9]+$ ]]; }
is_uint "$GAMES" && [ "$GAMES" -gt 0 ] || die "--games needs a positive number"
is_uint "$PAUSE_MS" || die "--pause needs a number of milliseconds"
[ "$PROTOCOL" = 1 ] || [ "$PROTOCOL" = 2 ] || die "--protocol must be 1 or 2"
[ -z "$GAME_TIMEOUT" ] || is_uint "$GAME_TIMEOUT" || die "--game-timeout needs seconds"
[ -z "$IDLE_TIMEOUT" ] || is_uint "$IDLE_TIMEOUT" || die "--idle-timeout needs seconds"
# Only the shape of the position is checked here (xboard judges the rest):
# eight ranks, a side to move, one line.
if [ -n "$FEN" ]; then
  FEN=$(echo "$FEN" | sed -E 's/^[[:space:]]+//; s/[[:space:]]+$//; s/[[:space:]]+/ /g')
  [[ "$FEN" =~ ^([1-8KQRBNPkqrbnp]+/){7}[1-8KQRBNPkqrbnp]+\ [wb](\ |$) ]] \
    || die "--fen needs a FEN (8 ranks and a side to move): $FEN"
fi

# --- time control -> xboard options ----------------------------------------
# xboard takes the period as MIN[:SS] (-tc) plus either moves per period
# (-mps) or an increment (-inc).
to_seconds() {  # MIN[:SS] -> seconds
  local m=${1%%:*} s=0
  [[ "$1" == *:* ]] && s=${1#*:}
  is_uint "$m" && is_uint "$s" || die "bad time in --tc: $1"
  echo $((10#$m * 60 + 10#$s))
}
if [[ "$TC" == */* ]]; then
  MPS=${TC%%/*}; PERIOD=${TC#*/}
  is_uint "$MPS" && [ "$MPS" -gt 0 ] || die "bad moves in --tc: $TC"
  TC_ARGS=(-tc "$PERIOD" -mps "$MPS")
elif [[ "$TC" == *+* ]]; then
  PERIOD=${TC%%+*}; INC=${TC#*+}
  [[ "$INC" =~ ^[0-9]+(\.[0-9]+)?$ ]] || die "bad increment in --tc: $TC"
  TC_ARGS=(-tc "$PERIOD" -inc "$INC")
elif [[ "$TC" =~ ^[0-9]+(:[0-9]+)?$ ]]; then
  # xboard's -tc alone: its default of 40 moves a period, given explicitly
  # so that no settings file can change it.
  PERIOD=$TC
  TC_ARGS=(-tc "$PERIOD" -mps 40)
else
  die "--tc must look like 40/1, 40/0:30, 2+1 or 0:05"
fi
PERIOD_S=$(to_seconds "$PERIOD")
[ "$PERIOD_S" -gt 0 ] || die "time period in --tc must be positive"
# A hung engine that is on move loses on time (xboard calls the flag), so the
# idle limit only has to catch waits outside the clock: a missing pong, an
# engine that never answers the first "new", xboard stuck in a dialog.
[ -n "$IDLE_TIMEOUT" ] || IDLE_TIMEOUT=$((PERIOD_S + 30))
# Generous cap: four full periods per side plus set-up, so that only a real
# hang (not a long endgame) trips it.
[ -n "$GAME_TIMEOUT" ] || GAME_TIMEOUT=$((8 * PERIOD_S + 120))

# --- dependencies ------------------------------------------------------------
export PATH="$PATH:/usr/games"
apt_install() {
  local sudo=
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "xboard_match: installing $* with apt-get" >&2
  $sudo apt-get update -qq >/dev/null 2>&1
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$@" >/dev/null \
    || die "apt-get install $* failed"
}
need=()
command -v xboard >/dev/null || need+=(xboard)
command -v xvfb-run >/dev/null || need+=(xvfb)
command -v xauth >/dev/null || need+=(xauth)
for prog in "${OPPONENT%% *}" "${ENGINE%% *}"; do
  case "$(basename "$prog")" in
    fairymax|phalanx) command -v "$prog" >/dev/null || need+=("$(basename "$prog")") ;;
  esac
done
[ ${#need[@]} -eq 0 ] || apt_install "${need[@]}"

# xboard starts each engine in its own directory (-fd/-sd), so the program
# must be an absolute path; arguments after it are kept as given.
absolute_command() {
  local prog=${1%% *} rest= path
  [[ "$1" == *" "* ]] && rest=" ${1#* }"
  if [[ "$prog" == */* ]]; then
    path=$(realpath -e "$prog" 2>/dev/null) || return 1
  else
    path=$(command -v "$prog") || return 1
    path=$(realpath -e "$path")
  fi
  [ -x "$path" ] || return 1
  echo "$path$rest"
}
ENGINE_CMD=$(absolute_command "$ENGINE") || die "engine not found or not executable: $ENGINE (build it first)"
OPPONENT_CMD=$(absolute_command "$OPPONENT") || die "opponent not found: $OPPONENT"

# Names written into the PGN tags; results are read from Orvex's side by name.
ENGINE_NAME=$(basename "${ENGINE_CMD%% *}")
OPPONENT_NAME=$(basename "${OPPONENT_CMD%% *}")
[ "$ENGINE_NAME" != "$OPPONENT_NAME" ] || OPPONENT_NAME="$OPPONENT_NAME-2"

mkdir -p "$OUT/engine" "$OUT/opponent" "$OUT/home" || die "cannot create $OUT"
OUT=$(cd "$OUT" && pwd)
# xboard splits engine commands at blanks, and these paths go into one.
[[ "$OUT$TOOLS" != *[[:space:]]* ]] || die "paths with blanks are not supported: $OUT, $TOOLS"
PGN=$OUT/games.pgn
DEBUG_LOG=$OUT/xboard-debug.log
XB_STDERR=$OUT/xboard-stderr.log
EXIT_LOG=$OUT/engine-exit.log
rm -f "$PGN" "$DEBUG_LOG" "$XB_STDERR" "$EXIT_LOG" "$OUT/start.fen"

# Optional start position: xboard loads position 1 of this file before every
# game of the match and sends it to both engines (setboard; edit to those,
# like fairymax, that turn the setboard feature off).
START_ARGS=()
if [ -n "$FEN" ]; then
  echo "$FEN" >"$OUT/start.fen"
  START_ARGS=(-loadPositionFile "$OUT/start.fen" -loadPositionIndex 1)
fi
# ENGINE is always xboard's first engine (its watcher, its "first" lines in
# the debug log, xboard's final score are all ENGINE's); only the colour of
# the first game changes.
PONDER_TEXT=off
[ "$PONDER" = false ] || PONDER_TEXT=on
FIRST_COLOUR=White
[ "$ENGINE_BLACK" = false ] || FIRST_COLOUR=Black

# --- the match -------------------------------------------------------------
# The engine runs under a watcher that records how it ended (crash or not).
XBOARD_ARGS=(
  -fcp "$TOOLS/xboard_engine_watch.py $EXIT_LOG $ENGINE_CMD" -fd "$OUT/engine" -fn "$ENGINE_NAME" -firstProtocolVersion "$PROTOCOL"
  -scp "$OPPONENT_CMD" -sd "$OUT/opponent" -sn "$OPPONENT_NAME" -secondProtocolVersion 2
  -matchGames "$GAMES" -matchPause "$PAUSE_MS" "${TC_ARGS[@]}"
  -firstPlaysBlack "$ENGINE_BLACK" "${START_ARGS[@]}"
  -saveGameFile "$PGN" -pgnExtendedInfo true
  -debugMode true -nameOfDebugFile "$DEBUG_LOG" -engineDebugOutput 1
  # No modal dialogs (they would wait forever under Xvfb), pondering only
  # when asked for, flags called, claims and mates checked by xboard itself.
  -popupExitMessage false -popupMoveErrors false -ponderNextMove "$PONDER"
  -autoCallFlag true -testLegality true -testClaims true -checkMates true
  -saveSettingsOnExit false -soundProgram ""
  # Nobody watches the board: no animation and no flashing, whose drawing
  # time xboard would otherwise charge to the clock of the engine on move
  # (it reads the engine's reply only when its drawing is done).
  -animateMoving false -animateDragging false -flashCount 0
)

cat >"$OUT/command.txt" <<EOF
HOME=$OUT/home xvfb-run -a xboard $(printf '%q ' "${XBOARD_ARGS[@]}")
EOF

echo "Match: $ENGINE_NAME ($ENGINE_CMD) vs $OPPONENT_NAME ($OPPONENT_CMD)"
echo "Games: $GAMES, time control: $TC, game timeout: ${GAME_TIMEOUT}s, idle timeout: ${IDLE_TIMEOUT}s"
echo "Protocol: $PROTOCOL for $ENGINE_NAME; pondering: $PONDER_TEXT; $ENGINE_NAME plays $FIRST_COLOUR in game 1; start: ${FEN:-initial position}"
echo "Output: $OUT"

START=$(date +%s)
# Own session and process group, so that xboard, Xvfb and both engines can be
# stopped together by the group's id when something hangs.
HOME="$OUT/home" setsid xvfb-run -a xboard "${XBOARD_ARGS[@]}" >"$OUT/xboard-stdout.log" 2>"$XB_STDERR" &
XB_PID=$!
# setsid forks only when it is already a group leader; as a background job
# it is not, so its pid is the new group's id.
PGID=$XB_PID

games_saved() { cat "$PGN" 2>/dev/null | grep -c '^\[Result '; }
file_size() { stat -c %s "$1" 2>/dev/null || echo 0; }
stop_group() {
  kill -TERM -- "-$PGID" 2>/dev/null
  for _ in 1 2 3 4 5; do
    kill -0 -- "-$PGID" 2>/dev/null || return 0
    sleep 1
  done
  kill -KILL -- "-$PGID" 2>/dev/null
}
trap 'stop_group; exit 130' INT TERM

HANG=
last_games=0; game_start=$START
last_size=0; last_activity=$START
while kill -0 "$XB_PID" 2>/dev/null; do
  sleep 2
  now=$(date +%s)
  n=$(games_saved)
  if [ "$n" != "$last_games" ]; then
    last_games=$n; game_start=$now
    printf '  %d/%d games done (%ds)\n' "$n" "$GAMES" $((now - START))
  fi
  size=$(file_size "$DEBUG_LOG")
  if [ "$size" != "$last_size" ]; then last_size=$size; last_activity=$now; fi
  where="during game $((n + 1))"
  [ "$n" -lt "$GAMES" ] || where="after the last game (xboard or an engine did not quit)"
  if [ $((now - game_start)) -gt "$GAME_TIMEOUT" ]; then
    HANG="no game finished for ${GAME_TIMEOUT}s, $where"
  elif [ $((now - last_activity)) -gt "$IDLE_TIMEOUT" ]; then
    HANG="no traffic for ${IDLE_TIMEOUT}s, $where"
  fi
  if [ -n "$HANG" ]; then
    stop_group
    break
  fi
done
wait "$XB_PID" 2>/dev/null
XB_STATUS=$?
# Engines that ignore "quit" outlive xboard in our process group.
LEFTOVER=
if [ -z "$HANG" ]; then
  sleep 2
  if kill -0 -- "-$PGID" 2>/dev/null; then
    LEFTOVER=$(ps -o pid=,args= -g "$PGID" 2>/dev/null | sed 's/^ */    /')
    stop_group
  fi
fi
ELAPSED=$(( $(date +%s) - START ))
trap - INT TERM

# --- results ---------------------------------------------------------------
# One line per game: round, white, black, result, last comment (the reason).
awk '
  function flush() {
    if (result == "") return
    reason = ""
    text = moves
    while (match(text, /\{[^{}]*\}/)) {
      reason = substr(text, RSTART + 1, RLENGTH - 2); text = substr(text, RSTART + RLENGTH)
    }
    printf "%s\t%s\t%s\t%s\t%s\n", round, white, black, result, reason
    result = ""; moves = ""
  }
  /^\[Event / { flush() }
  /^\[Round /  { round = $0;  sub(/^\[Round "/, "", round);  sub(/"\]$/, "", round) }
  /^\[White /  { white = $0;  sub(/^\[White "/, "", white);  sub(/"\]$/, "", white) }
  /^\[Black /  { black = $0;  sub(/^\[Black "/, "", black);  sub(/"\]$/, "", black) }
  /^\[Result / { result = $0; sub(/^\[Result "/, "", result); sub(/"\]$/, "", result) }
  !/^\[/ { moves = moves " " $0 }
  END { flush() }
' "$PGN" 2>/dev/null >"$OUT/games.tsv"

WINS=0; DRAWS=0; LOSSES=0
TROUBLE=()
OPPONENT_FAULTS=()
while IFS=$'\t' read -r round white black result reason; do
  if [ "$white" = "$ENGINE_NAME" ]; then side=white
  elif [ "$black" = "$ENGINE_NAME" ]; then side=black
  else TROUBLE+=("game $round: $ENGINE_NAME is neither White ($white) nor Black ($black); not counted"); continue
  fi
  case "$result" in
    1-0) [ $side = white ] && WINS=$((WINS + 1)) || LOSSES=$((LOSSES + 1)) ;;
    0-1) [ $side = black ] && WINS=$((WINS + 1)) || LOSSES=$((LOSSES + 1)) ;;
    1/2-1/2) DRAWS=$((DRAWS + 1)) ;;
  esac
  # Endings that point at a fault rather than at chess. The side that lost
  # the game is the one at fault (a loss on time, a forfeit for an illegal
  # move or a false claim, a crash); a fault without a loser is the match's.
  case "$reason" in
    *"on time"*|*"Forfeit"*|*"False "*|*"llegal"*|*"exited"*|*"crash"*|*"terminated"*|*"unexpectedly"*|*"aborted"*)
      case "$result" in
        1-0) loser=black ;;
        0-1) loser=white ;;
        *) loser= ;;
      esac
      if [ -n "$loser" ] && [ "$loser" != "$side" ]; then
        OPPONENT_FAULTS+=("game $round ($white - $black) $result {$reason}")
      else
        TROUBLE+=("game $round ($white - $black) $result {$reason}")
      fi ;;
  esac
  case "$result" in
    1-0|0-1|1/2-1/2) ;;
    *) TROUBLE+=("game $round ($white - $black) unfinished: $result {$reason}") ;;
  esac
done <"$OUT/games.tsv"
PLAYED=$((WINS + DRAWS + LOSSES))

# Messages of xboard and complaints of either engine in the debug log.
# "<first :" lines are Orvex's output, "<second:" the opponent's; xboard
# names the engines "first" and "second" in its own messages too.
# The opponent's complaints are only noted: they are not Orvex's fault.
NOTES=()
scan_log() {  # pattern label list [drop]: each distinct line (timestamp cut) with its count
  [ -f "$DEBUG_LOG" ] || return 0
  local -n list=$3
  local drop=${4:-}
  local line
  while IFS= read -r line; do
    list+=("$2: $line")
  done < <(grep -E "$1" "$DEBUG_LOG" | grep -v -E '^(StartChildProcess|[0-9]+ >)' \
             | if [ -n "$drop" ]; then grep -v -E "$drop"; else cat; fi \
             | sed -E 's/^[0-9]+ //' | sort | uniq -c | sort -rn | head -n 5 | sed -E 's/^ *([0-9]+) (.*)/\2 (x\1)/')
}
XB_FAULTS='exited unexpectedly|Error writing|Error reading|[Cc]rash|Broken pipe|from first machine|from second machine|rejected by'
scan_log '^[0-9]+ <first : *(Error|Illegal move|tellusererror)' "$ENGINE_NAME complained" TROUBLE
scan_log "$XB_FAULTS" "xboard reported" TROUBLE '[Ss]econd'
scan_log "($XB_FAULTS).*[Ss]econd|[Ss]econd.*($XB_FAULTS)" "xboard reported" OPPONENT_FAULTS
scan_log '^[0-9]+ <second: *(Error|Illegal move|tellusererror)' "$OPPONENT_NAME complained" NOTES

[ -z "$HANG" ] || TROUBLE+=("HANG: $HANG; match stopped after ${ELAPSED}s (last debug lines in $OUT/hang-tail.log)")
[ -z "$HANG" ] || tail -n 40 "$DEBUG_LOG" >"$OUT/hang-tail.log" 2>/dev/null
[ -z "$LEFTOVER" ] || TROUBLE+=("processes still running after xboard exited (killed):"$'\n'"$LEFTOVER")
if [ -z "$HANG" ] && [ "$XB_STATUS" -ne 0 ]; then
  TROUBLE+=("xboard exited with status $XB_STATUS")
fi
# xboard prints its fatal errors (with -popupExitMessage false) on stderr.
while IFS= read -r line; do
  TROUBLE+=("xboard said: $line")
done < <(grep -v -e 'final score' -e '^ *$' "$XB_STDERR" 2>/dev/null | head -n 5)
# Ending by TERM, INT, KILL or PIPE is xboard (or this script) stopping the
# engine; any other signal or a non-zero status is a crash.
while IFS= read -r line; do
  case "$line" in
    *"ended: exit status 0") ;;
    *"signal SIGTERM"|*"signal SIGINT"|*"signal SIGKILL"|*"signal SIGPIPE") NOTES+=("$ENGINE_NAME was stopped: $line") ;;
    *) TROUBLE+=("$ENGINE_NAME crashed: $line") ;;
  esac
done < <(cat "$EXIT_LOG" 2>/dev/null)
[ "$PLAYED" -eq "$GAMES" ] || TROUBLE+=("only $PLAYED of $GAMES games finished")
XB_SCORE=$(grep -m1 'final score' "$XB_STDERR" 2>/dev/null)
# xboard reports the first engine's wins-losses-draws; cross-check our count.
if [ -z "$HANG" ] && [ -n "$XB_SCORE" ] && [ "${XB_SCORE##* }" != "$WINS-$LOSSES-$DRAWS" ]; then
  TROUBLE+=("xboard's count (${XB_SCORE##* }) differs from the PGN's ($WINS-$LOSSES-$DRAWS)")
fi

echo
echo "Result for $ENGINE_NAME vs $OPPONENT_NAME after $PLAYED game(s) in ${ELAPSED}s:"
echo "  wins $WINS, draws $DRAWS, losses $LOSSES"
echo "  pondering $PONDER_TEXT, $ENGINE_NAME $FIRST_COLOUR in game 1, start: ${FEN:-initial position}"
[ -z "$XB_SCORE" ] || echo "  xboard:${XB_SCORE#xboard:}"
# Elo from the score fraction p = (W + D/2) / N:  Elo = -400 * log10(1/p - 1);
# the margin is 1.96 standard errors of the per-game score, mapped the same way.
awk -v w="$WINS" -v d="$DRAWS" -v l="$LOSSES" '
  function elo(p) {
    if (p <= 0) return "-inf"; if (p >= 1) return "+inf"
    e = -400 * log(1 / p - 1) / log(10)
    return sprintf("%+d", e < 0 ? int(e - 0.5) : int(e + 0.5))
  }
  BEGIN {
    n = w + d + l
    if (n == 0) { print "  Elo: no finished games"; exit }
    p = (w + d / 2) / n
    var = (w * (1 - p) ^ 2 + d * (0.5 - p) ^ 2 + l * p ^ 2) / n
    se = sqrt(var / n)
    printf "  score %.1f/%d = %.1f%%, Elo difference %s (95%% range %s .. %s)\n", \
      w + d / 2, n, 100 * p, elo(p), elo(p - 1.96 * se), elo(p + 1.96 * se)
    print "  formula: Elo = -400 * log10(1/p - 1), p = (wins + draws/2) / games"
    if (p == 0 || p == 1) print "  (a clean sweep has no finite estimate: try a closer opponent, e.g. \"phalanx -l-\")"
  }'

if [ ${#TROUBLE[@]} -eq 0 ]; then
  echo "Trouble: none (no illegal move, time loss, protocol complaint, crash or hang of $ENGINE_NAME)"
  STATUS=0
else
  echo "Trouble:"
  printf '  - %s\n' "${TROUBLE[@]}"
  STATUS=1
fi
if [ ${#OPPONENT_FAULTS[@]} -ne 0 ]; then
  echo "Opponent faults ($OPPONENT_NAME's, not trouble):"
  printf '  - %s\n' "${OPPONENT_FAULTS[@]}"
fi
[ ${#NOTES[@]} -eq 0 ] || { echo "Notes:"; printf '  - %s\n' "${NOTES[@]}"; }
echo "Files: $PGN, $DEBUG_LOG, $XB_STDERR, $OUT/games.tsv"
exit $STATUS
