// A driver for searches outside the engine (benchmark, tests): it reads no
// input and its front end reports nothing.
#pragma once

#include "search/search_driver.h"

class SilentReporter : public SearchReporter {
 public:
  void ShowDepth(int) override {}
  void ShowThinking(const Search&) override {}
  void ReportNewPvCandidate(const std::string&) override {}
  void ReportSearchInstability() override {}
  void ReportSearchStatistics(const Search&) override {}
};

class SilentDriver : public SearchDriver {
 public:
  void PollInput() override {}
  void OnSearchFinished(bool discard) override {
    finished = true;
    discarded = discard;
  }
  SearchReporter& Reporter() override { return reporter; }

  bool finished = false;
  bool discarded = false;

 private:
  SilentReporter reporter;
};
