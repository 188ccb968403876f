// The engine's control loop: it owns the Engine, the queue of input lines
// not parsed yet and the queue of commands not finished yet; it starts the
// searches that commands request, serves input from inside a running search
// and handles the end of every search (moves, draw offers, resignation,
// game end, pondering).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/engine_services.h"
#include "search/search_driver.h"
#include "search/search_request.h"

class Engine;
class UserBoard;
class InputReader;
enum SearchState : int;  // engine/engine.h
namespace OrvexInterfaces {
class Command;
}

class EngineDriver : public SearchDriver {
 public:
  // Builds the Engine with a console front end from the services (not
  // started, so nothing is written) and runs the start-up options, which
  // may end the process. The driver keeps its own copy of the services,
  // with its line source added.
  EngineDriver(const OrvexInterfaces::EngineServices& services, const std::vector<std::string>& arguments);
  // The same with another source of input lines (tests).
  EngineDriver(const OrvexInterfaces::EngineServices& services, const std::vector<std::string>& arguments,
               InputReader& reader);
  ~EngineDriver() override;
  EngineDriver(const EngineDriver&) = delete;
  EngineDriver& operator=(const EngineDriver&) = delete;

  // The loop; returns when the quit command (or the end of input) arrives.
  void Run();

  // ---- The three steps of the loop
  void ReadInputIfIdle();
  void ParseNextInputLine();
  void ExecuteNextCommand();

  // ---- Searches
  void StartSearch(const SearchRequest& request, const UserBoard& game);
  void PollInput() override;
  void OnSearchFinished(bool discard) override;
  SearchReporter& Reporter() override;
  bool PuzzleSearchYieldsToInput() override;
  bool IsInputWaiting() override;

  // ---- Input
  // Reads one line (waiting for it) and queues it; a line too long to take
  // is refused with an error instead.
  void QueueInputLine();
  // The oldest queued line, or else a new line from the input (waiting for
  // it): the services' line source. Edit mode reads its lines here, so
  // lines that arrived together with "edit" are not lost.
  std::string TakeInputLine();

  // ---- Start-up options (may end the process)
  void ExecuteStartupCommands(const std::vector<std::string>& arguments);

  Engine& GetEngine() { return *engine; }
  InputReader& Input() { return *input; }

  std::deque<OrvexInterfaces::Command*> commands;
  std::deque<std::string> input_lines;
  Engine* engine = nullptr;

 private:
  void AnalyzeFinishedGame();
  void AnswerMoveRequestOnFinishedGame(const UserBoard& game);
  void HandleFinishedNormalSearch();
  void HandleFinishedPuzzleSearch();
  void DeleteFrontCommand();

  OrvexInterfaces::EngineServices services;
  InputReader* input = nullptr;
};

// Writes the search-start record to the log only.
void LogSearchStart(const UserBoard& game, const SearchRequest& request);
// The search state a search of the mode runs in: normal, analyze, pondering
// and puzzle (0, 1, 2, 3) give 1, 3, 2, 4; any other value idle (0).
SearchState SearchModeToSearchState(SearchMode mode);
