// Bit helpers shared by the board, the generator and the evaluation.
#pragma once

#include <bit>
#include <cstdint>

using Bitboard = uint64_t;

constexpr Bitboard SquareBit(int square) { return Bitboard{1} << square; }

inline int PopCount(Bitboard b) { return std::popcount(b); }

// Lowest set square; the set must not be empty.
inline int LowestSquare(Bitboard b) { return std::countr_zero(b); }

// Highest set square; the set must not be empty.
inline int HighestSquare(Bitboard b) { return 63 - std::countl_zero(b); }

// Returns the lowest square of the set and removes it.
inline int PopLowestSquare(Bitboard& b) {
  const int square = std::countr_zero(b);
  b &= b - 1;
  return square;
}

// The file and rank masks, defined with the board geometry.
#include "core/geometry.h"
