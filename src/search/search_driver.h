// The two faces of the layers above the search that a running search calls
// back into. The search sits below the engine driver and the front ends, so
// it reaches them only through these interfaces: the engine driver implements
// SearchDriver and the front ends implement SearchReporter.
#pragma once

#include <string>

#include "util/timer.h"

class Search;

// The front end's reporting operations that the search uses.
class SearchReporter {
 public:
  virtual ~SearchReporter() = default;

  virtual void ShowDepth(int depth) = 0;
  virtual void ShowThinking(const Search& search) = 0;
  virtual void ReportNewPvCandidate(const std::string& move_text) = 0;
  virtual void ReportSearchInstability() = 0;
  virtual void ReportSearchStatistics(const Search& search) = 0;
};

// The engine driver as the search sees it.
class SearchDriver {
 public:
  virtual ~SearchDriver() = default;

  // Runs the queued and already waiting input lines and commands. A command
  // may throw search_aborted_exception through it.
  virtual void PollInput() = 0;
  // The end-of-search handler; may throw the next search request.
  virtual void OnSearchFinished(bool discard) = 0;
  // The current front end.
  virtual SearchReporter& Reporter() = 0;

  // Whether the running puzzle search looks for a move to ponder on while
  // the opponent's clock runs (rather than answering a hint). Such a search
  // reads no input but ends as soon as input waits: the opponent's move is
  // then read, and the engine's clock started, at once, not up to a second
  // late.
  virtual bool PuzzleSearchYieldsToInput() { return false; }
  // Whether an input line (or the end of input) waits; reads no command.
  virtual bool IsInputWaiting() { return false; }
  // The wait between two input checks of an analysis or a pondering search
  // whose iterations are done. A driver's call, so that the pace the search
  // asks for can be seen without a clock.
  virtual void Pause(int milliseconds) { SleepMilliseconds(milliseconds); }
};
