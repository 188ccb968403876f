// The set helpers the terms count and read files with, against square-by-
// square references over many sets.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "eval/terms_internal.h"

using namespace eval_terms;

namespace {

// Sets of every density: a fixed generator's words, thinned by ANDing.
std::vector<Bitboard> SampleSets() {
  // Five fixed sets cover the edges (empty, full, one file, one rank, one square); the loop adds
  // 900 more, 905 in all.
  std::vector<Bitboard> sets = {0, ~Bitboard{0}, FILE_A_MASK, RANK_MASK_1, SquareBit(63)};
  // A fixed seed and shift-and-XOR steps give the same sequence on every run, so a failing set
  // printed by the expectations can be reproduced.
  uint64_t x = 0x9E3779B97F4A7C15ull;
  const auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return x;
  };
  for (int i = 0; i < 300; ++i) {
    // Each extra AND with an independent word halves the expected density: about 32, 16 and 4
    // squares for the three sets of one round.
    const Bitboard dense = next();
    sets.push_back(dense);
    sets.push_back(dense & next());
    sets.push_back(dense & next() & next() & next());
  }
  return sets;
}

// Reference count that tests all 64 squares one at a time, independent of any counting trick in
// the helpers.
int SquaresIn(Bitboard set) {
  int n = 0;
  for (int s = 0; s < 64; ++s) n += Has(set, s);
  return n;
}

TEST(TermsSets, CountsMatchASquareBySquareCount) {
  for (const Bitboard set : SampleSets()) {
    const int size = SquaresIn(set);
    EXPECT_EQ(HasSeveral(set), size > 1) << set;
    // SizeUpTo stops at the limit: a set of 5 squares gives 3 for limit 3 and 5 for limit 12, and
    // limit 64 never caps.
    for (const int limit : {1, 2, 3, 4, 12, 64})
      EXPECT_EQ(SizeUpTo(set, limit), std::min(size, limit)) << set;
    // The byte table is checked only on the low eight bits, the part it is indexed by.
    EXPECT_EQ(SET_SIZE_OF_BYTE[set & 0xFF], SquaresIn(set & 0xFF)) << set;
  }
}

TEST(TermsSets, FileAndRankSetsMatchTheSquaresTheyName) {
  for (const Bitboard set : SampleSets()) {
    unsigned occupied = 0;
    Bitboard occupied_files = 0;
    for (int file = 0; file < 8; ++file)
      if (set & FileMask(file)) {
        occupied |= 1u << file;
        occupied_files |= FileMask(file);
      }
    EXPECT_EQ(FilesOccupied(set), occupied) << set;
    EXPECT_EQ(SquaresOfFiles(occupied), occupied_files) << set;

    for (int side = 0; side < 2; ++side)
      for (int relative_rank = 0; relative_rank < 8; ++relative_rank) {
        unsigned files = 0;
        for (int file = 0; file < 8; ++file)
          if (Has(set, SquareAt(side, file, relative_rank))) files |= 1u << file;
        EXPECT_EQ(FilesOnRank(side, set, relative_rank), files) << set;
      }

    for (int file = 0; file < 8; ++file) {
      unsigned ranks = 0;
      for (int rank = 0; rank < 8; ++rank)
        if (Has(set, rank * 8 + file)) ranks |= 1u << rank;
      EXPECT_EQ(RanksOnFile(set, file), ranks) << set;
    }
  }
}

}  // namespace
