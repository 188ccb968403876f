#include "engine/engine_driver.h"

#include <cstdlib>
#include <iostream>
#include <memory>

#include "engine/basic_protocol.h"
#include "engine/command.h"
#include "engine/engine.h"
#include "engine/input_reader.h"
#include "engine/search_requests.h"
#include "engine/startup_options.h"
#include "game/user_board.h"
#include "search/search.h"
#include "util/header_constants.h"
#include "util/output_log.h"
#include "util/timer.h"

using OrvexInterfaces::BasicProtocol;
using OrvexInterfaces::Command;

namespace {

// Milliseconds between the looks at the input while a finished game is
// "analysed".
constexpr int ANALYZE_WAIT_MS = 125;

// Parses and runs one command line on the engine; the command is deleted
// whatever happens. Throws what the parser or the command throws.
void RunCommand(Engine& engine, const OrvexInterfaces::TokenizedLine& line) {
  std::unique_ptr<Command> command(engine.protocol->ParseCommand(line));
  command->Execute(engine);
}

// One line from the input; a line too long to keep is refused with an error
// line instead (its start only, not the whole line), and the result is false.
bool ReadKeptLine(InputReader& input, BasicProtocol& front_end, std::string& line) {
  line = input.ReadLine();
  if (!input.LineWasDropped()) return true;
  front_end.WriteLine(ErrorCommand::ComposeMessage(ERROR_KIND_ERROR, ERR_INPUT_LINE_TOO_LONG,
                                                   input.DroppedLineStart() + "..."));
  return false;
}

[[noreturn]] void EndProcess(int status) {
  output_log.Flush();
  std::exit(status);
}

}  // namespace

SearchState SearchModeToSearchState(SearchMode mode) {
  switch (mode) {
    case SEARCH_NORMAL:
      return SEARCH_STATE_NORMAL;
    case SEARCH_ANALYZE:
      return SEARCH_STATE_ANALYZE;
    case SEARCH_PONDERING:
      return SEARCH_STATE_PONDERING;
    case SEARCH_PUZZLE:
      return SEARCH_STATE_PUZZLE;
    default:
      return SEARCH_STATE_IDLE;
  }
}

void LogSearchStart(const UserBoard& game, const SearchRequest& request) {
  LogOnlySection log_only;
  output_log << LOG_STARTING_SEARCH << " (" << LOG_NOT_SENT_TO_XBOARD << ")\n";
  game.Display(true);
  output_log << LOG_FIELD_FEN << ": " << game.ToFen() << "\n";
  output_log << LOG_FIELD_SEARCH_SETTINGS << ":\n";
  output_log << LOG_FIELD_TYPE << "=" << OrvexInterfaces::SearchModeName(request.type) << "\n";
  output_log << LOG_FIELD_MAX_DEPTH << "=" << request.max_depth << "\n";
  output_log << LOG_FIELD_MAX_TIME_LIMIT << "=" << request.max_time_limit << "\n";
  output_log << LOG_FIELD_VARIABLE_TIME_LIMIT << "=" << request.variable_time_limit << "\n("
             << LOG_NOT_SENT_TO_XBOARD << ")\n";
}

EngineDriver::EngineDriver(const OrvexInterfaces::EngineServices& engine_services,
                           const std::vector<std::string>& arguments)
    : EngineDriver(engine_services, arguments, StandardInput()) {}

EngineDriver::EngineDriver(const OrvexInterfaces::EngineServices& engine_services,
                           const std::vector<std::string>& arguments, InputReader& reader)
    : services(engine_services), input(&reader) {
  services.read_input_line = [this] { return TakeInputLine(); };
  BasicProtocol* front_end = services.make_front_end(OrvexInterfaces::ProtocolKind::CONSOLE);
  engine = new Engine(front_end, services);  // deletes the front end when it fails
  ExecuteStartupCommands(arguments);
}

EngineDriver::~EngineDriver() {
  while (!commands.empty()) DeleteFrontCommand();
  delete engine;
  engine = nullptr;
}

SearchReporter& EngineDriver::Reporter() { return *engine->protocol; }

void EngineDriver::DeleteFrontCommand() {
  delete commands.front();
  commands.pop_front();
}

void EngineDriver::Run() {
  SearchRequest pending_request;
  UserBoard pending_game;
  bool pending = false;
  for (;;) {
    try {
      while (pending) {
        pending = false;
        StartSearch(pending_request, pending_game);
      }
      for (;;) {
        ReadInputIfIdle();
        ParseNextInputLine();
        ExecuteNextCommand();
      }
    } catch (const ErrorCommand& error) {
      engine->protocol->WriteLine(error.What());
    } catch (const search_request_received_exception& request) {
      pending_request = request.request;
      pending_game = request.game;
      pending = true;
    } catch (const quit_command_received_exception&) {
      return;
    } catch (const search_aborted_exception&) {
      // Only a search should see this; should the search state ever claim a
      // search that is not running, the command's second run finds it idle.
      engine->settings.search_state = SEARCH_STATE_IDLE;
    }
  }
}

