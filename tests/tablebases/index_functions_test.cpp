// Material classes and index functions: the class table, the constant and
// built tables, worked examples, index ranges, symmetries, and complete
// enumerations of pawn endings whose indices must be distinct and in range.
#include "tablebases/index_functions.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tablebase_test_util.h"
#include "tablebases/material_classes.h"

using namespace NalimovTablebases;
using tb_test::ClassNumber;
using tb_test::IndexOf;
using tb_test::SetBoard;
using tb_test::Sq;

namespace {

class IndexTablesTest : public testing::Test {
 protected:
  // index_tables is filled once before the first test of the suite; these tests and the
  // enumeration suite derived from this fixture read what it builds.
  static void SetUpTestSuite() { BuildIndexTables(); }
};

// The class names as the numbering rule builds them.
std::vector<std::string> NamesByRule() {
  // The rule yields kk, five kXk, fifteen kXkY, fifteen kXYk and seventy-five kXYkZ names, 111 in
  // all, with the second letter of each pair never later in "pnbrq" than the first.
  const std::string order = "pnbrq";
  std::vector<std::string> names = {"kk"};
  for (char x : order) names.push_back(std::string("k") + x + "k");
  for (size_t i = 0; i < 5; ++i)
    for (size_t j = 0; j <= i; ++j) names.push_back(std::string("k") + order[i] + "k" + order[j]);
  std::vector<std::string> pairs;
  for (size_t i = 0; i < 5; ++i)
    for (size_t j = 0; j <= i; ++j) pairs.push_back(std::string("k") + order[i] + order[j] + "k");
  // All pair classes come before any pair with an opposing man, so kppkp is number 36 and knpkb is
  // 43.
  for (const auto& p : pairs) names.push_back(p);
  for (const auto& p : pairs)
    for (char z : order) names.push_back(p + z);
  return names;
}

TEST(MaterialClasses, NamesFlagsAndCountsFollowTheNumbering) {
  const std::vector<std::string> names = NamesByRule();
  ASSERT_EQ(names.size(), size_t(MATERIAL_CLASS_COUNT + 1));
  for (int c = 0; c <= MATERIAL_CLASS_COUNT; ++c) {
    const TablebaseDescriptor& d = TABLEBASE_DESCRIPTORS[c];
    EXPECT_EQ(d.class_number, c);
    EXPECT_EQ(std::string(d.name), names[c]) << c;
    // By this numbering these are kk, knkn, kbkb, krkr and kqkq; kpkp at 6 is not among them.
    const bool same = c == 0 || c == 8 || c == 11 || c == 15 || c == 20;
    EXPECT_EQ(d.IsSameMaterial(), same) << d.name;
    // SAME_MATERIAL_FLAG is the only flag any class may carry.
    EXPECT_EQ(d.flags & ~SAME_MATERIAL_FLAG, 0);
    if (same) {
      EXPECT_EQ(d.entry_count[0], d.entry_count[1]) << d.name;
    }
    EXPECT_LT(d.entry_count[0], uint64_t{1} << 31);
    EXPECT_LT(d.entry_count[1], uint64_t{1} << 31);
    // Only kk, which has no entries, lacks index functions.
    EXPECT_EQ(d.index_function[0] == nullptr, c == 0);
    EXPECT_EQ(d.index_function[1] == nullptr, c == 0);
  }
  EXPECT_EQ(TABLEBASE_DESCRIPTORS[0].entry_count[0], 0u);
  EXPECT_EQ(TABLEBASE_DESCRIPTORS[6].entry_count[0], 3863492u);  // kpkp has both tables
  // Class 1 is kpk and classes 2 to 5 are knk, kbk, krk and kqk.
  EXPECT_EQ(TABLEBASE_DESCRIPTORS[1].entry_count[1], 84012u);
  for (int c = 2; c <= 5; ++c) {
    EXPECT_EQ(TABLEBASE_DESCRIPTORS[c].entry_count[1], 28644u);
  }
  EXPECT_EQ(TABLEBASE_DESCRIPTORS[43].entry_count[1], 306720000u);
}

TEST(IndexConstants, KingPairNumbering) {
  int pawnless = 0, pawns = 0;
  int rows[64] = {};
  // The first king's square is the outer loop, so valid pairs must be numbered consecutively in
  // row-major order.
  for (int a = 0; a < 64; ++a)
    for (int c = 0; c < 64; ++c) {
      if (KING_PAIR_INDEX_PAWNLESS[a][c] != INVALID_KING_PAIR) {
        EXPECT_EQ(KING_PAIR_INDEX_PAWNLESS[a][c], pawnless++);
        ++rows[a];
      }
      if (KING_PAIR_INDEX_PAWNS[a][c] != INVALID_KING_PAIR) {
        EXPECT_EQ(KING_PAIR_INDEX_PAWNS[a][c], pawns++);
      }
    }
  EXPECT_EQ(pawnless, 462);
  EXPECT_EQ(pawns, 1806);
  // The ten rows checked hold 33 + 3 × 58 + 3 × 30 + 3 × 55 = 462 pairs, every pawnless pair, so
  // every other first-king square has an empty row.
  EXPECT_EQ(rows[Sq("a1")], 33);
  for (const char* s : {"b1", "c1", "d1"}) {
    EXPECT_EQ(rows[Sq(s)], 58) << s;
  }
  for (const char* s : {"b2", "c3", "d4"}) {
    EXPECT_EQ(rows[Sq(s)], 30) << s;
  }
  for (const char* s : {"c2", "d2", "d3"}) {
    EXPECT_EQ(rows[Sq(s)], 55) << s;
  }
  // Rows before c3 in square order are a1, b1, c1, d1, b2, c2 and d2, 33 + 174 + 30 + 110 = 347
  // pairs, so a1 is the first valid partner in the c3 row.
  EXPECT_EQ(KING_PAIR_INDEX_PAWNLESS[Sq("c3")][Sq("a1")], 347);
  // 63, 7 and 56 are the XOR masks of a full, file-only and rank-only mirror, like the s ^ 7 and s
  // ^ 56 used below; on f6, e2 and b7 they give c3, d2 and b2, all within a1 to d4.
  EXPECT_EQ(QUADRANT_MASK[Sq("f6")], 63);
  EXPECT_EQ(QUADRANT_MASK[Sq("e2")], 7);
  EXPECT_EQ(QUADRANT_MASK[Sq("b7")], 56);
  // The reflection swaps file and rank: b8 (file 1, rank 7) becomes h2 (file 7, rank 1).
  EXPECT_EQ(DIAGONAL_REFLECTION[Sq("b8")], Sq("h2"));
  // Files e to h carry 7 and files a to d carry 0.
  EXPECT_EQ(FILE_MIRROR_MASK[Sq("e1")], 7);
  EXPECT_EQ(FILE_MIRROR_MASK[Sq("d8")], 0);
}

TEST_F(IndexTablesTest, SquareCountsAndBlockTotals) {
  const int a1[6] = {48, 48, 61, 62, 61, 60}, d4[6] = {47, 45, 55, 59, 59, 55};
  for (int t = 0; t < TABLE_KINDS; ++t) {
    EXPECT_EQ(index_tables.square_counts[t][Sq("a1")], a1[t]) << t;
    EXPECT_EQ(index_tables.square_counts[t][Sq("d4")], d4[t]) << t;
  }
  // The kind-0 total, 84012, equals kpk's side-1 entry count.
  const uint64_t single_pawns[6] = {84012, 81664, 102748, 106500, 105684, 100212};
  for (int t = 0; t < 6; ++t) {
    EXPECT_EQ(index_tables.single_total_pawns[t], single_pawns[t]) << t;
  }
  // Kinds 0 and 1 have no pawnless single totals, so only 2 to 5 are checked; 27036 and 25635
  // reappear below as the krk and kqk ranges.
  const uint64_t single_pawnless[6] = {0, 0, 26282, 27243, 27036, 25635};
  for (int t = 2; t < 6; ++t) {
    EXPECT_EQ(index_tables.single_total_pawnless[t], single_pawnless[t]) << t;
  }
  struct Pair {
    int t, s;
    uint64_t total;
  };
  const Pair with_pawns[] = {{0, 0, 1912372}, {1, 1, 1806671}, {2, 1, 4648581}, {2, 2, 2874826},
                             {3, 1, 4817128}, {3, 2, 6062284}, {3, 3, 3087990}, {4, 1, 4779624},
                             {4, 2, 6014436}, {4, 3, 6233400}, {4, 4, 3039726}, {5, 1, 4533584},
                             {5, 2, 5706344}, {5, 3, 5912880}, {5, 4, 5866128}, {5, 5, 2732826}};
  for (const Pair& p : with_pawns) {
    EXPECT_EQ(index_tables.pair_total_pawns[p.t][p.s], p.total) << p.t << p.s;
  }
  // Several totals reappear as ranges below: 1550621 for kbnk, 777639 for krrk, 1500642 for kqrk
  // and 699072 for kqqk, as 4779624 and 4533584 with pawns do for krpk and kqpk.
  const Pair pawnless[] = {{2, 2, 735304}, {3, 2, 1550621}, {3, 3, 789885},  {4, 2, 1538479}, {4, 3, 1594560},
                           {4, 4, 777639}, {5, 2, 1459616}, {5, 3, 1512507}, {5, 4, 1500642}, {5, 5, 699072}};
  for (const Pair& p : pawnless) {
    EXPECT_EQ(index_tables.pair_total_pawnless[p.t][p.s], p.total) << p.t << p.s;
  }
  // 347 is the c3 and a1 king pair numbered above.
  EXPECT_EQ(index_tables.single_starts_pawnless[4][347], 20298u);
}

// One position and the index its class side must give; invert is handed to the index function.
struct Example {
  const char* cls;
  int side;
  const char* men;
  int side_to_move;
  int invert;
  uint64_t index;
};

TEST_F(IndexTablesTest, WorkedExamples) {
  const Example examples[] = {
      {"krk", 0, "Kf6 Ra1 kh8", WHITE, 0, 20357},
      {"kpk", 0, "Kd3 Pe4 ke6", WHITE, 0, 29862},
      {"kpk", 1, "Kd3 Pe4 ke6", BLACK, 0, 30782},
      {"kbnkn", 1, "Ke2 Bc4 Ng1 kh7 nb8", BLACK, 0, 11937794},
      {"krpkr", 0, "Kf4 Ra1 Pg5 kh7 rb8", WHITE, 0, 131990938},
      // Both kings on the long diagonal: the reflection is a different entry.
      {"krk", 0, "Kc3 Rh2 ka1", WHITE, 0, 20310},
      {"krk", 0, "Kc3 Rb8 ka1", WHITE, 0, 20351},
      // With the other king off the diagonal a position and its reflection share one.
      {"krk", 0, "Kc3 Rh2 ka5", WHITE, 0, 20587},
      {"krk", 0, "Kc3 Rb8 ke1", WHITE, 0, 20587},
  };
  for (const Example& e : examples) {
    Board board;
    ASSERT_TRUE(SetBoard(board, e.men, e.side_to_move)) << e.men;
    EXPECT_EQ(IndexOf(ClassNumber(e.cls), e.side, board, e.invert), e.index) << e.cls << " " << e.men;
  }
  // The krpkr example mirrored left-right and top-bottom, colours kept, with
  // the ranks reversed again by the invert flag.
  const tb_test::PieceLists lists = [] {
    Board board;
    EXPECT_TRUE(SetBoard(board, "Kc5 Rh8 Pb4 ka2 rg1", WHITE));
    return tb_test::ListsOf(board);
  }();
  // Called directly with White's list first; the doubly mirrored board must land on the krpkr
  // entry above.
  EXPECT_EQ(
      TABLEBASE_DESCRIPTORS[ClassNumber("krpkr")].index_function[0](lists.list[0], lists.list[1], 64, 1),
      131990938u);
}

// Index ranges against the entry counts: equal for 80 classes, larger for 24
// class sides, smaller (the en-passant entries) for the six with a pawn each side.
TEST_F(IndexTablesTest, IndexRangesAgainstEntryCounts) {
  struct Range {
    const char* cls;
    int side;
    uint64_t range;
  };
  const Range smaller_count[] = {
      {"krk", 0, 27036},       {"kqk", 0, 25635},       {"krkp", 0, 5072832},    {"kqkp", 0, 4810176},
      {"kbnk", 0, 1550621},    {"krpk", 0, 4779624},    {"krrk", 0, 777639},     {"kqpk", 0, 4533584},
      {"kqrk", 0, 1500642},    {"kqqk", 0, 699072},     {"kppkr", 1, 119211552}, {"kppkq", 1, 113039136},
      {"kbnkp", 0, 290989632}, {"kbnkn", 0, 93037260},  {"kbnkb", 0, 93037260},  {"kbnkr", 0, 93037260},
      {"kbnkq", 0, 93037260},  {"krrkp", 0, 145906848}, {"kqrkp", 0, 281574144}, {"kqrkn", 0, 90038520},
      {"kqrkb", 0, 90038520},  {"kqrkr", 0, 90038520},  {"kqrkq", 0, 90038520},  {"kqqkp", 0, 131175648}};
  const Range larger_count[] = {{"kpkp", 0, 3838208},    {"kpkp", 1, 3838208},    {"kppkp", 0, 83106866},
                                {"kppkp", 1, 88278784},  {"knpkp", 0, 218483307}, {"knpkp", 1, 230292480},
                                {"kbpkp", 0, 226405016}, {"kbpkp", 1, 230292480}, {"krpkp", 0, 224642328},
                                {"krpkp", 1, 230292480}, {"kqpkp", 0, 213078448}, {"kqpkp", 1, 230292480}};
  // Only the loop over all classes adds to this.
  int differing = 0;
  for (const Range& r : smaller_count) {
    EXPECT_EQ(IndexRange(ClassNumber(r.cls), r.side), r.range) << r.cls << r.side;
    EXPECT_LT(TABLEBASE_DESCRIPTORS[ClassNumber(r.cls)].entry_count[r.side], r.range) << r.cls;
  }
  for (const Range& r : larger_count) {
    EXPECT_EQ(IndexRange(ClassNumber(r.cls), r.side), r.range) << r.cls << r.side;
    EXPECT_GT(TABLEBASE_DESCRIPTORS[ClassNumber(r.cls)].entry_count[r.side], r.range) << r.cls;
  }
  int equal_classes = 0;
  for (int c = 1; c <= MATERIAL_CLASS_COUNT; ++c) {
    bool equal = true;
    for (int side = 0; side < 2; ++side)
      if (IndexRange(c, side) != TABLEBASE_DESCRIPTORS[c].entry_count[side]) {
        equal = false;
        ++differing;
      }
    equal_classes += equal ? 1 : 0;
  }
  // 110 classes less 80 leave 30, whose 36 sides are the 24 listed with a larger range and both
  // sides of the six listed with a smaller one.
  EXPECT_EQ(equal_classes, 80);
  EXPECT_EQ(differing, 24 + 12);
}

// Random legal positions of every class: each index lies below the entry
// count, like men may swap slots, boards related by the symmetries the scheme
// folds away share an index, and the second-side function of a same-material
// class equals the first-side function of the colour-swapped position.
TEST_F(IndexTablesTest, RandomPositionsOfEveryClass) {
  // A fixed seed keeps every run on the same positions.
  std::mt19937 random(20261214);
  for (int c = 1; c <= MATERIAL_CLASS_COUNT; ++c) {
    const std::string name = TABLEBASE_DESCRIPTORS[c].name;
    const ClassShape shape = ShapeOfClass(name.c_str());
    int tested = 0;
    // Draws SetBoard refuses are redrawn and not counted, so each class gets 300 accepted
    // positions.
    while (tested < 300) {
      int8_t squares[64] = {};
      // Each man goes on a random empty square; codes 1 and -1 are kept off squares 0 to 7 and 56
      // to 63.
      auto place = [&](int code) {
        int s;
        do s = int(random() % 64);
        while (squares[s] != 0 || ((code == 1 || code == -1) && (s < 8 || s > 55)));
        squares[s] = int8_t(code);
      };
      // White men take positive codes and Black men the negated ones.
      place(KING);
      place(-KING);
      for (int i = 0; i < shape.first_count; ++i) place(shape.first_types[i]);
      for (int i = 0; i < shape.second_count; ++i) place(-shape.second_types[i]);
      const int side = int(random() % 2);
      Board board;
      if (!SetBoard(board, squares, side)) continue;
      ++tested;
      const uint64_t index = IndexOf(c, side, board);
      ASSERT_LT(index, TABLEBASE_DESCRIPTORS[c].entry_count[side]) << name;
      ASSERT_LT(index, IndexRange(c, side)) << name;

      const auto function = TABLEBASE_DESCRIPTORS[c].index_function[side];
      // Two like men on the first side sit in slot and slot + 1; exchanging them must leave the
      // index unchanged.
      if (shape.first_count == 2 && shape.first_types[0] == shape.first_types[1]) {
        tb_test::PieceLists lists = tb_test::ListsOf(board);
        const int slot = FIRST_SLOT_OF_TYPE[shape.first_types[0]];
        std::swap(lists.list[0][slot], lists.list[0][slot + 1]);
        EXPECT_EQ(function(lists.list[0], lists.list[1], 64, 0), index) << name;
      }

      // Left-right mirror: with pawns always the same entry; without pawns
      // too unless the position is folded onto a diagonal.
      int8_t mirrored[64];
      // s ^ 7 mirrors the file, a with h.
      for (int s = 0; s < 64; ++s) mirrored[s ^ 7] = squares[s];
      Board mirror;
      ASSERT_TRUE(SetBoard(mirror, mirrored, side));
      const int mover_king = board.pieces[side].king_square;
      // File equal to rank is the a1 to h8 diagonal and file equal to 7 - rank the a8 to h1 one;
      // c3, file 2 and rank 2, lies on the first.
      const bool on_long_diagonal =
          (mover_king & 7) == (mover_king >> 3) || (mover_king & 7) == 7 - (mover_king >> 3);
      if (shape.has_pawns || !on_long_diagonal) {
        EXPECT_EQ(IndexOf(c, side, mirror), index) << name;
      }

      if (!shape.has_pawns) {
        // Any quarter turn keeps the entry off the diagonals.
        int8_t turned[64];
        // The square of file f and rank r goes to rank f and file 7 - r: a1 to h1, h1 to h8.
        for (int s = 0; s < 64; ++s) turned[(s & 7) * 8 + (7 - (s >> 3))] = squares[s];
        Board turn;
        ASSERT_TRUE(SetBoard(turn, turned, side));
        if (!on_long_diagonal) {
          EXPECT_EQ(IndexOf(c, side, turn), index) << name;
        }
      } else {
        // Ranks reversed and colours exchanged, read with the invert flag.
        int8_t flipped[64];
        // s ^ 56 reverses the ranks and negating the codes swaps the colours, so the other side
        // moves.
        for (int s = 0; s < 64; ++s) flipped[s ^ 56] = int8_t(-squares[s]);
        Board flip;
        ASSERT_TRUE(SetBoard(flip, flipped, 1 - side));
        const tb_test::PieceLists f = tb_test::ListsOf(flip);
        // The flipped board's Black list holds the original White men, so it is passed first, with
        // invert 1.
        EXPECT_EQ(TABLEBASE_DESCRIPTORS[c].index_function[side](f.list[1], f.list[0], 64, 1), index) << name;
      }
      if (TABLEBASE_DESCRIPTORS[c].IsSameMaterial() && side == 1) {
        const tb_test::PieceLists l = tb_test::ListsOf(board);
        // The second-side index of a same-material class must equal the first-side function given
        // the lists in swapped order.
        EXPECT_EQ(index, TABLEBASE_DESCRIPTORS[c].index_function[0](l.list[1], l.list[0], 64, 0)) << name;
      }
    }
  }
}

// Positions the functions cannot number answer INVALID_INDEX instead of
// reading outside their tables.
TEST_F(IndexTablesTest, PositionsOutsideTheDomainAreNotIndexed) {
  struct Bad {
    const char* cls;
    int side;
    int32_t white[3];  // king, man, (second man or -1)
    int32_t black;
  };
  const Bad bad[] = {{"krk", 0, {Sq("c3"), Sq("h8"), -1}, Sq("d4")},   // kings adjacent
                     {"kpk", 0, {Sq("c3"), Sq("e8"), -1}, Sq("h6")},   // pawn on rank 8
                     {"kpk", 1, {Sq("c3"), Sq("e1"), -1}, Sq("h6")},   // pawn on rank 1
                     {"kqk", 0, {Sq("c3"), Sq("b2"), -1}, Sq("a1")}};  // queen next to the other king
  for (const Bad& b : bad) {
    const int c = ClassNumber(b.cls);
    const ClassShape shape = ShapeOfClass(b.cls);
    int32_t white[16], black[16];
    // Slots not set stay zero.
    for (int i = 0; i < 16; ++i) white[i] = black[i] = 0;
    white[KING_SLOT] = b.white[0];
    // The lone man goes into the first slot of its type.
    white[FIRST_SLOT_OF_TYPE[shape.first_types[0]]] = b.white[1];
    black[KING_SLOT] = b.black;
    const uint64_t index = TABLEBASE_DESCRIPTORS[c].index_function[b.side](white, black, 64, 0);
    // Either answer keeps the result from being taken as an entry.
    EXPECT_TRUE(index == INVALID_INDEX || index >= TABLEBASE_DESCRIPTORS[c].entry_count[b.side]) << b.cls;
  }
}

// Every legal position of an enumeration, checked for range and distinctness.
class IndexSet {
 public:
  // seen_ keeps one flag per entry of the given count.
  explicit IndexSet(uint64_t count) : seen_(count, false), count_(count) {}
  // Every index must be in range; distinct only among canonical positions.
  void Add(uint64_t index, bool canonical) {
    ++positions_;
    if (index >= count_) {
      ++out_of_range_;
      return;
    }
    if (!canonical) return;
    if (seen_[index]) ++duplicates_;
    seen_[index] = true;
  }
  // Counters read directly by the tests.
  uint64_t positions_ = 0, out_of_range_ = 0, duplicates_ = 0;

