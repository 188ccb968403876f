// Shared helpers of the evaluation terms, middlegame and endgame alike:
// colour-relative geometry, square masks, wing tables, material measures and
// a two-half score builder. Private to the evaluation sources.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "core/bitboard_tables.h"
#include "core/bitops.h"
#include "core/board.h"
#include "core/geometry.h"
#include "eval/evaluator.h"
#include "eval/weights.h"

namespace eval_terms {

constexpr int OtherSide(int side) { return side ^ 1; }

// Terms are written for White; Black reads the board upside down.
constexpr int Mirror(int square) { return square ^ 56; }
constexpr int Relative(int side, int square) { return side == 0 ? square : Mirror(square); }
using ::FileOf;
using ::RankOf;
constexpr int RelativeRank(int side, int square) { return RankOf(Relative(side, square)); }
constexpr int Ahead(int side) { return side == 0 ? 8 : -8; }

// White's squares by name, a1 = 0; Black reads them through Relative().
// clang-format off
enum : int {
  A1, B1, C1, D1, E1, F1, G1, H1,
  A2, B2, C2, D2, E2, F2, G2, H2,
  A3, B3, C3, D3, E3, F3, G3, H3,
  A4, B4, C4, D4, E4, F4, G4, H4,
  A5, B5, C5, D5, E5, F5, G5, H5,
  A6, B6, C6, D6, E6, F6, G6, H6,
  A7, B7, C7, D7, E7, F7, G7, H7,
  A8, B8, C8, D8, E8, F8, G8, H8,
};
// clang-format on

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

// The squares ahead of a square on its file, as the side moves; behind is
// ahead for the other side.
inline Bitboard FileAhead(int side, int square) {
  return bitboard_tables.rays[(side == 0 ? DIR_NORTH : DIR_SOUTH) - 1][square];
}
inline Bitboard FileBehind(int side, int square) { return FileAhead(OtherSide(side), square); }

constexpr bool Has(Bitboard set, int square) { return (set & SquareBit(square)) != 0; }

// The nearest square of a set as seen from the side's back rank.
inline int FirstFromBack(int side, Bitboard set) {
  return side == 0 ? LowestSquare(set) : HighestSquare(set);
}
// The most advanced square of a set for the side.
inline int MostAdvanced(int side, Bitboard set) { return side == 0 ? HighestSquare(set) : LowestSquare(set); }

constexpr Bitboard INNER_SQUARES = 0x007E7E7E7E7E7E00ull;   // off the edge
constexpr Bitboard CENTRE_SQUARES = 0x0000001818000000ull;  // d4, e4, d5, e5
constexpr Bitboard CENTRE_RING = 0x00003C24243C0000ull;     // the squares around them
constexpr Bitboard A1H8_LONG_DIAGONAL = 0x8040201008040201ull;
constexpr Bitboard H1A8_LONG_DIAGONAL = 0x0102040810204080ull;

// The file and rank masks are the core's.
using ::FILE_MASK_H;
using ::FileMask;
using ::RANK_MASK_1;
using ::RankMask;
constexpr Bitboard RelativeRankMask(int side, int relative_rank) {
  return RankMask(side == 0 ? relative_rank : 7 - relative_rank);
}

// Whether the set holds more than one square.
constexpr bool HasSeveral(Bitboard set) { return (set & (set - 1)) != 0; }

// The squares of a set and every square above (North) or below (South) them
// on their files.
constexpr Bitboard NorthFill(Bitboard set) {
  set |= set << 8;
  set |= set << 16;
  return set | (set << 32);
}
constexpr Bitboard SouthFill(Bitboard set) {
  set |= set >> 8;
  set |= set >> 16;
  return set | (set >> 32);
}

// A set and the squares beside it on the neighbouring files.
constexpr Bitboard WithNeighbourFiles(Bitboard set) {
  return set | ((set << 1) & ~FILE_A_MASK) | ((set >> 1) & ~FILE_MASK_H);
}

// A side's pawn list holds this many; a board with more lists the lowest.
constexpr int MAX_LISTED_PAWNS = 18;
static_assert(sizeof(SidePawnInfo::pawn_squares) / sizeof(SidePawnInfo::pawn_squares[0]) == MAX_LISTED_PAWNS);

// The pawns the list takes, as a set.
constexpr Bitboard ListedPawns(Bitboard pawns) {
  while (std::popcount(pawns) > MAX_LISTED_PAWNS) pawns &= ~SquareBit(63 - std::countl_zero(pawns));
  return pawns;
}

// The side's listed pawns with no enemy pawn ahead on their own or a
// neighbouring file: the squares behind the enemy pawns, widened by a file
// each way, are those where a pawn is not passed. The set FindPassedPawns
// builds, read off the board alone.
constexpr Bitboard PassedPawnSet(int side, Bitboard own_pawns, Bitboard enemy_pawns) {
  const Bitboard not_passed =
      WithNeighbourFiles(side == 0 ? SouthFill(enemy_pawns >> 8) : NorthFill(enemy_pawns << 8));
  return ListedPawns(own_pawns) & ~not_passed;
}

// The size of a set, counted no further than `limit`. With a population
// count instruction one count beats a loop whose length the branch
// predictor must guess; without one, a few steps cost less than a full count.
constexpr int SizeUpTo(Bitboard set, int limit) {
#if defined(__POPCNT__)
  return std::min(std::popcount(set), limit);
#else
  int size = 0;
  for (; set != 0 && size < limit; ++size) set &= set - 1;
  return size;
#endif
}

// Sets of files, one bit per file (bit 0 the a-file).
constexpr unsigned ALL_FILES = 0xFF;

// The files holding at least one square of the set.
constexpr unsigned FilesOccupied(Bitboard set) {
  set |= set >> 32;
  set |= set >> 16;
  set |= set >> 8;
  return static_cast<unsigned>(set & ALL_FILES);
}

// Every square of a set of files: the product copies the set onto each rank.
constexpr Bitboard SquaresOfFiles(unsigned files) { return FILE_A_MASK * files; }

// The files of the side's relative rank holding a square of the set.
constexpr unsigned FilesOnRank(int side, Bitboard set, int relative_rank) {
  return static_cast<unsigned>(set >> (8 * (side == 0 ? relative_rank : 7 - relative_rank))) & ALL_FILES;
}

// The ranks of a file holding a square of the set, one bit per rank (bit 0
// rank 1): the multiplication gathers the file's eight squares into the top
// byte.
constexpr unsigned RanksOnFile(Bitboard set, int file) {
  return static_cast<unsigned>((((set >> file) & FILE_A_MASK) * 0x0102040810204080ull) >> 56);
}
static_assert(RanksOnFile(SquareBit(5) | SquareBit(8 * 3 + 5) | SquareBit(63), 5) == 0b1001u);
static_assert(RanksOnFile(FileMask(7), 7) == 0xFFu);

// Number of elements in a set of eight (files of a rank, ranks of a file).
constexpr std::array<uint8_t, 256> MakeByteSetSizes() {
  std::array<uint8_t, 256> size{};
  for (unsigned set = 1; set < 256; ++set) size[set] = static_cast<uint8_t>(size[set >> 1] + (set & 1));
  return size;
}
inline constexpr std::array<uint8_t, 256> SET_SIZE_OF_BYTE = MakeByteSetSizes();

// Wing of a king's (or a pawn's, or a queen's) file: 0 queen side, 1 king
// side, 2 centre.
constexpr int KING_WING_OF_FILE[8] = {0, 0, 2, 2, 2, 2, 1, 1};
// Wing a minor piece or rook on that file belongs to.
constexpr int PIECE_WING_OF_FILE[8] = {0, 0, 0, 2, 2, 1, 1, 1};

constexpr int CASTLING_RIGHTS_OF[2] = {1 | 2, 4 | 8};

// A side's pieces in minor-piece units (a rook or queen counts five).
inline int MaterialMeasure(const PieceSet& set) { return 5 * set.major_units + set.minor_units; }

// The larger side's measure, plus three while a queen is on the board: it
// sorts positions into types and sets the middlegame's material phase.
inline int PhaseMeasure(const Board& board) {
  const int measure = std::max(MaterialMeasure(board.pieces[WHITE]), MaterialMeasure(board.pieces[BLACK]));
  return (board.pieces[WHITE].queens | board.pieces[BLACK].queens) ? measure + 3 : measure;
}

// Knights gain as pawns stay on the board, in the middlegame and endgame alike.
constexpr int KnightPawnCountBonus(int pawn_count) {
  return pawn_count > 17 ? 18 : 6 * (pawn_count / 2) - 30;
}

// Square table given as printed (rank 8 on the top row), turned into a
// table indexed by square.
template <typename T>
constexpr std::array<T, 64> FromPrintedRows(const std::array<T, 64>& printed) {
  std::array<T, 64> table{};
  for (int square = 0; square < 64; ++square)
    table[square] = printed[(7 - RankOf(square)) * 8 + FileOf(square)];
  return table;
}

// A square table with a positional and an attacking value per square.
struct PairSquareTable {
  std::array<int16_t, 64> positional;
  std::array<int16_t, 64> attacking;
};

}  // namespace eval_terms