void EngineDriver::ReadInputIfIdle() {
  if (!input_lines.empty() || !commands.empty()) return;
  engine->protocol->ShowPrompt(engine->game);
  QueueInputLine();
}

void EngineDriver::ParseNextInputLine() {
  if (!commands.empty() || input_lines.empty()) return;
  const std::string line = std::move(input_lines.front());
  input_lines.pop_front();
  try {
    commands.push_back(engine->protocol->ParseLine(line));
  } catch (const ErrorCommand& error) {
    engine->protocol->WriteLine(error.What());
  }
}

void EngineDriver::ExecuteNextCommand() {
  if (commands.empty()) return;
  Command* command = commands.front();
  if (command->done) {
    DeleteFrontCommand();
    return;
  }
  try {
    command->Execute(*engine);
  } catch (const ErrorCommand& error) {
    // The command may be deleted before the line is written: keep the text.
    const std::string text = error.What();
    DeleteFrontCommand();
    engine->protocol->WriteLine(text);
  }
}

void EngineDriver::QueueInputLine() {
  std::string line;
  if (ReadKeptLine(*input, *engine->protocol, line)) input_lines.push_back(std::move(line));
}

std::string EngineDriver::TakeInputLine() {
  std::string line;
  if (input_lines.empty()) {
    while (!ReadKeptLine(*input, *engine->protocol, line)) {
    }
    return line;
  }
  line = std::move(input_lines.front());
  input_lines.pop_front();
  return line;
}

void EngineDriver::PollInput() {
  for (;;) {
    if (!input_lines.empty() || !commands.empty()) {
      ParseNextInputLine();
      ExecuteNextCommand();
    } else if (input->IsLineAvailable()) {
      QueueInputLine();
    } else {
      return;
    }
  }
}

// Only the hint command sets a pending hint before its puzzle search; the
// search for a move to ponder on runs with no prediction.
bool EngineDriver::PuzzleSearchYieldsToInput() {
  return engine->settings.search_state == SEARCH_STATE_PUZZLE &&
         engine->predicted_move != PREDICTED_HINT_PENDING;
}

bool EngineDriver::IsInputWaiting() {
  return !input_lines.empty() || !commands.empty() || input->IsLineAvailable();
}

// An analysis of a finished game has nothing to search: serve input every
// 125 ms until a command stops the "analysis".
void EngineDriver::AnalyzeFinishedGame() {
  engine->settings.search_state = SEARCH_STATE_ANALYZE;
  LogOnly(MSG_ANALYZE_COMPATIBILITY);
  try {
    for (;;) {
      SleepMilliseconds(ANALYZE_WAIT_MS);
      PollInput();
    }
  } catch (const search_aborted_exception&) {
    engine->settings.search_state = SEARCH_STATE_IDLE;
  }
}

// A move asked for in a finished game: an interface is not told of a game
// that its own move ends in force mode, and without the result it waits for
// a move until it scores the game lost on time. The console gives its prompt
// back at once, so it stays as it was.
void EngineDriver::AnswerMoveRequestOnFinishedGame(const UserBoard& game) {
  BasicProtocol& front_end = *engine->protocol;
  if (front_end.IsXBoard())
    front_end.SendGameOver(game.current.result, game.current.reason, GAME_MODE_ONE_SIDE);
  engine->clock.Stop();
}

void EngineDriver::StartSearch(const SearchRequest& request, const UserBoard& game) {
  if (!game.IsRunning() && request.type == SEARCH_ANALYZE) {
    AnalyzeFinishedGame();
    return;
  }
  if (!game.IsRunning() && request.type == SEARCH_NORMAL) AnswerMoveRequestOnFinishedGame(game);
  LogSearchStart(game, request);
  engine->settings.search_state = SearchModeToSearchState(request.type);
  engine->search->Start(request, game, *this);
}

void EngineDriver::OnSearchFinished(bool discard) {
  const SearchState finished_state = engine->settings.search_state;
  engine->settings.search_state = SEARCH_STATE_IDLE;
  if (discard) {
    if (finished_state == SEARCH_STATE_PUZZLE && engine->predicted_move == PREDICTED_HINT_PENDING)
      engine->predicted_move = PREDICTED_NO_MOVE_FOUND;
    return;
  }
  if (finished_state == SEARCH_STATE_PUZZLE) {
    HandleFinishedPuzzleSearch();
  } else if (finished_state == SEARCH_STATE_NORMAL) {
    HandleFinishedNormalSearch();
  }
  // Pondering and analysis end without a move.
}

void EngineDriver::HandleFinishedPuzzleSearch() {
  const int before = engine->predicted_move;
  const Move best = engine->search->best_move & MOVE_BITS_MASK;
  // A move the game does not allow is no prediction at all.
  engine->predicted_move =
      best != INVALID && engine->game.IsLegalMove(best) ? int(best) : PREDICTED_NO_MOVE_FOUND;
  if (before == PREDICTED_HINT_PENDING) return;  // the hint command answers
  if (!engine->settings.ponder || engine->predicted_move == PREDICTED_NO_MOVE_FOUND) return;
  UserBoard after_prediction(engine->game);
  after_prediction.MakeMove(Move(engine->predicted_move));
  if (after_prediction.IsRunning()) RequestSearch(*engine, REQUEST_PONDERING, after_prediction);
}