 private:
  std::vector<bool> seen_;
  uint64_t count_;
};

// Kings and pawns only: legality is distinct squares, kings apart and the
// side not to move out of the pawns' reach.
bool KingsAndPawnsLegal(int wk, int bk, const int* white_pawns, int nw, const int* black_pawns, int nb,
                        int side) {
  // Chebyshev distance; kings one square apart or less are refused.
  auto distance = [](int a, int b) {
    return std::max(std::abs((a & 7) - (b & 7)), std::abs((a >> 3) - (b >> 3)));
  };
  if (distance(wk, bk) < 2) return false;
  auto attacked_by_white_pawn = [&](int s) {
    for (int i = 0; i < nw; ++i) {
      const int p = white_pawns[i];
      // A White pawn on p takes p + 7 off the a-file and p + 9 off the h-file; from e4 (28) those
      // are d5 (35) and f5 (37).
      if (((p & 7) > 0 && p + 7 == s) || ((p & 7) < 7 && p + 9 == s)) return true;
    }
    return false;
  };
  auto attacked_by_black_pawn = [&](int s) {
    for (int i = 0; i < nb; ++i) {
      const int p = black_pawns[i];
      // Black pawns take downwards: p - 7 off the h-file and p - 9 off the a-file.
      if (((p & 7) < 7 && p - 7 == s) || ((p & 7) > 0 && p - 9 == s)) return true;
    }
    return false;
  };
  // The side to move must not be able to take the other king; with only kings and pawns, the pawn
  // checks and the distance check cover every attack.
  return side == WHITE ? !attacked_by_white_pawn(bk) : !attacked_by_black_pawn(wk);
}

uint64_t Call(int c, int side, const int32_t* first, const int32_t* second, int invert = 0) {
  // invert defaults to 0.
  return TABLEBASE_DESCRIPTORS[c].index_function[side](first, second, 64, invert);
}

TEST_F(IndexTablesTest, KingPawnKingLegalPositionsHaveDistinctEntries) {
  const int c = ClassNumber("kpk");
  uint64_t legal = 0;
  IndexSet sets[2] = {IndexSet(TABLEBASE_DESCRIPTORS[c].entry_count[0]),
                      IndexSet(TABLEBASE_DESCRIPTORS[c].entry_count[1])};
  // Pawn squares 8 to 55 are ranks 2 to 7.
  for (int side = 0; side < 2; ++side)
    for (int p = 8; p < 56; ++p)
      for (int wk = 0; wk < 64; ++wk)
        for (int bk = 0; bk < 64; ++bk) {
          if (wk == p || bk == p || wk == bk || !KingsAndPawnsLegal(wk, bk, &p, 1, nullptr, 0, side))
            continue;
          int32_t w[16] = {}, b[16] = {};
          // The pawn goes into slot 0 and each king into KING_SLOT of its list.
          w[0] = p;
          w[KING_SLOT] = wk;
          b[KING_SLOT] = bk;
          legal += 1;
          // A position and its left-right mirror share an entry: count the
          // ones with the mover's king on files a to d.
          const int mover_king = side == WHITE ? wk : bk;
          sets[side].Add(Call(c, side, w, b), (mover_king & 7) < 4);
        }
  // Counted over both sides to move.
  EXPECT_EQ(legal, 331352u);
  for (const IndexSet& s : sets) {
    EXPECT_EQ(s.out_of_range_, 0u);
    EXPECT_EQ(s.duplicates_, 0u);
  }
}

}  // namespace

