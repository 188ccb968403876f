// Helpers of the search tests: games from FEN, and drivers that record what
// a search tells its front end and can act when the search polls for input.
#pragma once

#include <functional>
#include <string>

#include "game/user_board.h"
#include "search/search.h"
#include "search/search_driver.h"

namespace search_test {

inline UserBoard GameFromFen(const std::string& fen) {
  UserBoard game;
  game.SetFen(fen);
  return game;
}

class RecordingReporter : public SearchReporter {
 public:
  void ShowDepth(int depth) override {
    ++depth_calls;
    last_depth = depth;
  }
  void ShowThinking(const Search&) override { ++thinking_calls; }
  void ReportNewPvCandidate(const std::string& move_text) override {
    ++candidates;
    if (on_candidate) on_candidate(move_text);
  }
  void ReportSearchInstability() override { ++instabilities; }
  void ReportSearchStatistics(const Search&) override { ++statistics; }

  // A test's action when a root move beats the best score; may throw
  // search_aborted_exception.
  std::function<void(const std::string&)> on_candidate;
  int depth_calls = 0;
  int last_depth = 0;
  int thinking_calls = 0;
  int candidates = 0;
  int instabilities = 0;
  int statistics = 0;
};

// A driver whose input poll runs a test's action (which may throw
// search_aborted_exception or make a ponder hit), and which shows the test
// its input looks and the pauses of the search's wait.
class ScriptedDriver : public SearchDriver {
 public:
  void PollInput() override {
    ++polls;
    if (on_poll) on_poll();
  }
  void OnSearchFinished(bool discard) override {
    ++finished;
    discarded = discard;
  }
  SearchReporter& Reporter() override { return reporter; }
  bool PuzzleSearchYieldsToInput() override { return puzzle_yields_to_input; }
  bool IsInputWaiting() override {
    ++input_looks;
    return input_waiting && input_waiting();
  }
  void Pause(int milliseconds) override {
    if (on_pause) on_pause(milliseconds);
    SearchDriver::Pause(milliseconds);
  }

  std::function<void()> on_poll;
  bool puzzle_yields_to_input = false;
  std::function<bool()> input_waiting;
  std::function<void(int)> on_pause;
  int input_looks = 0;
  int polls = 0;
  int finished = 0;
  bool discarded = false;
  RecordingReporter reporter;
};

}  // namespace search_test
