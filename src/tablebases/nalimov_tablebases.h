// The engine's wrapper over the Nalimov tables: opening them from a list of
// directories with a cache of a given size, and probing a board.
#pragma once

#include <string>
#include <utility>

#include "util/orvex_exception.h"

struct Board;

namespace NalimovTablebases {

class NalimovException : public OrvexException {
 public:
  explicit NalimovException(std::string message) : OrvexException(std::move(message)) {}
};

// Registers the table files found in `paths` and sets up a cache of
// `cache_size` bytes (0: no cache, every probe fails). Throws
// NalimovException when no table file is found or the size is 1 to 55 bytes,
// or when the new cache cannot be allocated (the previous one then stays).
void Init(const std::string& paths, int cache_size);

// The table value of the position converted to a score from the side to
// move's view; false (score untouched) when no table answers.
bool Probe(const Board& board, int* score);

// The score of a table value: a win in n moves scores as a mate at ply 2n,
// a loss in n moves as mated at ply 2n - 2 (n counted from the table's mate
// value, chunk_cache.h).
int ScoreOfTableValue(int value);

}  // namespace NalimovTablebases