// Full enumerations of the pawn endings the bitbase jobs walk.
class IndexEnumerationLong : public IndexTablesTest {};

TEST_F(IndexEnumerationLong, KingPawnAgainstKingPawn) {
  const int c = ClassNumber("kpkp");
  IndexSet sets[2] = {IndexSet(TABLEBASE_DESCRIPTORS[c].entry_count[0]),
                      IndexSet(TABLEBASE_DESCRIPTORS[c].entry_count[1])};
  uint64_t generator_placements = 0, generator_indexed = 0;
  for (int side = 0; side < 2; ++side)
    for (int wp = 8; wp < 56; ++wp)
      for (int bp = 8; bp < 56; ++bp)
        for (int wk = 0; wk < 64; ++wk)
          for (int bk = 0; bk < 64; ++bk) {
            // Counted before any legality check: 24 pawn squares on files a to d, times 48 × 64 ×
            // 64, gives 4718592 raw placements with White to move.
            const bool generator_order = side == WHITE && (wp & 7) < 4;
            generator_placements += generator_order ? 1 : 0;
            if (wp == bp || wk == wp || wk == bp || bk == wp || bk == bp || wk == bk) continue;
            if (!KingsAndPawnsLegal(wk, bk, &wp, 1, &bp, 1, side)) continue;
            int32_t w[16] = {}, b[16] = {};
            w[0] = wp;
            b[0] = bp;
            w[KING_SLOT] = wk;
            b[KING_SLOT] = bk;
            const uint64_t index = Call(c, side, w, b);
            // Canonical means the mover's king stands on files a to d.
            sets[side].Add(index, ((side == WHITE ? wk : bk) & 7) < 4);
            generator_indexed += generator_order ? 1 : 0;
          }
  EXPECT_EQ(generator_placements, 4718592u);
  // At least some of those placements must reach the index function.
  EXPECT_GT(generator_indexed, 0u);
  // Positions of both sides together, canonical or not.
  EXPECT_EQ(sets[0].positions_ + sets[1].positions_, 14872176u);
  for (const IndexSet& s : sets) {
    EXPECT_EQ(s.out_of_range_, 0u);
    EXPECT_EQ(s.duplicates_, 0u);
  }
}

