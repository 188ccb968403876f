// Test tables for the bitbase generator and verifier: king and pawn against
// king (solved exactly), king and pawn against king and pawn with values from
// a hash of the position, and full-size all-draw king and two pawns against
// king and pawn tables as sparse files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "tablebases/index_functions.h"
#include "tablebases/kpk_solver.h"
#include "tablebases/material_classes.h"
#include "tablebases/table_registry.h"
#include "tablebases/table_writer.h"
#include "tablebases/tablebase_probe.h"
#include "tablebases/tablebase_test_util.h"

namespace bitbase_test {

using tb_test::ScratchDir;

// Enough for both king-and-pawn-against-king-and-pawn tables.
constexpr int TABLE_CACHE_BYTES = 32 * 1024 * 1024;

// Bytes of a table entry: the smallest win and loss, and the byte that no
// read can return (the probe reports the position as not found).
constexpr int8_t BYTE_WIN = 1;
constexpr int8_t BYTE_LOSS = -1;
constexpr int8_t BYTE_UNREADABLE = 127;

inline int Distance(int a, int b) {
  return std::max(std::abs((a & 7) - (b & 7)), std::abs((a >> 3) - (b >> 3)));
}

// Whether a pawn of the colour moving up (up = true) on `pawn` attacks `target`.
inline bool PawnAttacks(int pawn, int target, bool up) {
  const int left = up ? pawn + 7 : pawn - 9, right = up ? pawn + 9 : pawn - 7;
  return ((pawn & 7) > 0 && target == left) || ((pawn & 7) < 7 && target == right);
}

// A legal king-and-pawn-against-king-and-pawn placement: four squares, kings
// apart, the side not to move not in check (only a pawn can give it).
inline bool LegalKpkp(int side, int wk, int bk, int wp, int bp) {
  if (wk == bk || wk == wp || wk == bp || bk == wp || bk == bp || wp == bp) return false;
  if (Distance(wk, bk) < 2) return false;
  return side == 0 ? !PawnAttacks(wp, bk, true) : !PawnAttacks(bp, wk, false);
}

// The value the test tables give a position, from the side to move's view
// (1 win, -1 loss, 0 draw). It is a hash of the position seen by the mover
// playing up the board, taken over both horizontal mirror images, so every
// symmetry that a table or a bitbase folds gives one value.
inline int PatternValue(int side, int wk, int bk, int wp, int bp) {
  const int mk = side == 0 ? wk : bk ^ 56, ok = side == 0 ? bk : wk ^ 56;
  const int mp = side == 0 ? wp : bp ^ 56, op = side == 0 ? bp : wp ^ 56;
  const auto hash = [](int a, int b, int c, int d) {
    uint64_t x = uint64_t(a) | uint64_t(b) << 6 | uint64_t(c) << 12 | uint64_t(d) << 18;
    x = (x + 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
    x ^= x >> 31;
    x *= 0x94D049BB133111EBull;
    return x ^ (x >> 29);
  };
  const uint64_t h = std::min(hash(mk, ok, mp, op), hash(mk ^ 7, ok ^ 7, mp ^ 7, op ^ 7));
  return int(h % 3) - 1;
}

// The raw kp_kp entry the pattern calls for: 3 the mover wins, 1 it loses.
inline int PatternEntry(int side, int wk, int bk, int wp, int bp) {
  const int v = PatternValue(side, wk, bk, wp, bp);
  return v > 0 ? 3 : v < 0 ? 1 : 0;
}

// Where the probe reads a position of a class: the table side and the entry
// index, with the orientation the material lookup gives (tables must be
// registered).
struct TableSpot {
  int side;
  uint64_t index;
};

inline bool IsReversed(const int counts[NalimovTablebases::MATERIAL_LEVELS]) {
  return NalimovTablebases::FindTableByMaterial(counts) < 0;
}

inline TableSpot SpotOf(int class_number, int side_to_move, const int32_t white[16], const int32_t black[16],
                        bool reversed) {
  const int side = reversed ? 1 - side_to_move : side_to_move;
  const auto& descriptor = NalimovTablebases::TABLEBASE_DESCRIPTORS[class_number];
  return {side, descriptor.index_function[side](reversed ? black : white, reversed ? white : black,
                                                NalimovTablebases::NO_EN_PASSANT, reversed ? 1 : 0)};
}

inline void OpenTables(const ScratchDir& dir) {
  OrvexTablebases::InitNalimovTablebases(dir.Path(), TABLE_CACHE_BYTES);
}

// Writes kpkp.nbw and kpkp.nbb whose every legal position holds the pattern's
// value, and opens the directory's tables. Fails the test when two positions
// with different values share an entry.
inline void WriteKpkpTables(const ScratchDir& dir) {
  const int kpkp = tb_test::ClassNumber("kpkp");
  const auto& descriptor = NalimovTablebases::TABLEBASE_DESCRIPTORS[kpkp];
  const std::string files[2] = {dir.File("kpkp.nbw"), dir.File("kpkp.nbb")};
  // Registered first as empty tables, so the material lookup gives the orientation.
  for (int side = 0; side < 2; ++side)
    ASSERT_TRUE(tb_test::WriteSparseDrawTable(files[side], descriptor.entry_count[side]));
  OpenTables(dir);
  std::vector<int8_t> table[2];
  std::vector<uint8_t> written[2];
  for (int side = 0; side < 2; ++side) {
    table[side].assign(descriptor.entry_count[side], 0);
    written[side].assign(descriptor.entry_count[side], 0);
  }
  const int counts[NalimovTablebases::MATERIAL_LEVELS] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0};
  const bool reversed = IsReversed(counts);
  int32_t white[16] = {}, black[16] = {};
  for (int side = 0; side < 2; ++side)
    for (int wp = 8; wp < 56; ++wp)
      for (int bp = 8; bp < 56; ++bp)
        for (int wk = 0; wk < 64; ++wk)
          for (int bk = 0; bk < 64; ++bk) {
            if (!LegalKpkp(side, wk, bk, wp, bp)) continue;
            white[0] = wp;
            white[NalimovTablebases::KING_SLOT] = wk;
            black[0] = bp;
            black[NalimovTablebases::KING_SLOT] = bk;
            const TableSpot spot = SpotOf(kpkp, side, white, black, reversed);
            const int value = PatternValue(side, wk, bk, wp, bp);
            const int8_t byte = value > 0 ? BYTE_WIN : value < 0 ? BYTE_LOSS : 0;
            ASSERT_LT(spot.index, table[spot.side].size());
            if (written[spot.side][spot.index] && table[spot.side][spot.index] != byte)
              FAIL() << "entry shared by positions of different values";
            table[spot.side][spot.index] = byte;
            written[spot.side][spot.index] = 1;
          }
  for (int side = 0; side < 2; ++side) ASSERT_TRUE(tb_test::WritePlainTable(files[side], table[side]));
  OpenTables(dir);
}

// Full-size king and pawn against king and pawn tables, every entry a draw,
// taking no disk space.
inline void WriteDrawnKpkpTables(const ScratchDir& dir) {
  const auto& descriptor = NalimovTablebases::TABLEBASE_DESCRIPTORS[tb_test::ClassNumber("kpkp")];
  ASSERT_TRUE(tb_test::WriteSparseDrawTable(dir.File("kpkp.nbw"), descriptor.entry_count[0]));
  ASSERT_TRUE(tb_test::WriteSparseDrawTable(dir.File("kpkp.nbb"), descriptor.entry_count[1]));
}

// Writes the unreadable byte into the entry that the probe reads for board,
// in the directory's table of the class, and opens the tables again.
inline void MarkUnreadable(const ScratchDir& dir, const std::string& class_name, const Board& board) {
  OpenTables(dir);
  int counts[NalimovTablebases::MATERIAL_LEVELS] = {};
  for (int colour = 0; colour < 2; ++colour) {
    const PieceSet& set = board.pieces[colour];
    const Bitboard kinds[5] = {set.pawns, set.knights, set.bishops, set.rooks, set.queens};
    for (int kind = 0; kind < 5; ++kind) counts[colour * 5 + kind] = std::popcount(kinds[kind]);
  }
  const tb_test::PieceLists lists = tb_test::ListsOf(board);
  const TableSpot spot = SpotOf(tb_test::ClassNumber(class_name), board.side_to_move == WHITE ? 0 : 1,
                                lists.list[0], lists.list[1], IsReversed(counts));
  {
    std::fstream table(dir.File(class_name + (spot.side == 0 ? ".nbw" : ".nbb")),
                       std::ios::binary | std::ios::in | std::ios::out);
    table.seekp(std::streamoff(spot.index));
    table.put(char(BYTE_UNREADABLE));
    ASSERT_TRUE(table.good());
  }
  OpenTables(dir);
}

// Full-size king and two pawns against king and pawn tables, every entry a
// draw, taking no disk space.
inline void WriteDrawnKppkpTables(const ScratchDir& dir) {
  const auto& descriptor = NalimovTablebases::TABLEBASE_DESCRIPTORS[tb_test::ClassNumber("kppkp")];
  ASSERT_TRUE(tb_test::WriteSparseDrawTable(dir.File("kppkp.nbw"), descriptor.entry_count[0]));
  ASSERT_TRUE(tb_test::WriteSparseDrawTable(dir.File("kppkp.nbb"), descriptor.entry_count[1]));
}

// All-draw king and pawn against king tables (any tables without the pawn
// endings that the bitbase files hold).
inline void WriteDrawnKpkTables(const ScratchDir& dir) {
  const auto& descriptor = NalimovTablebases::TABLEBASE_DESCRIPTORS[tb_test::ClassNumber("kpk")];
  ASSERT_TRUE(tb_test::WriteSparseDrawTable(dir.File("kpk.nbw"), descriptor.entry_count[0]));
  ASSERT_TRUE(tb_test::WriteSparseDrawTable(dir.File("kpk.nbb"), descriptor.entry_count[1]));
}

// The exact king and pawn against king tables.
inline void WriteKpkTables(const ScratchDir& dir) {
  using Solver = tb_test::KingManKingSolver;
  static const Solver queen(Solver::QUEEN), rook(Solver::ROOK), pawn(Solver::PAWN, &queen, &rook);
  NalimovTablebases::BuildIndexTables();
  const int kpk = tb_test::ClassNumber("kpk");
  const auto& descriptor = NalimovTablebases::TABLEBASE_DESCRIPTORS[kpk];
  std::vector<int8_t> table[2];
  for (int side = 0; side < 2; ++side) table[side].assign(descriptor.entry_count[side], 0);
  for (int side = 0; side < 2; ++side)
    for (int p = 8; p < 56; ++p)
      for (int wk = 0; wk < 64; ++wk)
        for (int bk = 0; bk < 64; ++bk) {
          if (!pawn.Legal(wk, p, bk, side)) continue;
          int32_t white[16] = {}, black[16] = {};
          white[0] = p;
          white[NalimovTablebases::KING_SLOT] = wk;
          black[NalimovTablebases::KING_SLOT] = bk;
          const uint64_t index =
              descriptor.index_function[side](white, black, NalimovTablebases::NO_EN_PASSANT, 0);
          int8_t byte = 0;
          if (side == 0 && pawn.WhiteWinsIn(wk, p, bk) > 0) byte = int8_t(127 - pawn.WhiteWinsIn(wk, p, bk));
          if (side == 1 && pawn.BlackLosesIn(wk, p, bk) >= 0)
            byte = int8_t(pawn.BlackLosesIn(wk, p, bk) - 127);
          table[side][index] = byte;
        }
  ASSERT_TRUE(tb_test::WritePlainTable(dir.File("kpk.nbw"), table[0]));
  ASSERT_TRUE(tb_test::WritePlainTable(dir.File("kpk.nbb"), table[1]));
}

// Whether any tablebase has been opened in this process (a probe of a king
// and pawn against king position answers 0 only before the first opening).
inline bool TablebasesOpened() {
  int8_t squares[64] = {};
  squares[4] = 6;
  squares[12] = 1;
  squares[60] = -6;
  Board board;
  if (!tb_test::SetBoard(board, squares, 0)) return true;
  int score = 0;
  return OrvexTablebases::ProbeTablebases(board, score) != 0;
}

}  // namespace bitbase_test
