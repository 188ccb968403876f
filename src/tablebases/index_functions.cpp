/*
 * Builds the lookup tables behind the index functions and computes each class's index range.
 * Squares are numbered per kind and per opposing king square, leaving out the squares from which
 * the man would attack that king directly. Block starts then sum, over the king pairs in number
 * order, how many placements of the block men each pair allows, so a block number is a start plus
 * an ordinal. IndexRange repeats the role split of AssignRoles and multiplies the block total by
 * the free men's radices; these must match AppendFreeDigits for every index to stay below the
 * range.
 */
#include "tablebases/index_functions.h"

#include <cstring>

namespace NalimovTablebases {

IndexTables index_tables;

namespace {

using index_detail::FileOf;
using index_detail::RankOf;

bool KnightMoveApart(int a, int b) {
  const int df = FileOf(a) - FileOf(b), dr = RankOf(a) - RankOf(b);
  // A squared distance of 5 arises only from offsets (1,2) or (2,1).
  return df * df + dr * dr == 5;
}

// Whether a man of the kind on x attacks the king on k in a way no man can
// block; such squares, and k itself, get no number.
bool IsLeftOut(int kind, int k, int x) {
  if (x == k) return true;
  const int df = FileOf(x) - FileOf(k), dr = RankOf(x) - RankOf(k);
  const bool diagonal_neighbour = (df == 1 || df == -1) && (dr == 1 || dr == -1);
  const bool orthogonal_neighbour = (df == 0 && (dr == 1 || dr == -1)) || (dr == 0 && (df == 1 || df == -1));
  // Kind 0 falls to the default, so only the king's own square is left out. Kinds 3 to 5 count
  // only as neighbours of the king. The pawn checks x + 7 and x + 9, guarded by file so that a
  // pawn on file a or h does not wrap to the other edge.
  switch (kind) {
    case KIND_PAWN:
      return (k == x + 7 && FileOf(x) != 0) || (k == x + 9 && FileOf(x) != 7);
    case 2:
      return KnightMoveApart(x, k);
    case 3:
      return diagonal_neighbour;
    case 4:
      return orthogonal_neighbour;
    case 5:
      return diagonal_neighbour || orthogonal_neighbour;
    default:
      return false;
  }
}

void BuildSquareOrdinals(IndexTables& t) {
  // Every entry starts as NOT_NUMBERED, and squares that are left out keep that mark.
  std::memset(t.square_ordinals, NOT_NUMBERED, sizeof t.square_ordinals);
  for (int kind = 0; kind < TABLE_KINDS; ++kind)
    for (int k = 0; k < 64; ++k) {
      // Pawn kinds number only squares 8 to 55 (ranks 2 to 7), so they have at most 48 numbers.
      const bool pawn = kind <= KIND_PAWN;
      int next = 0;
      for (int x = pawn ? 8 : 0; x < (pawn ? 56 : 64); ++x)
        if (!IsLeftOut(kind, k, x)) t.square_ordinals[kind][k][x] = uint8_t(next++);
      t.square_counts[kind][k] = uint8_t(next);
    }
}

// Squares a man of the kind can be numbered on with own king a, other king c.
uint64_t NumberedSquares(const IndexTables& t, int kind, int a, int c) {
  // The mover's own king takes one number away when its square is numbered. A knight facing a king
  // on a1 has 61 numbers (a1, b3 and c2 are out), and 60 when its own king stands on one of them.
  return t.square_counts[kind][c] - (t.square_ordinals[kind][c][a] != NOT_NUMBERED ? 1 : 0);
}

// Walks the valid king pairs in number order, storing each pair's running start
// and returning the total. `block_size` gives a pair's number of blocks.
template <typename BlockSize>
uint64_t WalkKingPairs(bool with_pawns, uint32_t* starts, BlockSize block_size) {
  const auto& pairs = with_pawns ? KING_PAIR_INDEX_PAWNS : KING_PAIR_INDEX_PAWNLESS;
  uint64_t total = 0;
  for (int a = 0; a < 64; ++a)
    for (int c = 0; c < 64; ++c) {
      const int pair = pairs[a][c];
      if (pair == INVALID_KING_PAIR) continue;
      // Pairs are visited in ascending (a, c), the order in which KingPairTableFor numbers them,
      // so each start is the running total before its pair.
      starts[pair] = uint32_t(total);
      total += block_size(a, c);
    }
  return total;
}

uint64_t BuildSingleStarts(const IndexTables& t, bool with_pawns, int kind, uint32_t* starts) {
  return WalkKingPairs(with_pawns, starts, [&](int a, int c) { return NumberedSquares(t, kind, a, c); });
}

uint64_t BuildPairOffsetTable(const IndexTables& t, bool with_pawns, int kind, int other_kind,
                              uint32_t* starts) {
  return WalkKingPairs(with_pawns, starts, [&](int a, int c) {
    const uint64_t n = NumberedSquares(t, kind, a, c);
    // Two like men form an unordered pair: 60 squares give 1,770 placements.
    if (kind == other_kind) return n * (n - 1) / 2;
    return n * NumberedSquares(t, other_kind, a, c);
  });
}

void BuildBlockStarts(IndexTables& t) {
  for (int kind = 0; kind < TABLE_KINDS; ++kind) {
    // Pawnless tables have no pawn kinds 0 and 1.
    t.single_total_pawns[kind] = BuildSingleStarts(t, true, kind, t.single_starts_pawns[kind]);
    if (kind >= 2)
      t.single_total_pawnless[kind] = BuildSingleStarts(t, false, kind, t.single_starts_pawnless[kind]);
    // Pawn kinds pair only with themselves. Piece kinds pair with kinds 1 up to their own, the
    // more valuable kind first, and pawnless pairs skip kind 1.
    if (kind <= KIND_PAWN) {
      t.pair_total_pawns[kind][kind] =
          BuildPairOffsetTable(t, true, kind, kind, t.pair_starts_pawns[kind][kind]);
      continue;
    }
    for (int other = 1; other <= kind; ++other) {
      t.pair_total_pawns[kind][other] =
          BuildPairOffsetTable(t, true, kind, other, t.pair_starts_pawns[kind][other]);
      if (other >= 2)
        t.pair_total_pawnless[kind][other] =
            BuildPairOffsetTable(t, false, kind, other, t.pair_starts_pawnless[kind][other]);
    }
  }
}

// Unordered pairs from m values: m = 58 gives 1,653.
uint64_t PairDigitRange(uint64_t m) { return m * (m - 1) / 2; }

}  // namespace

void BuildIndexTables() {
  static bool built = false;
  if (built) return;
  BuildSquareOrdinals(index_tables);
  BuildBlockStarts(index_tables);
  built = true;
}

uint64_t IndexRange(int class_number, int side) {
  const ClassShape shape = ShapeOfClass(MATERIAL_CLASS_ROWS[class_number].name);
  const int* mover_types = side == 0 ? shape.first_types : shape.second_types;
  const int mover_count = side == 0 ? shape.first_count : shape.second_count;
  const int* other_types = side == 0 ? shape.second_types : shape.first_types;
  const int other_count = side == 0 ? shape.second_count : shape.first_count;

  // The same split as AssignRoles: the mover's men form the block; when it has none, the other
  // side's pawns form the block under kind 0 and its pieces are free.
  int block_kinds[2], block_count = 0;
  int free_pieces[2], piece_count = 0, free_pawns = 0;
  if (mover_count > 0) {
    for (int i = 0; i < mover_count; ++i) block_kinds[block_count++] = mover_types[i];
    for (int i = 0; i < other_count; ++i) {
      if (other_types[i] == KIND_PAWN)
        ++free_pawns;
      else
        free_pieces[piece_count++] = other_types[i];
    }
  } else {
    for (int i = 0; i < other_count; ++i) {
      if (other_types[i] == KIND_PAWN)
        block_kinds[block_count++] = KIND_PAWN_NO_CHECK;
      else
        free_pieces[piece_count++] = other_types[i];
    }
  }
  const IndexTables& t = index_tables;
  uint64_t range;
  if (block_count == 0)
    range = shape.has_pawns ? PAWN_KING_PAIRS : PAWNLESS_KING_PAIRS;
  else if (block_count == 1)
    range = shape.has_pawns ? t.single_total_pawns[block_kinds[0]] : t.single_total_pawnless[block_kinds[0]];
  else
    range = shape.has_pawns ? t.pair_total_pawns[block_kinds[0]][block_kinds[1]]
                            : t.pair_total_pawnless[block_kinds[0]][block_kinds[1]];
  int block_pawns = 0;
  for (int i = 0; i < block_count; ++i) block_pawns += block_kinds[i] <= KIND_PAWN ? 1 : 0;
  // The squares taken before the free pieces: the two kings, the block men and the free pawns.
  const uint64_t taken = 2 + uint64_t(block_count) + uint64_t(free_pawns);
  if (piece_count == 2 && free_pieces[0] == free_pieces[1]) {
    // Two like free pieces with 6 squares taken give 58 × 57 / 2 = 1,653 combinations.
    range *= PairDigitRange(64 - taken);
  } else {
    // Each further unlike piece has one square fewer: with 6 taken, 58 and then 57.
    for (int p = 0; p < piece_count; ++p) range *= 64 - taken - uint64_t(p);
  }
  // Free pawns range over ranks 2 to 7 minus the block pawns, so one block pawn leaves 47.
  const uint64_t pawn_radix = 48 - uint64_t(block_pawns);
  if (free_pawns == 1) range *= pawn_radix;
  if (free_pawns == 2) range *= PairDigitRange(pawn_radix);
  return range;
}

}  // namespace NalimovTablebases
