// Board geometry every layer shares: files and ranks of squares, file and
// rank masks, and the masks of file and rank ranges. Squares run a1 = 0 to
// h8 = 63, file-major within a rank.
#pragma once

#include <array>
#include <cstdint>

#include "core/bitops.h"

constexpr int FileOf(int square) { return square & 7; }
constexpr int RankOf(int square) { return square >> 3; }

constexpr Bitboard FILE_A_MASK = 0x0101010101010101ull;
constexpr Bitboard FILE_MASK_H = FILE_A_MASK << 7;
constexpr Bitboard RANK_MASK_1 = 0xFFull;
// The squares of one colour: a1 is dark.
constexpr Bitboard LIGHT_SQUARE_SET = 0x55AA55AA55AA55AAull;
constexpr Bitboard DARK_SQUARE_SET = 0xAA55AA55AA55AA55ull;

// Bishops on both square colours.
constexpr bool HasBishopPair(Bitboard bishops) {
  return (bishops & LIGHT_SQUARE_SET) && (bishops & DARK_SQUARE_SET);
}

constexpr Bitboard FileMask(int file) { return FILE_A_MASK << file; }
constexpr Bitboard RankMask(int rank) { return RANK_MASK_1 << (8 * rank); }

// Files a..file and file..h.
constexpr Bitboard FilesUpTo(int file) {
  Bitboard mask = 0;
  for (int f = 0; f <= file; ++f) mask |= FileMask(f);
  return mask;
}
constexpr Bitboard FilesFrom(int file) {
  Bitboard mask = 0;
  for (int f = file; f < 8; ++f) mask |= FileMask(f);
  return mask;
}
// Ranks 1..rank and rank..8 (ranks counted from 0).
constexpr Bitboard RanksUpTo(int rank) {
  Bitboard mask = 0;
  for (int r = 0; r <= rank; ++r) mask |= RankMask(r);
  return mask;
}
constexpr Bitboard RanksFrom(int rank) {
  Bitboard mask = 0;
  for (int r = rank; r < 8; ++r) mask |= RankMask(r);
  return mask;
}

inline constexpr Bitboard FILES_UP_TO[8] = {FilesUpTo(0), FilesUpTo(1), FilesUpTo(2), FilesUpTo(3),
                                            FilesUpTo(4), FilesUpTo(5), FilesUpTo(6), FilesUpTo(7)};
inline constexpr Bitboard FILES_FROM[8] = {FilesFrom(0), FilesFrom(1), FilesFrom(2), FilesFrom(3),
                                           FilesFrom(4), FilesFrom(5), FilesFrom(6), FilesFrom(7)};

// Masks that stop a one-file shift from wrapping onto the other edge.
constexpr Bitboard FILES_B_TO_H = FilesFrom(1);
constexpr Bitboard FILES_A_TO_G = FilesUpTo(6);

// The bit of each square in the rotated occupancies: by file (files h..a,
// ranks ascending), and along the a1-h8 and h1-a8 diagonals.
namespace board_detail {

constexpr std::array<uint8_t, 64> FileIndexTable() {
  std::array<uint8_t, 64> t{};
  for (int s = 0; s < 64; ++s) t[s] = uint8_t((7 - (s & 7)) * 8 + (s >> 3));
  return t;
}

// Diagonals of constant file - rank from 7 down to -7, squares by ascending rank.
constexpr std::array<uint8_t, 64> A1H8IndexTable() {
  std::array<uint8_t, 64> t{};
  int bit = 0;
  for (int d = 7; d >= -7; --d)
    for (int r = 0; r < 8; ++r) {
      const int f = r + d;
      if (f >= 0 && f < 8) t[r * 8 + f] = uint8_t(bit++);
    }
  return t;
}

// Diagonals of constant file + rank from 0 to 14, squares by ascending file.
constexpr std::array<uint8_t, 64> H1A8IndexTable() {
  std::array<uint8_t, 64> t{};
  int bit = 0;
  for (int d = 0; d <= 14; ++d)
    for (int f = 0; f < 8; ++f) {
      const int r = d - f;
      if (r >= 0 && r < 8) t[r * 8 + f] = uint8_t(bit++);
    }
  return t;
}

}  // namespace board_detail

inline constexpr std::array<uint8_t, 64> ROTATED_FILE_INDEX = board_detail::FileIndexTable();
inline constexpr std::array<uint8_t, 64> ROTATED_A1H8_INDEX = board_detail::A1H8IndexTable();
inline constexpr std::array<uint8_t, 64> ROTATED_H1A8_INDEX = board_detail::H1A8IndexTable();
