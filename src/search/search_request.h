// What a search is asked to do, and the exception that ends one early.
#pragma once

// The kind of search a request asks for.
enum SearchMode : int {
  SEARCH_NORMAL = 0,
  SEARCH_ANALYZE = 1,
  SEARCH_PONDERING = 2,
  SEARCH_PUZZLE = 3,
};

struct SearchRequest {
  SearchMode type = SEARCH_NORMAL;
  int max_depth = 0;            // 0: no depth limit
  int max_time_limit = 0;       // milliseconds, 0: none
  int variable_time_limit = 0;  // milliseconds
};

// Thrown through a running search by the time check (time is up) or by a
// command. discard_result asks the driver to drop the search's result; the
// command that threw it then runs again once the search has unwound.
class search_aborted_exception {
 public:
  explicit search_aborted_exception(bool discard) : discard_result(discard) {}
  bool discard_result;
};
