/*
 * Builds, once, the global table of precomputed board data. This covers keys drawn from the
 * deterministic generator, sliding attacks for every line occupancy (rotated-index tables and,
 * with BMI2, PEXT tables), knight and king steps, line geometry and distances, and pawn tables.
 * Initialize calls the fillers so that each one reads only tables filled before it, and
 * InitializeBitboardTables turns repeat calls into no-ops.
 */
#include "core/bitboard_tables.h"

#include <algorithm>
#include <cstdlib>

#if defined(__BMI2__)
#include <immintrin.h>
#endif

#include "core/board.h"
#include "core/geometry.h"
#include "util/random.h"

BitboardTables bitboard_tables;

namespace {

constexpr bool OnBoard(int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; }

// File and rank steps of each direction code (index = code - 1).
constexpr int DIRECTION_DF[8] = {-1, 1, 0, 0, -1, 1, -1, 1};
// Index 0 to 7 step west, east, north, south, north-west, north-east, south-west and south-east; a
// square's number is rank * 8 + file.
constexpr int DIRECTION_DR[8] = {0, 0, 1, -1, 1, 1, -1, -1};

// Positions reachable on a line of 8 from position p under occupancy o; each
// walk stops on the first occupied position.
Bitboard LineWalk(int p, int o, int length) {
  // Position p itself is never set, and the first occupied position is included before a walk
  // stops. Example: p = 3, with bits 1 and 5 set in o: the walks give positions 2, 1 and 4, 5.
  Bitboard result = 0;
  for (int i = p - 1; i >= 0; --i) {
    result |= Bitboard{1} << i;
    if (o & (1 << i)) break;
  }
  for (int i = p + 1; i < length; ++i) {
    result |= Bitboard{1} << i;
    if (o & (1 << i)) break;
  }
  return result;
}

// Squares of a diagonal in the order of its rotated bits.
int A1H8Diagonal(int diff, int out[8]) {
  // Keeps the squares whose file is rank + diff, by rising rank. Example: diff 0 gives the eight
  // squares a1 to h8; diff 7 gives only h1 (square 7), so n = 1.
  int n = 0;
  for (int r = 0; r < 8; ++r)
    if (OnBoard(r + diff, r)) out[n++] = r * 8 + r + diff;
  return n;
}

// Keeps the squares with file + rank = sum, by rising file: sum 7 runs from a8 (square 56) down to
// h1.
int H1A8Diagonal(int sum, int out[8]) {
  int n = 0;
  for (int f = 0; f < 8; ++f)
    if (OnBoard(f, sum - f)) out[n++] = (sum - f) * 8 + f;
  return n;
}

// Places the positions of a line walk onto the squares of that line.
Bitboard PlaceOnLine(Bitboard positions, const int line[8]) {
  // Position i of the walk becomes the square line[i].
  Bitboard result = 0;
  while (positions) result |= SquareBit(line[PopLowestSquare(positions)]);
  return result;
}

// Each of the 64 × 13 keys, laid out as one flat run, is redrawn until it differs from every key
// drawn before it, so no two piece-square keys are equal.
void DrawPieceSquareKeys(BitboardTables& t) {
  uint64_t* keys = &t.piece_square_keys[0][0];
  for (int i = 0; i < 64 * 13; ++i) {
    uint64_t value = DeterministicRand_64bit();
    while (std::find(keys, keys + i, value) != keys + i) value = DeterministicRand_64bit();
    keys[i] = value;
  }
}

// Two keys per file, the second set at index 8 + file. These are not compared with each other or
// with the piece-square keys.
void DrawEnPassantKeys(BitboardTables& t) {
  for (int file = 0; file < 8; ++file) {
    t.en_passant_keys[file] = DeterministicRand_64bit();
    t.en_passant_keys[8 + file] = DeterministicRand_64bit();
  }
}

// Every square of a diagonal gets the same shift, the rotated index of the diagonal's first
// square. It also gets a mask of n low bits: the main a1-h8 diagonal gets 0xFF, and the one-square
// diagonal at h1 gets 1.
void FillDiagonalShifts(BitboardTables& t) {
  int line[8];
  for (int diff = 7; diff >= -7; --diff) {
    const int n = A1H8Diagonal(diff, line);
    for (int i = 0; i < n; ++i) {
      t.a1h8_shift[line[i]] = ROTATED_A1H8_INDEX[line[0]];
      t.a1h8_mask[line[i]] = uint16_t((1 << n) - 1);
    }
  }
  for (int sum = 0; sum <= 14; ++sum) {
    const int n = H1A8Diagonal(sum, line);
    for (int i = 0; i < n; ++i) {
      t.h1a8_shift[line[i]] = ROTATED_H1A8_INDEX[line[0]];
      t.h1a8_mask[line[i]] = uint16_t((1 << n) - 1);
    }
  }
}

// Rank and file tables take all 256 occupancies of the line and index the square by its file or
// its rank. A diagonal of n squares takes 2^n occupancies, indexed by position along the line.
void FillSlidingAttacks(BitboardTables& t) {
  for (int s = 0; s < 64; ++s) {
    int rank_line[8], file_line[8];
    for (int i = 0; i < 8; ++i) {
      rank_line[i] = RankOf(s) * 8 + i;
      file_line[i] = i * 8 + FileOf(s);
    }
    for (int o = 0; o < 256; ++o) {
      t.rank_attacks[s][o] = PlaceOnLine(LineWalk(FileOf(s), o, 8), rank_line);
      t.file_attacks[s][o] = PlaceOnLine(LineWalk(RankOf(s), o, 8), file_line);
    }
  }
  int line[8];
  for (int diff = 7; diff >= -7; --diff) {
    const int n = A1H8Diagonal(diff, line);
    for (int p = 0; p < n; ++p)
      for (int o = 0; o < (1 << n); ++o) t.a1h8_attacks[line[p]][o] = PlaceOnLine(LineWalk(p, o, n), line);
  }
  for (int sum = 0; sum <= 14; ++sum) {
    const int n = H1A8Diagonal(sum, line);
    for (int p = 0; p < n; ++p)
      for (int o = 0; o < (1 << n); ++o) t.h1a8_attacks[line[p]][o] = PlaceOnLine(LineWalk(p, o, n), line);
  }
}

// Inner-square tables from the full ones: bit i of an index is the line's
// square i + 1. A diagonal shorter than eight squares ignores the bits past
// its end, which belong to the next diagonal.
void FillInnerSlidingAttacks(BitboardTables& t) {
  for (int s = 0; s < 64; ++s) {
    // A one-square diagonal starts at bit 63 and has no inner squares.
    t.a1h8_inner_shift[s] = uint8_t(std::min(t.a1h8_shift[s] + 1, 63));
    t.h1a8_inner_shift[s] = uint8_t(std::min(t.h1a8_shift[s] + 1, 63));
    for (int inner = 0; inner < 64; ++inner) {
      // Shifting up by one puts inner bit i on line position i + 1 and leaves both end positions
      // empty, since a blocker there changes no attack. Example: on a three-square diagonal, inner
      // 0b111 gives o = 0b1110, masked to 0b110.
      const int o = inner << 1;
      t.inner_rank_attacks[s][inner] = t.rank_attacks[s][o];
      t.inner_file_attacks[s][inner] = t.file_attacks[s][o];
      t.inner_a1h8_attacks[s][inner] = t.a1h8_attacks[s][o & t.a1h8_mask[s]];
      t.inner_h1a8_attacks[s][inner] = t.h1a8_attacks[s][o & t.h1a8_mask[s]];
    }
  }
}

#if defined(__BMI2__)
constexpr int STRAIGHT_DIRECTIONS[4] = {DIR_WEST, DIR_EAST, DIR_NORTH, DIR_SOUTH};
constexpr int DIAGONAL_DIRECTIONS[4] = {DIR_NORTH_WEST, DIR_NORTH_EAST, DIR_SOUTH_WEST, DIR_SOUTH_EAST};
constexpr Bitboard BOARD_EDGES = FILE_A_MASK | FILE_MASK_H | RankMask(0) | RankMask(7);

// Squares a slider on s reaches along four direction codes, each walk
// stopping on the first occupied square.
Bitboard WalkSliderRays(int s, Bitboard occupied, const int (&directions)[4]) {
  // The square s itself is never set, and each walk includes the first occupied square it meets.
  Bitboard result = 0;
  for (int d : directions) {
    const int df = DIRECTION_DF[d - 1], dr = DIRECTION_DR[d - 1];
    for (int f = FileOf(s) + df, r = RankOf(s) + dr; OnBoard(f, r); f += df, r += dr) {
      result |= SquareBit(r * 8 + f);
      if (occupied & SquareBit(r * 8 + f)) break;
    }
  }
  return result;
}

// A blocker on the last square of a line changes nothing, so only the inner
// squares of each line take part in the index.
Bitboard RookInnerMask(int s) {
  // Example: for a1 the rank part is b1 to g1 and the file part is a2 to a7, twelve bits, so a1's
  // slice holds 4096 entries.
  const Bitboard rank = RankMask(RankOf(s)) & ~(FILE_A_MASK | FILE_MASK_H);
  const Bitboard file = FileMask(FileOf(s)) & ~(RankMask(0) | RankMask(7));
  return (rank | file) & ~SquareBit(s);
}
// The empty-board diagonals minus the board's edges; from a1 that is b2 to g7, six bits.
Bitboard BishopInnerMask(int s) { return WalkSliderRays(s, 0, DIAGONAL_DIRECTIONS) & ~BOARD_EDGES; }

// Lays out each square's slice of the table and fills it with the attacks of
// every subset of its inner mask (enumerated by the carry-rippler trick).
// The table sizes are fixed by hand, so a layout that does not fill the table
// exactly is a fault.
void FillPextSlider(BitboardTables::SliderIndex* index, uint16_t* attacks, uint32_t table_size,
                    const int (&directions)[4], Bitboard (*inner_mask)(int)) {
  // Slices follow one another in square order, each 2^(bits in its mask) long, and the index
  // records mask, reach and start offset for the header's look-up. Entries hold the attacks
  // compressed onto the reach bits, which fit 16 bits because a rook reaches at most 14 squares
  // and a bishop at most 13.
  uint32_t offset = 0;
  for (int s = 0; s < 64; ++s) {
    const Bitboard mask = inner_mask(s);
    const Bitboard reach = WalkSliderRays(s, 0, directions);
    const uint32_t slice = uint32_t{1} << PopCount(mask);
    if (offset + slice > table_size) std::abort();
    index[s] = {mask, reach, offset};
    Bitboard subset = 0;
    do {
      attacks[offset + _pext_u64(subset, mask)] =
          uint16_t(_pext_u64(WalkSliderRays(s, subset, directions), reach));
      // Gives the next subset of the mask in rising order and comes back to 0 after the full mask.
      // Example with mask 0b1010: 0, 0b0010, 0b1000, 0b1010, then 0, four entries in all.
      subset = (subset - mask) & mask;
    } while (subset);
    offset += slice;
  }
  // An underfilled table aborts too, so the hand-set sizes must match the masks exactly.
  if (offset != table_size) std::abort();
}

void FillPextSliderAttacks(BitboardTables& t) {
  FillPextSlider(t.rook_index, t.rook_pext_attacks, ROOK_PEXT_TABLE_SIZE, STRAIGHT_DIRECTIONS, RookInnerMask);
  FillPextSlider(t.bishop_index, t.bishop_pext_attacks, BISHOP_PEXT_TABLE_SIZE, DIAGONAL_DIRECTIONS,
                 BishopInnerMask);
}
#endif

// Steps that lead off the board are dropped, so edge and corner squares get fewer targets.
Bitboard StepTargets(int s, const int (*steps)[2], int count) {
  Bitboard result = 0;
  for (int i = 0; i < count; ++i) {
    const int f = FileOf(s) + steps[i][0], r = RankOf(s) + steps[i][1];
    if (OnBoard(f, r)) result |= SquareBit(r * 8 + f);
  }
  return result;
}

void FillStepAttacks(BitboardTables& t) {
  static const int knight[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
  static const int king[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  for (int s = 0; s < 64; ++s) {
    t.knight_attacks[s] = StepTargets(s, knight, 8);
    t.king_attacks[s] = StepTargets(s, king, 8);
  }
}

// Example: a1 to c3 has df = dr = 2, so north-east; a1 to b3 lies on no line and gives DIR_NONE,
// as does a square paired with itself.
int DirectionCode(int a, int b) {
  if (a == b) return DIR_NONE;
  const int df = FileOf(b) - FileOf(a), dr = RankOf(b) - RankOf(a);
  if (dr == 0) return df < 0 ? DIR_WEST : DIR_EAST;
  if (df == 0) return dr > 0 ? DIR_NORTH : DIR_SOUTH;
  if (df == dr) return dr > 0 ? DIR_NORTH_EAST : DIR_SOUTH_WEST;
  if (df == -dr) return dr > 0 ? DIR_NORTH_WEST : DIR_SOUTH_EAST;
  return DIR_NONE;
}

// The direction codes are filled first, because the line, between and ray tables all read them.
void FillGeometry(BitboardTables& t) {
  for (int a = 0; a < 64; ++a)
    for (int b = 0; b < 64; ++b) t.direction[a][b] = int8_t(DirectionCode(a, b));
  for (int s = 0; s < 64; ++s) {
    Bitboard diagonal = SquareBit(s), straight = 0;
    for (int x = 0; x < 64; ++x) {
      const int d = t.direction[s][x];
      // Counts on the diagonal codes coming after the straight ones. The square itself was seeded
      // into diagonal, and straight takes it in through its own rank.
      if (d >= DIR_NORTH_WEST) diagonal |= SquareBit(x);
      if (RankOf(x) == RankOf(s) || FileOf(x) == FileOf(s)) straight |= SquareBit(x);
    }
    t.diagonal_lines[s] = diagonal;
    t.rook_lines[s] = straight;
    t.queen_lines[s] = diagonal | straight;
  }
  for (int a = 0; a < 64; ++a)
    for (int b = 0; b < 64; ++b) {
      Bitboard between = 0;
      const int d = t.direction[a][b];
      if (d != DIR_NONE) {
        // Example: north-east steps +9, so between a1 and d4 holds b2 and c3; adjacent or
        // unaligned squares get an empty set.
        const int step = DIRECTION_DR[d - 1] * 8 + DIRECTION_DF[d - 1];
        for (int x = a + step; x != b; x += step) between |= SquareBit(x);
      }
      t.between[a][b] = between;
      const int df = std::abs(FileOf(a) - FileOf(b)), dr = std::abs(RankOf(a) - RankOf(b));
      // King distance is the larger of the file and rank gaps, Manhattan distance is their sum: a1
      // to c4 gives 3 and 5.
      t.king_distance[a][b] = uint8_t(std::max(df, dr));
      t.manhattan_distance[a][b] = uint8_t(df + dr);
    }
  for (int code = 1; code <= 8; ++code)
    for (int s = 0; s < 64; ++s) {
      // Rays start next to s and run to the board's edge, without s itself.
      Bitboard ray = 0;
      int f = FileOf(s) + DIRECTION_DF[code - 1], r = RankOf(s) + DIRECTION_DR[code - 1];
      for (; OnBoard(f, r); f += DIRECTION_DF[code - 1], r += DIRECTION_DR[code - 1])
        ray |= SquareBit(r * 8 + f);
      t.rays[code - 1][s] = ray;
    }
}

void FillPawnTables(BitboardTables& t) {
  for (int s = 0; s < 64; ++s) {
    const int f = FileOf(s), r = RankOf(s);
    Bitboard white = 0, black = 0;
    // A white pawn on the last rank attacks nothing, and the file checks keep captures from
    // wrapping across the a and h files.
    if (r < 7) {
      if (f > 0) white |= SquareBit(s + 7);
      if (f < 7) white |= SquareBit(s + 9);
    }
    if (r > 0) {
      if (f > 0) black |= SquareBit(s - 9);
      if (f < 7) black |= SquareBit(s - 7);
    }
    t.pawn_attacks[WHITE][s] = white;
    t.pawn_attacks[BLACK][s] = black;
  }
  for (int s = 0; s < 64; ++s) {
    const int f = FileOf(s), r = RankOf(s);
    Bitboard white = 0, black = 0;
    for (int x = 0; x < 64; ++x) {
      if (std::abs(FileOf(x) - f) > 1) continue;
      // Passed-pawn masks hold every square strictly ahead on the pawn's own file and both
      // neighbouring files.
      if (RankOf(x) > r) white |= SquareBit(x);
      if (RankOf(x) < r) black |= SquareBit(x);
    }
    t.passed_pawn_mask[WHITE][s] = white;
    t.passed_pawn_mask[BLACK][s] = black;

    Bitboard white_sources = 0, black_sources = 0;
    // Going down the file from s to the third rank, each square's black capture pattern marks
    // where a white pawn would stand to hit it. The result holds the neighbouring-file squares
    // behind s from the second rank up, where a white pawn attacks s now or after pushing. Black
    // mirrors this, and squares too near a side's own edge get no sources.
    for (int x = s; x >= 16; x -= 8) white_sources |= t.pawn_attacks[BLACK][x];
    for (int x = s; x <= 47; x += 8) black_sources |= t.pawn_attacks[WHITE][x];
    t.pawn_attack_sources[WHITE][s] = r >= 2 ? white_sources : 0;
    t.pawn_attack_sources[BLACK][s] = r <= 5 ? black_sources : 0;
  }
}

// Squares of ranks lo..hi within file distance width of file f.
Bitboard Box(int f, int lo, int hi, int width) {
  Bitboard result = 0;
  for (int x = 0; x < 64; ++x)
    if (RankOf(x) >= lo && RankOf(x) <= hi && std::abs(FileOf(x) - f) <= width) result |= SquareBit(x);
  return result;
}

void FillPawnRaceTables(BitboardTables& t) {
  for (int s = 0; s < 64; ++s) {
    const int f = FileOf(s), r = RankOf(s);
    if (r == 0 || r == 7) continue;
    // A pawn on its second rank is treated as on its third, because its first move may be a double
    // step. Example: a white pawn on e6 (rank index 5) gives ranks 6 to 8 on files c to g.
    const int w = std::max(r, 2);
    t.pawn_square[WHITE][WHITE][s] = Box(f, w, 7, 7 - w);
    // The [WHITE][BLACK] variant starts one rank lower, reaches one file further each way, and
    // adds the squares next to the pawn.
    t.pawn_square[WHITE][BLACK][s] = Box(f, w - 1, 7, 8 - w) | t.king_attacks[s];
    const int b = std::min(r, 5);
    t.pawn_square[BLACK][BLACK][s] = Box(f, 0, b, b);
    t.pawn_square[BLACK][WHITE][s] = Box(f, 0, b + 1, b + 1) | t.king_attacks[s];
  }
  for (int c = 0; c < 2; ++c)
    for (int k = 0; k < 64; ++k)
      for (int m = 0; m < 2; ++m) {
        Bitboard result = 0;
        // For each colour, king square and second index, marks the pawn squares of ranks 2 to 7
        // whose square does not hold the king.
        for (int p = 8; p < 56; ++p)
          if (!(t.pawn_square[c][m][p] & SquareBit(k))) result |= SquareBit(p);
        t.unstoppable_pawns[c][k][m] = result;
      }
}

}  // namespace

void BitboardTables::Initialize() {
  // The keys must be the generator's first values, so they are drawn first.
  DrawPieceSquareKeys(*this);
  DrawEnPassantKeys(*this);
  // The shifts and masks must exist before the inner tables read them, and the full attack tables
  // before they are copied.
  FillDiagonalShifts(*this);
  FillSlidingAttacks(*this);
  FillInnerSlidingAttacks(*this);
#if defined(__BMI2__)
  FillPextSliderAttacks(*this);
#endif
  // Step attacks must come before the pawn-race tables, which add king_attacks.
  FillStepAttacks(*this);
  FillGeometry(*this);
  FillPawnTables(*this);
  FillPawnRaceTables(*this);
}

void InitializeBitboardTables() {
  // The flag is set before filling, so a repeat call returns at once and draws no new keys.
  static bool done = false;
  if (done) return;
  done = true;
  bitboard_tables.Initialize();
}
