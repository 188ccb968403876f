// Bit helpers shared by the board, the generator and the evaluation.
#pragma once

#include <bit>
#include <cstdint>

using Bitboard = uint64_t;

constexpr Bitboard SquareBit(int square) { return Bitboard{1} << square; }

// Masks that stop a one-file shift from wrapping onto the other edge.
constexpr Bitboard FILES_B_TO_H = 0xfefefefefefefefeULL;
constexpr Bitboard FILES_A_TO_G = 0x7f7f7f7f7f7f7f7fULL;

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