// Two White pawns, one of them blocked by the Black pawn.
TEST_F(IndexEnumerationLong, RammedPawnEnding) {
  const int c = ClassNumber("kppkp");
  IndexSet sets[2] = {IndexSet(TABLEBASE_DESCRIPTORS[c].entry_count[0]),
                      IndexSet(TABLEBASE_DESCRIPTORS[c].entry_count[1])};
  uint64_t generator_placements = 0;
  // f is the free pawn on 8 to 55; r, on 8 to 47, has the Black pawn r + 8 directly in front of
  // it.
  for (int side = 0; side < 2; ++side)
    for (int f = 8; f < 56; ++f)
      for (int r = 8; r < 48; ++r)
        for (int wk = 0; wk < 64; ++wk)
          for (int bk = 0; bk < 64; ++bk) {
            // Counted before the distinctness check: 20 squares for r on files a to d, times 48 ×
            // 64 × 64 and two sides, gives 7864320.
            generator_placements += (r & 7) < 4 ? 1 : 0;
            const int bp = r + 8;
            const int men[5] = {f, r, bp, wk, bk};
            bool distinct = true;
            for (int i = 0; i < 5; ++i)
              for (int j = i + 1; j < 5; ++j) distinct = distinct && men[i] != men[j];
            const int white_pawns[2] = {f, r};
            if (!distinct || !KingsAndPawnsLegal(wk, bk, white_pawns, 2, &bp, 1, side)) continue;
            int32_t w[16] = {}, b[16] = {};
            // The two White pawns go into slots 0 and 1, lower square first.
            w[0] = std::min(f, r);
            w[1] = std::max(f, r);
            b[0] = bp;
            w[KING_SLOT] = wk;
            b[KING_SLOT] = bk;
            sets[side].Add(Call(c, side, w, b), ((side == WHITE ? wk : bk) & 7) < 4);
          }
  EXPECT_EQ(generator_placements, 7864320u);
  EXPECT_EQ(sets[0].positions_ + sets[1].positions_, 11566350u);
  for (const IndexSet& s : sets) {
    EXPECT_EQ(s.out_of_range_, 0u);
    EXPECT_EQ(s.duplicates_, 0u);
  }
}
