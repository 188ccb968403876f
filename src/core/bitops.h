// Bit helpers shared by the board, the generator and the evaluation.
#pragma once

#include <bit>
#include <cstdint>

using Bitboard = uint64_t;

constexpr Bitboard SquareBit(int square) { return Bitboard{1} << square; }

// Without the popcnt instruction in the target, std::popcount calls a library
// routine; the same sum done in registers costs less than the call.
inline int PopCount(Bitboard b) {
#if defined(__POPCNT__)
  return std::popcount(b);
#else
  b -= (b >> 1) & 0x5555555555555555ULL;
  b = (b & 0x3333333333333333ULL) + ((b >> 2) & 0x3333333333333333ULL);
  b = (b + (b >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
  return int((b * 0x0101010101010101ULL) >> 56);
#endif
}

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
