/*
 * Carries out the commands that steer a game: new, go, force, side choice, playother, analyze,
 * exit, move now, quit, the pondering and output switches, draw offers, results and hints. Several
 * Execute methods may run twice. A first run checks preconditions once and sets
 * preconditions_checked; then AbortSearchIfRunning throws while a search runs and leaves the
 * command not done, so a later run makes the changes once the search is gone. All of them share
 * the engine's game, clock, player records, game mode, advisor and predicted move.
 */
#include "commands/game_flow_commands.h"

#include <algorithm>
#include <cctype>

#include "commands/clock_commands.h"
#include "commands/command_framework.h"
#include "engine/basic_protocol.h"
#include "engine/engine.h"
#include "engine/search_requests.h"
#include "game/move_text.h"
#include "util/header_constants.h"

namespace OrvexInterfaces {

namespace {

// Longest distance from "{" to "}" that still counts as a comment.
constexpr std::size_t MAX_COMMENT_SPAN = 511;

// Any side value other than WHITE selects the black record.
PlayerInfo& RecordOf(Engine& engine, int side) { return side == WHITE ? engine.white : engine.black; }

// The engine plays `engine_side` (active), the standard opponent the other.
// The clock goes to the game's side to move: white, black and undo change
// that side without a move, and the time budget reads the clock's side.
void AssignSides(Engine& engine, int engine_side) {
  RecordOf(engine, engine_side) = PlayerInfo::MakeEngine(true);
  RecordOf(engine, 1 - engine_side) = PlayerInfo::MakeStandardOpponent();
  engine.clock.HandTo(engine.game.current.board.side_to_move);
  // Runs after the records change, since the time and otim values go to the clocks of the side the
  // engine now plays.
  ApplyFrontEndClocks(engine);
}

void Deactivate(Engine& engine) {
  engine.white.active = false;
  engine.black.active = false;
}

int SideToMove(const Engine& engine) { return engine.game.current.board.side_to_move; }

// Plain substring search, so "time" also matches inside a longer word such as "overtime".
bool Contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

}  // namespace

// Resets the game, the clock (white to move), the advisor, the prediction and the st/sd limits.
// Analysis mode survives: the engine then gets an inactive black record and a fresh analysis
// search starts; otherwise the engine plays black in one-side mode.
void Command_New::Execute(Engine& engine) {
  AbortSearchIfRunning(engine, true);
  engine.game.NewGame();
  engine.clock.Reset(WHITE);
  ForgetFrontEndClocks(engine);
  engine.advisor.Reset();
  engine.predicted_move = PREDICTED_NONE;
  engine.settings.fixed_time_ms = 0;
  engine.settings.depth_limit = 0;
  engine.protocol->ShowBoardAfterChange(engine.game);
  // Read before game_mode is overwritten further down.
  const bool analyzing = engine.settings.game_mode == GAME_MODE_ANALYZE;
  engine.white = PlayerInfo::MakeStandardOpponent();
  engine.black = PlayerInfo::MakeEngine(!analyzing);
  engine.settings.game_mode = analyzing ? GAME_MODE_ANALYZE : GAME_MODE_ONE_SIDE;
  done = true;
  // done is already set, so the command counts as finished before the analysis search is
  // requested.
  if (analyzing) RequestSearch(engine, REQUEST_ANALYSIS, engine.game);
}

// Refused while a normal search or an analysis runs; any other running search, such as pondering,
// is aborted and the command runs again. The engine then takes the side to move and its clock
// starts.
void Command_Go::Execute(Engine& engine) {
  if (!preconditions_checked) {
    const SearchState state = engine.settings.search_state;
    if (state == SEARCH_STATE_NORMAL || state == SEARCH_STATE_ANALYZE)
      throw ErrorCommand(ERROR_KIND_ERROR, ERR_NOT_LEGAL_NOW, text);
    preconditions_checked = true;
  }
  AbortSearchIfRunning(engine, true);
  AssignSides(engine, SideToMove(engine));
  engine.settings.game_mode = GAME_MODE_ONE_SIDE;
  engine.clock.Start();
  engine.advisor.Reset();
  done = true;
  RequestSearch(engine, REQUEST_NORMAL, engine.game);
}

// Both records become inactive with the clock stopped, so no side is searched for until another
// command assigns one.
void Command_Force::Execute(Engine& engine) {
  AbortSearchIfRunning(engine, true);
  engine.clock.Stop();
  engine.settings.game_mode = GAME_MODE_FORCE;
  Deactivate(engine);
  done = true;
}

// The first run calls ChangeSide and discards the result, so a side that cannot be changed is
// refused before any running search is aborted. Example: "white" with black to move flips the game
// to white to move, and the engine plays black.
void Command_SetSide::Execute(Engine& engine) {
  if (!preconditions_checked) {
    if (SideToMove(engine) != side) {
      try {
        (void)engine.game.ChangeSide();
      } catch (const UserBoard::user_exception&) {
        throw ErrorCommand(ERROR_KIND_ERROR, ERR_CANNOT_CHANGE_SIDES, text);
      }
    }
    preconditions_checked = true;
  }
  AbortSearchIfRunning(engine, true);
  if (SideToMove(engine) != side) {
    // The change makes no move: time and otim sent before it still count.
    const bool clocks_stand = FrontEndClocksStand(engine);
    try {
      engine.game = engine.game.ChangeSide();
      // Reached only after the assignment succeeds, so a failed change leaves the front-end clock
      // record as it was.
      if (clocks_stand) KeepFrontEndClocksHere(engine);
    } catch (const UserBoard::user_exception&) {
      throw ErrorCommand(ERROR_KIND_ERROR, ERR_CANNOT_CHANGE_SIDES, text);
    }
    // A prediction made for the other side to move no longer applies.
    engine.predicted_move = PREDICTED_NONE;
  }
  // The clock is stopped and not restarted: choosing a side starts no search.
  engine.clock.Stop();
  AssignSides(engine, 1 - side);
  engine.settings.game_mode = GAME_MODE_ONE_SIDE;
  done = true;
}

// The engine takes the side not to move and its clock starts. With pondering on, a ponder search
// is requested instead of a normal one.
void Command_Playother::Execute(Engine& engine) {
  if (!preconditions_checked) {
    if (!engine.game.IsRunning()) throw ErrorCommand(ERROR_KIND_ERROR, ERR_GAME_OVER, text);
    preconditions_checked = true;
  }
  AbortSearchIfRunning(engine, true);
  engine.settings.game_mode = GAME_MODE_ONE_SIDE;
  AssignSides(engine, 1 - SideToMove(engine));
  engine.clock.Start();
  engine.advisor.Reset();
  done = true;
  if (engine.settings.ponder) RequestPonderSearch(engine);
}

void Command_Analyze::Execute(Engine& engine) {
  // A finished game is ignored with a report, except when the front end says it is XBoard; then
  // analysis starts anyway.
  if (!engine.game.IsRunning() && !engine.protocol->IsXBoard()) {
    engine.protocol->ReportCommandIgnored(ERR_GAME_OVER);
    done = true;
    return;
  }
  AbortSearchIfRunning(engine, true);
  engine.clock.Stop();
  engine.settings.game_mode = GAME_MODE_ANALYZE;
  Deactivate(engine);
  done = true;
  RequestSearch(engine, REQUEST_ANALYSIS, engine.game);
}

// Legal only while an analysis search runs. The first run throws the abort itself after setting
// the flag, so the analysis stops and the second run switches to force mode.
void Command_Exit::Execute(Engine& engine) {
  if (!preconditions_checked) {
    if (engine.settings.search_state != SEARCH_STATE_ANALYZE)
      throw ErrorCommand(ERROR_KIND_ERROR, ERR_NEED_ANALYZE_MODE, text);
    preconditions_checked = true;
    throw search_aborted_exception(true);
  }
  AbortSearchIfRunning(engine, true);
  engine.settings.game_mode = GAME_MODE_FORCE;
  done = true;
}

// done is set before the throw, and discard is false, so the search unwinds keeping its best move
// and this command is not run again.
void Command_MoveNow::Execute(Engine& engine) {
  if (engine.settings.search_state == SEARCH_STATE_NORMAL) {
    // The best move so far is played.
    done = true;
    throw search_aborted_exception(false);
  }
  engine.protocol->ReportCommandIgnored(ERR_NO_SEARCH_RUNNING);
  done = true;
}

// The first run may only abort a search; the run that gets through sets done and then throws to
// end the command loop.
void Command_Quit::Execute(Engine& engine) {
  AbortSearchIfRunning(engine, true);
  done = true;
  throw quit_command_received_exception();
}

// Only turning pondering off during a ponder search needs the search stopped. Turning it on
// requests nothing here.
void Command_SetPondering::Execute(Engine& engine) {
  done = true;
  if (engine.settings.ponder == on) return;
  engine.settings.ponder = on;
  if (!on && engine.settings.search_state == SEARCH_STATE_PONDERING) {
    // The second run finds the flag set and has nothing more to do.
    done = false;
    throw search_aborted_exception(true);
  }
}

void Command_SetOutput::Execute(Engine& engine) {
  engine.protocol->post = on;
  done = true;
}

void Command_Computer::Execute(Engine& engine) {
  engine.advisor.opponent_is_computer = true;
  done = true;
}

// Legal only while the game runs and the engine plays one side. The answer is left to the
// protocol, and the advisor records that an offer was made.
void Command_Draw::Execute(Engine& engine) {
  if (!preconditions_checked) {
    if (!engine.game.IsRunning()) throw ErrorCommand(ERROR_KIND_ERROR, ERR_GAME_OVER, text);
    if (engine.settings.game_mode != GAME_MODE_ONE_SIDE)
      throw ErrorCommand(ERROR_KIND_ERROR, ERR_NOT_LEGAL_NOW, text);
    preconditions_checked = true;
  }
  engine.protocol->PostponeDrawDecision(engine.advisor.opponent_is_computer);
  engine.advisor.opponent_draw_offer = true;
  done = true;
}

// Any word other than the four result words gives RESULT_RUNNING, which Execute refuses as invalid
// arguments.
int Command_Result::ResultCode(const std::string& word) {
  if (word == RESULT_WHITE_WINS) return RESULT_WHITE_WON;
  if (word == RESULT_BLACK_WINS) return RESULT_BLACK_WON;
  if (word == RESULT_DRAW) return RESULT_DRAWN;
  if (word == RESULT_UNKNOWN) return RESULT_NONE;
  return RESULT_RUNNING;
}

// An unknown result is always reported as aborted, whatever the comment says. The comment is the
// text between the first "{" and the next "}", lowercased. Agreement counts only for draws, and
// "time" is tested before "resign". Example: a braced "Black resigns" gives REASON_RESIGNATION.
int Command_Result::ReasonFromComment(int result_code, const std::string& line) {
  if (result_code == RESULT_NONE) return REASON_ABORTED;
  std::string comment;
  const std::size_t open = line.find('{');
  if (open != std::string::npos) {
    const std::size_t close = line.find('}', open + 1);
    // The span limit allows at most 510 characters inside the braces. If "{" is at index 3 and "}"
    // at index 600, the span is 597, the comment stays empty and the reason is unspecified.
    if (close != std::string::npos && close - open <= MAX_COMMENT_SPAN)
      comment = line.substr(open + 1, close - open - 1);
  }
  std::transform(comment.begin(), comment.end(), comment.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // "mutal" is how some interfaces spell it.
  if (result_code == RESULT_DRAWN && (Contains(comment, "agree") || Contains(comment, "mutal")))
    return REASON_AGREEMENT;
  if (Contains(comment, "time")) return REASON_TIME;
  if (Contains(comment, "resign")) return REASON_RESIGNATION;
  return REASON_UNSPECIFIED;
}

// A word that is not a result is refused on the first run, before any search is aborted. The clock
// stops, force mode is set and both records become inactive even when the game is already over.
// The result and reason are stored only while the game still runs.
void Command_Result::Execute(Engine& engine) {
  if (!preconditions_checked) {
    result_code = ResultCode(result_word);
    if (result_code == RESULT_RUNNING) throw ErrorCommand(ERROR_KIND_ERROR, ERR_INVALID_ARGUMENTS, text);
    preconditions_checked = true;
  }
  AbortSearchIfRunning(engine, true);
  engine.clock.Stop();
  engine.settings.game_mode = GAME_MODE_FORCE;
  Deactivate(engine);
  if (!engine.game.IsRunning()) {
    engine.protocol->ReportCommandIgnored(ERR_GAME_OVER);
  } else {
    engine.game.current.result = result_code;
    engine.game.current.reason = ReasonFromComment(result_code, text);
  }
  done = true;
}

// Refused only when there is no prediction and a search is running.
void Command_Hint::Execute(Engine& engine) {
  if (!preconditions_checked) {
    if (engine.predicted_move == PREDICTED_NONE && engine.settings.search_state != SEARCH_STATE_IDLE)
      throw ErrorCommand(ERROR_KIND_ERROR, ERR_NOT_LEGAL_NOW, text);
    preconditions_checked = true;
  }
  switch (engine.predicted_move) {
    case PREDICTED_NONE:
      engine.predicted_move = PREDICTED_HINT_PENDING;
      RequestSearch(engine, REQUEST_HINT, engine.game);  // answered when run again
    case PREDICTED_HINT_PENDING:
      // The hint search was dropped (the game is over).
      engine.predicted_move = PREDICTED_NO_MOVE_FOUND;
      engine.protocol->SendHint("");
      break;
    // An earlier hint search found no move, so the answer is an empty hint.
    case PREDICTED_NO_MOVE_FOUND:
      engine.protocol->SendHint("");
      break;
    default: {
      const Move move = Move(engine.predicted_move);
      // A remembered move that no longer fits the game answers as none.
      engine.protocol->SendHint(engine.game.IsLegalMove(move) ? engine.game.MoveToText(move, MoveNotation())
                                                              : "");
      break;
    }
  }
  done = true;
}

// Marks the line handled without touching the engine.
void Command_DoNothing::Execute(Engine&) { done = true; }

}  // namespace OrvexInterfaces
