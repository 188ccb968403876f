// Shared helpers of the piece and pawn terms: colour-relative geometry, wing
// tables and a two-half score builder. Private to the evaluation sources.
#pragma once

#include <array>
#include <cstdint>

#include "core/bitops.h"
#include "eval/weights.h"

namespace eval_terms {

constexpr int OtherSide(int side) { return side ^ 1; }

// Terms are written for White; Black reads the board upside down.
constexpr int Relative(int side, int square) { return side == 0 ? square : square ^ 56; }
constexpr int RelativeRank(int side, int square) { return side == 0 ? square >> 3 : 7 - (square >> 3); }
constexpr int FileOf(int square) { return square & 7; }
constexpr int RankOf(int square) { return square >> 3; }
constexpr int Ahead(int side) { return side == 0 ? 8 : -8; }

// The square of a colour-relative (file, rank 0..7) pair.
constexpr int SquareAt(int side, int file, int relative_rank) {
  return Relative(side, relative_rank * 8 + file);
}

constexpr Bitboard MirrorBoard(Bitboard b) {
  b = ((b >> 8) & 0x00FF00FF00FF00FFull) | ((b & 0x00FF00FF00FF00FFull) << 8);
  b = ((b >> 16) & 0x0000FFFF0000FFFFull) | ((b & 0x0000FFFF0000FFFFull) << 16);
  return (b >> 32) | (b << 32);
}
constexpr Bitboard RelativeSet(int side, Bitboard white_view) {
  return side == 0 ? white_view : MirrorBoard(white_view);
}

// The nearest square of a set as seen from the side's back rank.
inline int FirstFromBack(int side, Bitboard set) {
  return side == 0 ? LowestSquare(set) : HighestSquare(set);
}
// The most advanced square of a set for the side.
inline int MostAdvanced(int side, Bitboard set) { return side == 0 ? HighestSquare(set) : LowestSquare(set); }

constexpr Bitboard FILE_MASK_A = 0x0101010101010101ull;
constexpr Bitboard FILE_MASK_H = 0x8080808080808080ull;
constexpr Bitboard RANK_MASK_1 = 0xFFull;
constexpr Bitboard LIGHT_SQUARE_SET = 0x55AA55AA55AA55AAull;
constexpr Bitboard DARK_SQUARE_SET = 0xAA55AA55AA55AA55ull;

constexpr Bitboard FileMask(int file) { return FILE_MASK_A << file; }
constexpr Bitboard RankMask(int rank) { return RANK_MASK_1 << (8 * rank); }
constexpr Bitboard RelativeRankMask(int side, int relative_rank) {
  return RankMask(side == 0 ? relative_rank : 7 - relative_rank);
}

// Wing of a king's (or a pawn's, or a queen's) file: 0 queen side, 1 king
// side, 2 centre.
constexpr int KING_WING_OF_FILE[8] = {0, 0, 2, 2, 2, 2, 1, 1};
// Wing a minor piece or rook on that file belongs to.
constexpr int PIECE_WING_OF_FILE[8] = {0, 0, 0, 2, 2, 1, 1, 1};

constexpr int CASTLING_RIGHTS_OF[2] = {1 | 2, 4 | 8};

// Square table given as printed (rank 8 on the top row), turned into a
// table indexed by square.
template <typename T>
constexpr std::array<T, 64> FromPrintedRows(const std::array<T, 64>& printed) {
  std::array<T, 64> table{};
  for (int square = 0; square < 64; ++square) table[square] = printed[(7 - (square >> 3)) * 8 + (square & 7)];
  return table;
}

// A square table with a positional and an attacking value per square.
struct PairSquareTable {
  std::array<int16_t, 64> positional;
  std::array<int16_t, 64> attacking;
};

// A side's two halves summed as plain ints; packed once at the end (each
// half keeps only its low 16 bits, as the drivers' accumulators do).
struct PairSum {
  int positional = 0;
  int attacking = 0;

  void Add(ScorePair pair) {
    positional += PositionalHalf(pair);
    attacking += AttackingHalf(pair);
  }
  void Subtract(ScorePair pair) {
    positional -= PositionalHalf(pair);
    attacking -= AttackingHalf(pair);
  }
  void Add(int p, int a) {
    positional += p;
    attacking += a;
  }
  // Adds for White, subtracts for Black.
  void AddFor(int side, ScorePair pair) { side == 0 ? Add(pair) : Subtract(pair); }
  void AddFor(int side, int p, int a) { side == 0 ? Add(p, a) : Add(-p, -a); }
  ScorePair Packed() const { return MakeScorePair(positional, attacking); }
};

}  // namespace eval_terms
