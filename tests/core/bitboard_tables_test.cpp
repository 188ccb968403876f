/*
 * Checks the precomputed bitboard tables and position keys. The rotated occupancy indexes are
 * matched against a fixed list, and every slider table against a ray walk done square by square.
 * The combined look-ups are matched against the unions of the rotated ones, and the geometry, pawn
 * and key tables against hand-checked values. BoardWithOccupancy fills the plain occupancy and the
 * three rotated ones from a single bitboard, so the attack functions read a board laid out the way
 * the board keeps it. Random occupancies come from an xorshift sequence with a fixed seed, so
 * every run tests the same boards.
 */
#include "core/bitboard_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/attacks.h"
#include "core/board.h"
#include "core/position_keys.h"
#include "util/random.h"

namespace {

// Short alias for the global tables, read after the test main has filled them.
const BitboardTables& T = bitboard_tables;

constexpr int Sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

Bitboard Set(std::initializer_list<const char*> names) {
  Bitboard b = 0;
  for (const char* n : names) b |= SquareBit(Sq(n));
  return b;
}

// Reference slider attacks: walk each ray until the first occupied square.
Bitboard WalkRays(int s, Bitboard occupied, std::initializer_list<int> directions) {
  // Entry d-1 is the file and rank step of direction d: 1 west, 2 east, 3 north, 4 south, 5
  // north-west, 6 north-east, 7 south-west, 8 south-east, the same order as the OPPOSITE table
  // below.
  static const int df[8] = {-1, 1, 0, 0, -1, 1, -1, 1};
  static const int dr[8] = {0, 0, 1, -1, 1, 1, -1, -1};
  Bitboard result = 0;
  for (int d : directions) {
    // The walk starts one step away, so the square itself is never set.
    int f = (s & 7) + df[d - 1], r = (s >> 3) + dr[d - 1];
    while (f >= 0 && f < 8 && r >= 0 && r < 8) {
      result |= SquareBit(r * 8 + f);
      // The blocker is added before the walk stops, so an occupied square counts as attacked
      // whatever stands on it.
      if (occupied & SquareBit(r * 8 + f)) break;
      f += df[d - 1];
      r += dr[d - 1];
    }
  }
  return result;
}

// A board holding only an occupancy, with the rotated copies the board keeps.
Board BoardWithOccupancy(Bitboard occ) {
  Board board;
  board.occupied = occ;
  for (int s = 0; s < 64; ++s)
    if (occ & SquareBit(s)) {
      board.occupied_files |= SquareBit(ROTATED_FILE_INDEX[s]);
      board.occupied_a1h8 |= SquareBit(ROTATED_A1H8_INDEX[s]);
      board.occupied_h1a8 |= SquareBit(ROTATED_H1A8_INDEX[s]);
    }
  return board;
}

TEST(RotatedIndex, MatchesDocumentedNumbering) {
  struct {
    const char* square;
    int file_bit, a1h8_bit, h1a8_bit;
  } cases[] = {
      {"h1", 0, 0, 35},  {"g1", 8, 1, 27},  {"h2", 1, 2, 42},   {"f1", 16, 3, 20},  {"a1", 56, 28, 0},
      {"b2", 49, 29, 4}, {"h8", 7, 35, 63}, {"a2", 57, 36, 1},  {"a8", 63, 63, 28}, {"b1", 48, 21, 2},
      {"a3", 58, 43, 3}, {"c1", 40, 15, 5}, {"b7", 54, 59, 29}, {"b8", 55, 62, 36},
  };
  for (const auto& c : cases) {
    const int s = Sq(c.square);
    EXPECT_EQ(ROTATED_FILE_INDEX[s], c.file_bit) << c.square;
    EXPECT_EQ(ROTATED_A1H8_INDEX[s], c.a1h8_bit) << c.square;
    EXPECT_EQ(ROTATED_H1A8_INDEX[s], c.h1a8_bit) << c.square;
  }
  // Each index table must hold 64 distinct bits, or two squares would share a rotated bit and
  // corrupt each other's look-ups.
  for (const auto* table : {&ROTATED_FILE_INDEX, &ROTATED_A1H8_INDEX, &ROTATED_H1A8_INDEX}) {
    std::set<int> bits(table->begin(), table->end());
    EXPECT_EQ(bits.size(), 64u);
  }
}

// Every slider table, under random occupancies placed through the rotated
// indexes exactly as the board keeps them, equals a plain ray walk.
TEST(BitboardTables, SliderAttacksMatchRayWalk) {
  uint64_t seed = 0x9e3779b97f4a7c15ULL;
  for (int round = 0; round < 3000; ++round) {
    // One xorshift step with shifts 13, 7 and 17; every third round the value is ANDed with a
    // shift of itself, giving sparser boards.
    seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
    Bitboard occ = seed & (round % 3 == 0 ? seed >> 11 : ~Bitboard{0});
    const Board board = BoardWithOccupancy(occ);
    for (int s = 0; s < 64; ++s) {
      // ASSERT stops at the first mismatch, so a broken table reports one square instead of
      // thousands.
      ASSERT_EQ(RankAttacks(s, board), WalkRays(s, occ, {1, 2})) << s;
      ASSERT_EQ(FileAttacks(s, board), WalkRays(s, occ, {3, 4})) << s;
      ASSERT_EQ(A1H8Attacks(s, board), WalkRays(s, occ, {6, 7})) << s;
      ASSERT_EQ(H1A8Attacks(s, board), WalkRays(s, occ, {5, 8})) << s;
    }
  }
}

// The combined slider look-ups (one PEXT look-up each where the target has
// BMI2) equal the union of the rotated line look-ups, on every square, for
// empty, full and random occupancies of several densities.
TEST(BitboardTables, CombinedSliderAttacksMatchRotatedLines) {
  struct Lookup {
    const char* name;
    Bitboard (*combined)(int, const Board&);
    Bitboard (*rotated)(int, const Board&);
  };
  static const Lookup lookups[] = {
      {"straight", StraightAttacks,
       [](int s, const Board& b) { return RankAttacks(s, b) | FileAttacks(s, b); }},
      {"diagonal", DiagonalAttacks,
       [](int s, const Board& b) { return A1H8Attacks(s, b) | H1A8Attacks(s, b); }},
      {"line", LineAttacks,
       [](int s, const Board& b) {
         return RankAttacks(s, b) | FileAttacks(s, b) | A1H8Attacks(s, b) | H1A8Attacks(s, b);
       }},
  };
  std::vector<Bitboard> occupancies = {0, ~Bitboard{0}, 0x8100000000000081ULL, 0x00003c3c3c3c0000ULL};
  uint64_t seed = 0x2545f4914f6cdd1dULL;
  auto next = [&seed] { return seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17; };
  for (int round = 0; round < 500; ++round) {
    // Sparse, medium and dense boards: AND or OR of random words.
    const Bitboard a = next(), b = next(), c = next();
    // Each bit is set with chance 1/8 in the three-word AND, 1/4 in the two-word AND and 3/4 in
    // the OR.
    occupancies.push_back(a & b & c);
    occupancies.push_back(a & b);
    occupancies.push_back(a | b);
  }
  // Four fixed boards plus 500 × 3 random ones make 1504 boards, each checked on 64 squares for 3
  // look-ups.
  for (const Bitboard occ : occupancies) {
    const Board board = BoardWithOccupancy(occ);
    for (const Lookup& lookup : lookups)
      for (int s = 0; s < 64; ++s)
        ASSERT_EQ(lookup.combined(s, board), lookup.rotated(s, board))
            << lookup.name << " square " << s << " occupancy " << std::hex << occ;
  }
}

TEST(BitboardTables, LineAttackExamples) {
  // Only a1 and h1 occupied; e1's own bit makes no difference.
  const Bitboard expected = Set({"a1", "b1", "c1", "d1", "f1", "g1", "h1"});
  EXPECT_EQ(T.rank_attacks[Sq("e1")][0x81], expected);
  EXPECT_EQ(T.rank_attacks[Sq("e1")][0x81 | 0x10], expected);
  // h1 is alone on its a1-h8 diagonal and a1 alone on its h1-a8 diagonal, so no occupancy gives
  // either an attack.
  for (int o = 0; o < 256; ++o) {
    EXPECT_EQ(T.a1h8_attacks[Sq("h1")][o], 0u);
    EXPECT_EQ(T.h1a8_attacks[Sq("a1")][o], 0u);
  }
}

TEST(BitboardTables, Geometry) {
  // Both endpoints are excluded; squares not on a shared line, like a1 and b3, and adjacent
  // squares like a1 and a2 give 0.
  EXPECT_EQ(T.between[Sq("a1")][Sq("h8")], Set({"b2", "c3", "d4", "e5", "f6", "g7"}));
  EXPECT_EQ(T.between[Sq("a1")][Sq("b3")], 0u);
  EXPECT_EQ(T.between[Sq("a1")][Sq("a2")], 0u);
  EXPECT_EQ(T.between[Sq("h1")][Sq("a8")], T.between[Sq("a8")][Sq("h1")]);
  EXPECT_EQ(T.direction[Sq("e4")][Sq("e4")], 0);
  EXPECT_EQ(T.direction[Sq("e4")][Sq("h7")], DIR_NORTH_EAST);
  EXPECT_EQ(T.direction[Sq("e4")][Sq("b1")], DIR_SOUTH_WEST);
  // f6 is a knight's move from e4, on no shared line, so no direction.
  EXPECT_EQ(T.direction[Sq("e4")][Sq("f6")], 0);
  EXPECT_EQ(T.direction[Sq("e4")][Sq("a8")], DIR_NORTH_WEST);
  EXPECT_EQ(T.direction[Sq("e4")][Sq("h1")], DIR_SOUTH_EAST);
  EXPECT_EQ(T.direction[Sq("e4")][Sq("a4")], DIR_WEST);
  EXPECT_EQ(T.direction[Sq("e4")][Sq("e1")], DIR_SOUTH);
  EXPECT_EQ(T.king_distance[Sq("a1")][Sq("h8")], 7);
  EXPECT_EQ(T.manhattan_distance[Sq("a1")][Sq("h8")], 14);
  EXPECT_EQ(T.rays[DIR_NORTH - 1][Sq("e6")], Set({"e7", "e8"}));
  EXPECT_EQ(T.rays[DIR_EAST - 1][Sq("h3")], 0u);
  EXPECT_EQ(T.knight_attacks[Sq("a1")], Set({"b3", "c2"}));
  EXPECT_EQ(PopCount(T.king_attacks[Sq("e4")]), 8);
  EXPECT_EQ(T.queen_lines[Sq("a1")], T.rook_lines[Sq("a1")] | T.diagonal_lines[Sq("a1")]);
  EXPECT_TRUE(T.diagonal_lines[Sq("d4")] & SquareBit(Sq("d4")));
}

// The squares strictly between two aligned squares are where the ray from
// each toward the other overlap.
TEST(BitboardTables, BetweenIsWhereOppositeRaysMeet) {
  // West and east, north and south, north-west and south-east, north-east and south-west.
  constexpr int OPPOSITE[9] = {DIR_NONE,       DIR_EAST,       DIR_WEST,       DIR_SOUTH,     DIR_NORTH,
                               DIR_SOUTH_EAST, DIR_SOUTH_WEST, DIR_NORTH_EAST, DIR_NORTH_WEST};
  for (int a = 0; a < 64; ++a)
    for (int b = 0; b < 64; ++b) {
      // The direction is DIR_NONE for unaligned squares and for a square with itself.
      const int d = T.direction[a][b];
      // For a1 and h8: the north-east ray from a1 runs b2 to h8, the south-west ray from h8 runs
      // g7 to a1, and they overlap on b2 to g7.
      const Bitboard expected = d == DIR_NONE ? 0 : T.rays[d - 1][a] & T.rays[OPPOSITE[d] - 1][b];
      ASSERT_EQ(T.between[a][b], expected) << a << " " << b;
    }
}

TEST(BitboardTables, PawnTables) {
  EXPECT_EQ(T.pawn_attacks[WHITE][Sq("a2")], Set({"b3"}));
  EXPECT_EQ(T.pawn_attacks[WHITE][Sq("e8")], 0u);
  EXPECT_EQ(T.pawn_attacks[BLACK][Sq("e1")], 0u);
  // A white pawn on the first rank still gets its two capture squares in the table.
  EXPECT_EQ(T.pawn_attacks[WHITE][Sq("e1")], Set({"d2", "f2"}));
  EXPECT_EQ(T.passed_pawn_mask[WHITE][Sq("a6")], Set({"a7", "b7", "a8", "b8"}));
  EXPECT_EQ(T.passed_pawn_mask[WHITE][Sq("c8")], 0u);
  // d3 and f3 attack e4 at once and d2 and f2 after one push. For black, d7 and f7 also count
  // through the double step to rank 5, which white could only make from rank 1.
  EXPECT_EQ(T.pawn_attack_sources[WHITE][Sq("e4")], Set({"d2", "f2", "d3", "f3"}));
  EXPECT_EQ(T.pawn_attack_sources[BLACK][Sq("e4")], Set({"d5", "f5", "d6", "f6", "d7", "f7"}));
  EXPECT_EQ(T.pawn_attack_sources[WHITE][Sq("e2")], 0u);

  // Shifting the full board left by 16 clears ranks 1 and 2.
  Bitboard ranks3to8 = ~Bitboard{0} << 16;
  EXPECT_EQ(T.pawn_square[WHITE][WHITE][Sq("e2")], ranks3to8);
  EXPECT_EQ(T.pawn_square[WHITE][WHITE][Sq("e7")], Set({"d7", "e7", "f7", "d8", "e8", "f8"}));
  EXPECT_EQ(T.pawn_square[WHITE][WHITE][Sq("e1")], 0u);
  // With black to move the extra tempo brings the d8 king into the h5 pawn's square, so the pawn
  // is no longer unstoppable.
  EXPECT_TRUE(T.unstoppable_pawns[WHITE][Sq("d8")][WHITE] & SquareBit(Sq("h5")));
  EXPECT_FALSE(T.unstoppable_pawns[WHITE][Sq("d8")][BLACK] & SquareBit(Sq("h5")));
  EXPECT_EQ(T.unstoppable_pawns[WHITE][Sq("d8")][WHITE] & 0xff000000000000ffULL, 0u);
}

TEST(PositionKeys, PieceSquareKeysAreDistinctAndFixed) {
  std::set<uint64_t> keys;
  for (int s = 0; s < 64; ++s)
    for (int c = 0; c < 13; ++c) keys.insert(T.piece_square_keys[s][c]);
  EXPECT_EQ(keys.size(), 832u);
  // The keys are the first values of the fixed-seed sequence, so every run
  // has the same ones.
  LaggedFibonacciGenerator fresh;
  uint64_t first = 0;
  // Four 16-bit draws are packed low word first into the first 64-bit key.
  for (int i = 0; i < 4; ++i) first |= uint64_t(fresh.Next() & 0xffff) << (16 * i);
  EXPECT_EQ(T.piece_square_keys[0][0], first);
  EXPECT_NE(T.en_passant_keys[0], T.en_passant_keys[8]);
  // A third-rank target maps to its file, 4 for e, and a sixth-rank target to file plus 8, giving
  // 12.
  EXPECT_EQ(EnPassantKey(Sq("e3")), T.en_passant_keys[4]);
  EXPECT_EQ(EnPassantKey(Sq("e6")), T.en_passant_keys[12]);
}

}  // namespace
