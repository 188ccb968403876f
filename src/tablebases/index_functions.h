// Entry indices of the Nalimov tables. A position is brought into a standard
// orientation, its king pair is numbered, the men of the side to move are
// numbered among the squares where they give no unblockable check (a block
// inside the king pair's range), and the remaining men follow as mixed-radix
// digits. All counting over squares and king pairs is done once, in
// BuildIndexTables; an index costs a fixed number of look-ups.
#pragma once

#include <array>
#include <cstdint>

#include "tablebases/material_classes.h"

namespace NalimovTablebases {

// Table kinds: 0 a pawn numbered without the check rule, 1 a pawn, then
// knight, bishop, rook and queen (the piece types 2 to 5).
constexpr int TABLE_KINDS = 6;
constexpr int KIND_PAWN_NO_CHECK = 0;
constexpr int KIND_PAWN = 1;

constexpr int PAWNLESS_KING_PAIRS = 462;
constexpr int PAWN_KING_PAIRS = 1806;
constexpr int16_t INVALID_KING_PAIR = 4000;
constexpr uint8_t NOT_NUMBERED = 255;
// What an index function answers for a position it cannot number (kings
// adjacent, a man on a square its table leaves out, a pawn on rank 1 or 8).
constexpr uint64_t INVALID_INDEX = ~uint64_t{0};

// ---------------------------------------------------------------------------
// Constant tables

namespace index_detail {

constexpr int FileOf(int square) { return square & 7; }
constexpr int RankOf(int square) { return square >> 3; }
constexpr int Distance(int a, int b) {
  const int df = FileOf(a) > FileOf(b) ? FileOf(a) - FileOf(b) : FileOf(b) - FileOf(a);
  const int dr = RankOf(a) > RankOf(b) ? RankOf(a) - RankOf(b) : RankOf(b) - RankOf(a);
  return df > dr ? df : dr;
}

constexpr std::array<int32_t, 64> QuadrantMaskTable() {
  std::array<int32_t, 64> t{};
  for (int s = 0; s < 64; ++s) t[s] = (FileOf(s) >= 4 ? 7 : 0) | (RankOf(s) >= 4 ? 56 : 0);
  return t;
}

constexpr std::array<int32_t, 64> DiagonalReflectionTable() {
  std::array<int32_t, 64> t{};
  for (int s = 0; s < 64; ++s) t[s] = FileOf(s) * 8 + RankOf(s);
  return t;
}

constexpr std::array<int32_t, 64> FileMirrorMaskTable() {
  std::array<int32_t, 64> t{};
  for (int s = 0; s < 64; ++s) t[s] = FileOf(s) >= 4 ? 7 : 0;
  return t;
}

using KingPairTable = std::array<std::array<int16_t, 64>, 64>;

// The first king in its standard area (the a1-d4 triangle without pawns,
// files a to d with pawns), the second neither on nor next to it; numbered in
// ascending order of the first king, then the second.
constexpr KingPairTable KingPairTableFor(bool with_pawns) {
  KingPairTable t{};
  int16_t next = 0;
  for (int a = 0; a < 64; ++a)
    for (int c = 0; c < 64; ++c) {
      bool valid = Distance(a, c) > 1;
      if (with_pawns) {
        valid = valid && FileOf(a) < 4;
      } else {
        valid = valid && FileOf(a) < 4 && RankOf(a) < 4 && FileOf(a) >= RankOf(a);
        if (FileOf(a) == RankOf(a)) valid = valid && FileOf(c) >= RankOf(c);
      }
      t[a][c] = valid ? next++ : INVALID_KING_PAIR;
    }
  return t;
}

}  // namespace index_detail

inline constexpr std::array<int32_t, 64> QUADRANT_MASK = index_detail::QuadrantMaskTable();
inline constexpr std::array<int32_t, 64> DIAGONAL_REFLECTION = index_detail::DiagonalReflectionTable();
inline constexpr std::array<int32_t, 64> FILE_MIRROR_MASK = index_detail::FileMirrorMaskTable();
inline constexpr int32_t INVERT_MASK[2] = {0, 56};
inline constexpr index_detail::KingPairTable KING_PAIR_INDEX_PAWNLESS = index_detail::KingPairTableFor(false);
inline constexpr index_detail::KingPairTable KING_PAIR_INDEX_PAWNS = index_detail::KingPairTableFor(true);

// ---------------------------------------------------------------------------
// Index tables, filled once by BuildIndexTables

struct IndexTables {
  // [kind][opponent king][square]: the square's number, or NOT_NUMBERED.
  uint8_t square_ordinals[TABLE_KINDS][64][64];
  uint8_t square_counts[TABLE_KINDS][64];
  // Block starts per king pair; with pawns kinds 0-5, without pawns kinds 2-5.
  uint32_t single_starts_pawns[TABLE_KINDS][PAWN_KING_PAIRS];
  uint32_t single_starts_pawnless[TABLE_KINDS][PAWNLESS_KING_PAIRS];
  // [more valuable kind][other kind][king pair]
  uint32_t pair_starts_pawns[TABLE_KINDS][TABLE_KINDS][PAWN_KING_PAIRS];
  uint32_t pair_starts_pawnless[TABLE_KINDS][TABLE_KINDS][PAWNLESS_KING_PAIRS];
  // The end of each walk: the number of block entries of the table.
  uint64_t single_total_pawns[TABLE_KINDS];
  uint64_t single_total_pawnless[TABLE_KINDS];
  uint64_t pair_total_pawns[TABLE_KINDS][TABLE_KINDS];
  uint64_t pair_total_pawnless[TABLE_KINDS][TABLE_KINDS];
};

extern IndexTables index_tables;

// Fills index_tables; later calls do nothing.
void BuildIndexTables();

// The number of indices a class's function for a side to move can give:
// its block total times the product of its free radices.
uint64_t IndexRange(int class_number, int side);

// ---------------------------------------------------------------------------
// The shape of a class, read from its name

struct ClassShape {
  int first_types[2];  // piece types of the first side's men, name order
  int first_count;
  int second_types[2];
  int second_count;
  bool has_pawns;
};

constexpr int PieceTypeOfLetter(char letter) {
  switch (letter) {
    case 'p':
      return 1;
    case 'n':
      return 2;
    case 'b':
      return 3;
    case 'r':
      return 4;
    case 'q':
      return 5;
    default:
      return 0;
  }
}

constexpr ClassShape ShapeOfClass(const char* name) {
  ClassShape shape{{0, 0}, 0, {0, 0}, 0, false};
  int side = -1;
  for (const char* p = name; *p; ++p) {
    if (*p == 'k') {
      ++side;
      continue;
    }
    const int type = PieceTypeOfLetter(*p);
    if (type == 1) shape.has_pawns = true;
    if (side == 0)
      shape.first_types[shape.first_count++] = type;
    else
      shape.second_types[shape.second_count++] = type;
  }
  return shape;
}

// ---------------------------------------------------------------------------
// The index scheme

namespace index_detail {

struct Men {
  int types[2];
  int squares[2];
  int count;
};

// Reads a side's men in name order; two like men take the kind's first two slots.
inline Men ReadMen(const int types[2], int count, const int32_t* list) {
  Men men{{0, 0}, {0, 0}, count};
  for (int i = 0; i < count; ++i) {
    men.types[i] = types[i];
    const int same_before = (i == 1 && types[0] == types[1]) ? 1 : 0;
    men.squares[i] = list[FIRST_SLOT_OF_TYPE[types[i]] + same_before];
  }
  return men;
}

inline int CountLower(int square, const int* squares, int count) {
  int lower = 0;
  for (int i = 0; i < count; ++i) lower += squares[i] < square ? 1 : 0;
  return lower;
}

inline uint64_t PairDigit(int x, int y) {
  const uint64_t h = uint64_t(x > y ? x : y), l = uint64_t(x > y ? y : x);
  return h * (h - 1) / 2 + l;
}

// The block number of the king pair and the block men (block view squares).
inline uint64_t BlockNumber(bool has_pawns, int king_pair, int own_king, int other_king, const int* kinds,
                            const int* squares, int count) {
  if (count == 0) return uint64_t(king_pair);
  const IndexTables& t = index_tables;
  int ordinal[2] = {0, 0};
  int numbered[2] = {0, 0};
  for (int i = 0; i < count; ++i) {
    const uint8_t* ordinals = t.square_ordinals[kinds[i]][other_king];
    const int raw = ordinals[squares[i]];
    if (raw == NOT_NUMBERED) return INVALID_INDEX;
    const bool king_numbered = ordinals[own_king] != NOT_NUMBERED;
    ordinal[i] = raw - ((king_numbered && own_king < squares[i]) ? 1 : 0);
    numbered[i] = t.square_counts[kinds[i]][other_king] - (king_numbered ? 1 : 0);
  }
  if (count == 1) {
    const uint32_t start = has_pawns ? t.single_starts_pawns[kinds[0]][king_pair]
                                     : t.single_starts_pawnless[kinds[0]][king_pair];
    return uint64_t(start) + uint64_t(ordinal[0]);
  }
  const uint32_t start = has_pawns ? t.pair_starts_pawns[kinds[0]][kinds[1]][king_pair]
                                   : t.pair_starts_pawnless[kinds[0]][kinds[1]][king_pair];
  if (kinds[0] == kinds[1]) return uint64_t(start) + PairDigit(ordinal[0], ordinal[1]);
  return uint64_t(start) + uint64_t(ordinal[0]) * uint64_t(numbered[1]) + uint64_t(ordinal[1]);
}

// The position in standard orientation, with the roles of the two sides.
struct OrientedPosition {
  int own_king;
  int other_king;
  Men mover;
  Men other;
};

// Without pawns: the quarter a1-d4 for the mover's king, then the a1-h8
// reflection when it (or, on the diagonal, the other king) stands above it.
// With pawns: files a to d for the mover's king, ranks reversed when inverted.
inline OrientedPosition Orient(const ClassShape& shape, int side, const int32_t* first, const int32_t* second,
                               int32_t invert) {
  const int32_t* mover_list = side == 0 ? first : second;
  const int32_t* other_list = side == 0 ? second : first;
  OrientedPosition p{mover_list[KING_SLOT], other_list[KING_SLOT],
                     side == 0 ? ReadMen(shape.first_types, shape.first_count, first)
                               : ReadMen(shape.second_types, shape.second_count, second),
                     side == 0 ? ReadMen(shape.second_types, shape.second_count, second)
                               : ReadMen(shape.first_types, shape.first_count, first)};
  int mask;
  bool reflect = false;
  if (shape.has_pawns) {
    mask = FILE_MIRROR_MASK[p.own_king] ^ INVERT_MASK[invert ? 1 : 0];
  } else {
    mask = QUADRANT_MASK[p.own_king];
    const int k = p.own_king ^ mask, o = p.other_king ^ mask;
    reflect = FileOf(k) < RankOf(k) || (FileOf(k) == RankOf(k) && FileOf(o) < RankOf(o));
  }
  auto orient = [&](int square) { return reflect ? DIAGONAL_REFLECTION[square ^ mask] : square ^ mask; };
  p.own_king = orient(p.own_king);
  p.other_king = orient(p.other_king);
  for (int i = 0; i < p.mover.count; ++i) p.mover.squares[i] = orient(p.mover.squares[i]);
  for (int i = 0; i < p.other.count; ++i) p.other.squares[i] = orient(p.other.squares[i]);
  return p;
}

// Block men are numbered inside the king pair's block; free men are digits.
struct MenRoles {
  int block_kinds[2];
  int block_squares[2];
  int block_count;
  int free_types[2];
  int free_squares[2];
  int free_count;
};

// The mover's men block when it has any; otherwise the other side's pawns
// do (numbered without the check rule) and its pieces are free.
inline MenRoles AssignRoles(const OrientedPosition& p) {
  MenRoles r{{0, 0}, {0, 0}, 0, {0, 0}, {0, 0}, 0};
  for (int i = 0; i < p.mover.count; ++i) {
    r.block_kinds[r.block_count] = p.mover.types[i];
    r.block_squares[r.block_count++] = p.mover.squares[i];
  }
  for (int i = 0; i < p.other.count; ++i) {
    if (p.mover.count == 0 && p.other.types[i] == KIND_PAWN) {
      r.block_kinds[r.block_count] = KIND_PAWN_NO_CHECK;
      r.block_squares[r.block_count++] = p.other.squares[i];
    } else {
      r.free_types[r.free_count] = p.other.types[i];
      r.free_squares[r.free_count++] = p.other.squares[i];
    }
  }
  return r;
}

// Appends the free men as digits: pieces first, each skipping the squares
// of the kings, block men, free pawns and earlier pieces; then the pawns
// over ranks 2 to 7, skipping the block pawns.
inline uint64_t AppendFreeDigits(uint64_t index, const OrientedPosition& p, const MenRoles& r) {
  int occupied[7] = {p.own_king, p.other_king, 0, 0, 0, 0, 0};
  int occupied_count = 2;
  int block_pawns[2], block_pawn_count = 0;
  for (int i = 0; i < r.block_count; ++i) {
    occupied[occupied_count++] = r.block_squares[i];
    if (r.block_kinds[i] <= KIND_PAWN) block_pawns[block_pawn_count++] = r.block_squares[i];
  }
  int pawn_values[2], pawn_count = 0, pieces[2], piece_count = 0;
  for (int i = 0; i < r.free_count; ++i) {
    const int square = r.free_squares[i];
    if (r.free_types[i] != KIND_PAWN) {
      pieces[piece_count++] = square;
      continue;
    }
    if (square < 8 || square > 55) return INVALID_INDEX;
    occupied[occupied_count++] = square;
    pawn_values[pawn_count++] = square - 8 - CountLower(square, block_pawns, block_pawn_count);
  }
  if (piece_count == 2 && r.free_types[0] == r.free_types[1]) {
    const uint64_t m = uint64_t(64 - occupied_count);
    index =
        index * (m * (m - 1) / 2) + PairDigit(pieces[0] - CountLower(pieces[0], occupied, occupied_count),
                                              pieces[1] - CountLower(pieces[1], occupied, occupied_count));
  } else {
    for (int i = 0; i < piece_count; ++i) {
      index = index * uint64_t(64 - occupied_count) +
              uint64_t(pieces[i] - CountLower(pieces[i], occupied, occupied_count));
      occupied[occupied_count++] = pieces[i];
    }
  }
  const uint64_t pawn_radix = uint64_t(48 - block_pawn_count);
  if (pawn_count == 1) index = index * pawn_radix + uint64_t(pawn_values[0]);
  if (pawn_count == 2)
    index = index * (pawn_radix * (pawn_radix - 1) / 2) + PairDigit(pawn_values[0], pawn_values[1]);
  return index;
}

// The entry index of a position of a class with side `side` to move.
inline uint64_t ComputeIndex(const ClassShape& shape, int side, const int32_t* first, const int32_t* second,
                             int32_t invert) {
  const OrientedPosition p = Orient(shape, side, first, second, invert);
  const MenRoles r = AssignRoles(p);
  // The second side's pawn blocks are numbered with the ranks reversed.
  const bool pawn_blocks = r.block_count > 0 && r.block_kinds[0] <= KIND_PAWN;
  const int view = (shape.has_pawns && side == 1 && pawn_blocks) ? 56 : 0;
  const int a = p.own_king ^ view, c = p.other_king ^ view;
  const int king_pair = shape.has_pawns ? KING_PAIR_INDEX_PAWNS[a][c] : KING_PAIR_INDEX_PAWNLESS[a][c];
  if (king_pair == INVALID_KING_PAIR) return INVALID_INDEX;
  const int view_squares[2] = {r.block_squares[0] ^ view, r.block_squares[1] ^ view};
  const uint64_t block =
      BlockNumber(shape.has_pawns, king_pair, a, c, r.block_kinds, view_squares, r.block_count);
  if (block == INVALID_INDEX) return INVALID_INDEX;
  return AppendFreeDigits(block, p, r);
}

}  // namespace index_detail

template <int CLASS, int SIDE>
uint64_t ClassIndexFunction(const int32_t* first, const int32_t* second, int32_t, int32_t invert) {
  static constexpr ClassShape shape = ShapeOfClass(MATERIAL_CLASS_ROWS[CLASS].name);
  return index_detail::ComputeIndex(shape, SIDE, first, second, invert);
}

}  // namespace NalimovTablebases
