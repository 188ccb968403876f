// Tablebase probes as the search and the draw advisor use them, and the
// opening of the tables: the only door to the Nalimov layer.
#pragma once

#include <string>
#include <utility>

#include "core/score.h"
#include "util/orvex_exception.h"

struct Board;

namespace OrvexTablebases {

// A failed opening; the text starts "Could not initialize Nalimov tablebases."
class TB_Exception : public OrvexException {
 public:
  explicit TB_Exception(std::string message) : OrvexException(std::move(message)) {}
};

// The most a tablebase score may be worth either way: inside the search's bounds.
constexpr int TABLEBASE_SCORE_LIMIT = INFINITE_SCORE - 1;

// Opens the tables found in `paths` (directories separated by ",", ";" or
// ":") with a cache of `cache_size` bytes. Once an opening has succeeded the
// tablebases count as loaded for the rest of the run.
void InitNalimovTablebases(const std::string& paths, int cache_size);

// 0: no tablebases loaded; 2: castling or en-passant rights, or not held;
// 1: found, score from the side to move's view: 0 draw, MateAtPly(2n) for a
// win mating in n moves, MatedAtPly(2n - 2) for a loss mated in n moves, kept
// within +-TABLEBASE_SCORE_LIMIT. The score is written only with result 1.
int ProbeTablebases(const Board& board, int& score);

// True when tablebases are loaded, the position has no castling or en-passant
// rights, it is found and is more than 29 points from mate (a draw counts).
bool IsTablebaseMateDistant(const Board& board);

}  // namespace OrvexTablebases