void EngineDriver::HandleFinishedNormalSearch() {
  Engine& e = *engine;
  BasicProtocol& front_end = *e.protocol;
  DrawResignAdvisor& advisor = e.advisor;
  // The advisor judges the move played, which may have beaten the best
  // score without a score of its own.
  const Search& search = *e.search;
  if (search.best_move_unscored)
    advisor.Update(e, search.BestMoveLowerBound(), DrawResignAdvisor::LOWER_BOUND);
  else
    advisor.Update(e, search.best_score);

  if (advisor.opponent_draw_offer) {
    if (advisor.ShouldAcceptDraw()) {
      front_end.AcceptDraw();
      advisor.opponent_draw_offer = false;  // answered: no later search may accept it again
      if (front_end.IsConsole()) {
        e.game.current.result = RESULT_DRAWN;
        e.game.current.reason = REASON_AGREEMENT;
        front_end.SendGameOver(RESULT_DRAWN, REASON_AGREEMENT, GAME_MODE_ONE_SIDE);
        e.clock.Stop();
        return;
      }
    } else {
      LogOnly("Engine rejects draw offer");
      front_end.RejectDraw(advisor.opponent_is_computer);
      advisor.opponent_draw_offer = false;
    }
  }

  const Move best = e.search->best_move & MOVE_BITS_MASK;
  if (best == INVALID || !e.game.IsLegalMove(best)) {
    // Nothing the game allows: play nothing rather than end the process.
    LogOnly("No legal best move after the search");
    return;
  }
  e.PlayEngineMove(best);
  front_end.ShowBoardAfterChange(e.game);

  if (!e.game.IsRunning()) {
    front_end.SendGameOver(e.game.current.result, e.game.current.reason, GAME_MODE_ONE_SIDE);
    e.clock.Stop();
    return;
  }
  if (advisor.ShouldResign()) {
    front_end.Resign();
    if (front_end.IsConsole()) {
      const int result = e.white.active ? RESULT_BLACK_WON : RESULT_WHITE_WON;
      e.game.current.result = result;
      e.game.current.reason = REASON_RESIGNATION;
      front_end.SendGameOver(result, REASON_RESIGNATION, GAME_MODE_ONE_SIDE);
      e.clock.Stop();
    }
  } else if (advisor.ShouldOfferDraw()) {
    front_end.OfferDraw();
    advisor.since_engine_draw_offer = 0;
  }

  if (!e.game.IsRunning() || !e.settings.ponder) return;
  const std::vector<MoveWithText>& pv = e.search->principal_variation;
  const Move expected = pv.size() >= 2 ? pv[1].move & MOVE_BITS_MASK : INVALID;
  if (expected == INVALID || !e.game.IsLegalMove(expected)) {
    // No usable reply to ponder on: a short puzzle search finds one first.
    e.predicted_move = PREDICTED_NONE;
    RequestSearch(e, REQUEST_HINT, e.game);
  }
  e.predicted_move = int(expected);
  UserBoard after_prediction(e.game);
  after_prediction.MakeMove(expected);
  RequestSearch(e, REQUEST_PONDERING, after_prediction);
}

void EngineDriver::ExecuteStartupCommands(const std::vector<std::string>& arguments) {
  std::string stopped_at;
  try {
    std::size_t next = 0;
    while (next < arguments.size()) {
      const std::string& argument = arguments[next];
      const StartupOption option = CutStartupOption(arguments, next);
      if (!option.had_dash) std::cerr << MissingDashWarning(argument) << std::flush;
      if (!IsStartupCommand(option.word)) {
        stopped_at = option.word;
        break;
      }
      if (IsForceFirstStartupCommand(option.word)) {
        std::unique_ptr<Command> force(engine->protocol->ParseLine(CMD_FORCE));
        force->Execute(*engine);
      }
      const std::string line = StartupCommandLine(option);
      LogOnly("Executing startup command: " + line);
      if (option.word == CMD_HELP) {
        engine->protocol->PrintStartupHelpScreen();
        EndProcess(0);
      }
      // The parameters reach the parser as the words they are.
      OrvexInterfaces::TokenizedLine tokenized{line, {option.word}};
      tokenized.tokens.insert(tokenized.tokens.end(), option.parameters.begin(), option.parameters.end());
      try {
        RunCommand(*engine, tokenized);
      } catch (const IgnorableErrorCommand& warning) {
        LogOnly("Execution of the command failed, but it is safe to proceed and ignore this error:\n" +
                warning.What());
        engine->protocol->TellUser("Warning: Startup command failed!\n" + warning.What());
      }
      if (option.word == CMD_VERSION) EndProcess(0);
    }
  } catch (const could_not_parse_exception& failure) {
    stopped_at = failure.argument;
  } catch (const ErrorCommand& failure) {
    stopped_at = failure.What();
  } catch (const quit_command_received_exception&) {
    EndProcess(0);
  }
  if (stopped_at.empty()) return;
  engine->protocol->TellUser(StartupFailureText(stopped_at));
  EndProcess(1);
}
