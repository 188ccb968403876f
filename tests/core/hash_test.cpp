#include "core/hash.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/board.h"
#include "core/core_test_util.h"
#include "core/move_generator.h"

namespace {

constexpr uint64_t MIB = 1024 * 1024;

// ---------------------------------------------------------------------------
// Sizes

struct SizeCase {
  const char* table;
  uint64_t request;
  uint64_t slots;
};

ABSTRACT_HASH_TABLE* MakeTable(const std::string& name) {
  if (name == "transposition") return new TRANSPOSITION_TABLE;
  if (name == "pawn") return new PAWN_HASH_TABLE;
  return new EVALUATION_HASH_TABLE;
}

TEST(HashTableSize, ResizeTakesLargestPowerOfTwoThatFits) {
  const SizeCase cases[] = {
      {"transposition", 32 * MIB, 1048576},  // 524,288 buckets of two entries
      {"transposition", 0, 512},
      {"transposition", 12287, 512},
      {"transposition", 48 * 1024, 2048},
      {"transposition", 48 * 1024 - 1, 1024},
      {"pawn", 4 * MIB, 32768},
      {"pawn", 0, 64},
      {"pawn", 7167, 64},
      {"evaluation", 4 * MIB, 262144},
      {"evaluation", 0, 32},
      {"evaluation", 16384 * 16, 16384},
      {"evaluation", 16384 * 16 - 1, 8192},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.request));
    ABSTRACT_HASH_TABLE* table = MakeTable(c.table);
    ASSERT_TRUE(table->Resize(c.request));
    EXPECT_EQ(table->NumberOfSlots(), c.slots);
    EXPECT_EQ(table->NumberOfFreeSlots(), c.slots);
    EXPECT_EQ(table->SizeInBytes(), c.slots * table->EntrySize());
    delete table;
  }
}

TEST(HashTableSize, StartAtMinimumWithFixedEntrySizes) {
  TRANSPOSITION_TABLE tt;
  PAWN_HASH_TABLE pawn;
  EVALUATION_HASH_TABLE eval;
  EXPECT_EQ(tt.NumberOfSlots(), 512u);
  EXPECT_EQ(tt.SizeInBytes(), 12288u);
  EXPECT_EQ(tt.age(), 1);
  EXPECT_EQ(pawn.NumberOfSlots(), 64u);
  EXPECT_EQ(pawn.SizeInBytes(), 7168u);
  EXPECT_EQ(eval.NumberOfSlots(), 32u);
  EXPECT_EQ(eval.SizeInBytes(), 512u);
  EXPECT_EQ(tt.EntrySize(), 24u);
  EXPECT_EQ(pawn.EntrySize(), 112u);
  EXPECT_EQ(eval.EntrySize(), 16u);
}

#if !defined(__SANITIZE_ADDRESS__)
// (The address sanitizer aborts on impossible allocation sizes instead of
// failing them, so this one runs in the plain builds only.)
TEST(HashTableSize, FailedResizeKeepsEntriesAndAge) {
  TRANSPOSITION_TABLE tt;
  tt.NewSearch();
  tt.NewSearch();
  tt.Store(TRANSPOSITION_ENTRY(0x1234, 77, 1, 0, false, false));
  EXPECT_FALSE(tt.Resize(UINT64_MAX));
  EXPECT_EQ(tt.age(), 3);
  EXPECT_EQ(tt.NumberOfSlots(), 512u);
  int move = 0, depth = 0;
  EXPECT_TRUE(tt.ProbeMove(0x1234, move, depth));
  EXPECT_EQ(move, 77);

  EVALUATION_HASH_TABLE eval;
  eval.Store({99, 5});
  EXPECT_FALSE(eval.Resize(UINT64_MAX));
  EXPECT_EQ(eval.Probe(99, 5), 2);
}

// The address space the process has mapped now.
uint64_t MappedBytes() {
  std::ifstream statm("/proc/self/statm");
  uint64_t pages = 0;
  statm >> pages;
  return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

// The slots each table gets when the tables are resized in turn (name and
// request) in a child process whose address space may grow by `room` bytes
// only; 0 for a table when the child fails.
std::vector<uint64_t> SlotsUnderAddressSpaceLimit(const std::vector<std::pair<std::string, uint64_t>>& tables,
                                                  uint64_t room) {
  std::vector<uint64_t> slots(tables.size(), 0);
  int result[2];
  if (pipe(result) != 0) return slots;
  const pid_t child = fork();
  if (child == 0) {
    close(result[0]);
    std::vector<ABSTRACT_HASH_TABLE*> built;
    for (const auto& table : tables) built.push_back(MakeTable(table.first));
    malloc_trim(0);  // heap memory the test process has freed would serve a table unlimited
    const rlimit limit{MappedBytes() + room, RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(1);
    for (std::size_t i = 0; i < tables.size(); ++i) {
      built[i]->Resize(tables[i].second);
      slots[i] = built[i]->NumberOfSlots();
    }
    const ssize_t size = static_cast<ssize_t>(slots.size() * sizeof(uint64_t));
    _exit(write(result[1], slots.data(), static_cast<std::size_t>(size)) == size ? 0 : 1);
  }
  close(result[1]);
  const ssize_t size = static_cast<ssize_t>(slots.size() * sizeof(uint64_t));
  if (read(result[0], slots.data(), static_cast<std::size_t>(size)) != size)
    std::fill(slots.begin(), slots.end(), 0);
  close(result[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return slots;
}

// A block in 2 MB pages needs 2 MB of address space beyond its size while
// it is being placed. Under a limit (ulimit -v) with room for the tables but
// not for that, every table still gets its full size, as a plain block; and
// a table placed in 2 MB pages keeps no more address space than its size.
TEST(HashTableSize, AddressSpaceForTheTablesButNotForTheirAlignmentStillGivesTheTables) {
  constexpr uint64_t TT_BYTES = 1048576 * 24, PAWN_BYTES = 32768 * 112, EVAL_BYTES = 262144 * 16;
  struct Case {
    std::vector<std::pair<std::string, uint64_t>> tables;
    uint64_t room;
    std::vector<uint64_t> slots;
  };
  const Case cases[] = {
      {{{"transposition", 32 * MIB}}, TT_BYTES + MIB, {1048576}},
      {{{"pawn", 4 * MIB}}, PAWN_BYTES + MIB, {32768}},
      {{{"evaluation", 4 * MIB}}, EVAL_BYTES + MIB, {262144}},
      // Room to place the transposition table in 2 MB pages, not the pawn table.
      {{{"transposition", 32 * MIB}, {"pawn", 4 * MIB}}, TT_BYTES + PAWN_BYTES + MIB / 2, {1048576, 32768}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tables.back().first + " after " + std::to_string(c.tables.size() - 1));
    EXPECT_EQ(SlotsUnderAddressSpaceLimit(c.tables, c.room), c.slots);
  }
}
#endif

TEST(HashTableSize, ResizeClearsAndResetsAge) {
  TRANSPOSITION_TABLE tt;
  tt.NewSearch();
  tt.Store(TRANSPOSITION_ENTRY(0x55, 12, 0, 0, false, false));
  EXPECT_EQ(tt.NumberOfFreeSlots(), 511u);
  ASSERT_TRUE(tt.Resize(0));
  EXPECT_EQ(tt.age(), 1);
  EXPECT_EQ(tt.NumberOfFreeSlots(), 512u);
}

// ---------------------------------------------------------------------------
// Transposition table

// A stored search result as the search builds it.
TRANSPOSITION_ENTRY Result(uint64_t key, int score, int depth, bool at_or_above, uint32_t move = 0) {
  TRANSPOSITION_ENTRY entry(key, move, 1, 0, false, false);
  entry.data &= ~(uint64_t{1} << TRANSPOSITION_ENTRY::LOWER_IS_DEEPER_SHIFT);
  entry.data &= ~(TRANSPOSITION_ENTRY::NODE_FLAGS_MASK << TRANSPOSITION_ENTRY::NODE_FLAGS_SHIFT);
  if (at_or_above) {
    entry.lower_bound = static_cast<int16_t>(score);
    entry.lower_depth = static_cast<int16_t>(depth);
    entry.data |= uint64_t{1} << TRANSPOSITION_ENTRY::LOWER_IS_DEEPER_SHIFT;
  } else {
    entry.upper_bound = static_cast<int16_t>(score);
    entry.upper_depth = static_cast<int16_t>(depth);
  }
  return entry;
}

TEST(TranspositionTable, EmptyProbeLeavesOutputs) {
  TRANSPOSITION_TABLE tt;
  int move = -5, type = -6, flags = -7;
  EXPECT_EQ(tt.Probe(0xabcdef, 0, 0, 0, 0, move, type, flags), 0);
  EXPECT_EQ(move, -5);
  EXPECT_EQ(type, -6);
  EXPECT_EQ(flags, -7);
  int depth = -8;
  EXPECT_FALSE(tt.ProbeMove(0xabcdef, move, depth));
  EXPECT_EQ(depth, -8);
}

TEST(TranspositionTable, MoveOnlyEntryProvesNothing) {
  TRANSPOSITION_TABLE tt;
  const uint32_t move = MakeMoveWord(12, 28, PAWN);
  tt.Store(TRANSPOSITION_ENTRY(0x777, move | (5u << 23), 17, 1, true, true));
  for (int depth : {-32766, 0, 64, 3000}) {
    int m = 0, type = 0, flags = 0;
    EXPECT_EQ(tt.Probe(0x777, 3, 0, depth, 0, m, type, flags), 3) << depth;
    EXPECT_EQ(static_cast<uint32_t>(m), move);  // ordering bits are not kept
    EXPECT_EQ(type, 17);
    EXPECT_EQ(flags, (1 | 4) + 2);
  }
  int m = 0, type = 0, flags = 0;
  tt.Store(TRANSPOSITION_ENTRY(0x778, 0, 0, 0, false, false));
  tt.Probe(0x778, 0, 0, 0, 0, m, type, flags);
  EXPECT_EQ(flags, 8);  // queen test made, no attack found
}

TEST(TranspositionTable, MateBoundsAreReadRelativeToThePly) {
  TRANSPOSITION_TABLE tt;
  // A lower bound of mate at ply 10, found at ply 4, is stored as mate six
  // plies from the node.
  tt.Store(Result(0x42, MateAtPly(10) + 4, 100, true));
  int m, t, f;
  EXPECT_EQ(tt.Probe(0x42, 4, 0, 100, MateAtPly(10), m, t, f), 2);
  EXPECT_EQ(tt.Probe(0x42, 4, 0, 100, MateAtPly(10) + 1, m, t, f), 3);
  EXPECT_EQ(tt.Probe(0x42, 6, 0, 100, MateAtPly(12), m, t, f), 2);
  EXPECT_EQ(tt.Probe(0x42, 6, 0, 100, MateAtPly(12) + 1, m, t, f), 3);
  EXPECT_EQ(tt.Probe(0x42, 6, 0, 101, 0, m, t, f), 3);  // not deep enough

  // Mated upper bound: mated at ply 10, found at ply 4.
  tt.Store(Result(0x43, MatedAtPly(10) - 4, 100, false));
  EXPECT_EQ(tt.Probe(0x43, 4, 0, 100, MatedAtPly(10) + 1, m, t, f), 1);
  EXPECT_EQ(tt.Probe(0x43, 4, 0, 100, MatedAtPly(10), m, t, f), 3);
  EXPECT_EQ(tt.Probe(0x43, 6, 0, 100, MatedAtPly(12) + 1, m, t, f), 1);
  EXPECT_EQ(tt.Probe(0x43, 6, 0, 100, MatedAtPly(12), m, t, f), 3);
}

// Probed by the key alone: a stored mate 26 plies away answers as a mate
// only where it lands by the hundredth half-move. Elsewhere the bound that
// claims it reads just short of the mate scores, less its distance from the
// root (so the nearer of two such mates still counts more). The other bounds
// read the same at any count, and so does every bound from the count the
// key holds on: such an entry was stored at the node's own count.
TEST(TranspositionTable, MatesThatLandAfterTheFiftyMoveMarkReadAsNoMate) {
  TRANSPOSITION_TABLE tt;
  tt.Store(Result(0x42, MateAtPly(26), 100, true));    // mates 26 plies on
  tt.Store(Result(0x43, MatedAtPly(26), 100, false));  // mated 26 plies on
  tt.Store(Result(0x44, 3000, 100, true));
  tt.Store(Result(0x45, MateAtPly(26), 100, false));  // at most a mate 26 plies on
  tt.Store(Result(0x46, MatedAtPly(26), 100, true));  // at worst mated 26 plies on
  constexpr int LARGEST_NON_MATE = MATE_THRESHOLD - 1;
  // Probed at ply 4: the mate lies 30 plies from the root.
  constexpr int LATE_MATE = LARGEST_NON_MATE - 30;
  struct Case {
    uint64_t key;
    int counter, bound, verdict;
  };
  const Case cases[] = {
      // The mate lands on the hundredth half-move at most: it stands.
      {0x42, 0, MateAtPly(30), 2},
      {0x42, 74, MateAtPly(30), 2},
      {0x43, 74, MatedAtPly(30) + 1, 1},
      // One half-move too late: a bound short of mate, never a mate.
      {0x42, 75, MateAtPly(30), 3},
      {0x42, 75, MATE_THRESHOLD, 3},
      {0x42, 75, LATE_MATE, 2},
      {0x42, 75, LATE_MATE + 1, 3},
      {0x43, 75, MatedAtPly(30) + 1, 3},
      {0x43, 75, -LATE_MATE, 3},
      {0x43, 75, -LATE_MATE + 1, 1},
      // The other bounds claim only less where the mate cannot land: they
      // keep their values, and still bound a mate whose line starts the
      // count again.
      {0x45, 75, LATE_MATE + 1, 3},
      {0x45, 75, MateAtPly(30), 3},
      {0x45, 75, MateAtPly(30) + 1, 1},
      {0x46, 75, -LATE_MATE, 3},
      {0x46, 75, MatedAtPly(30) + 1, 3},
      {0x46, 75, MatedAtPly(30), 2},
      // Stored at the node's own count: the mate stands.
      {0x42, 79, MateAtPly(30), 3},
      {0x42, 80, MateAtPly(30), 2},
      {0x43, 95, MatedAtPly(30) + 1, 1},
      // Unsearched bounds and scores short of mate don't change.
      {0x42, 99, INFINITE_SCORE, 3},
      {0x44, 99, 3000, 2},
      {0x44, 99, 3001, 3},
  };
  for (const Case& c : cases) {
    int m, t, f;
    EXPECT_EQ(tt.Probe(c.key, 4, c.counter, 100, c.bound, m, t, f), c.verdict)
        << c.key << " counter " << c.counter << " bound " << c.bound;
  }
}

// Far from the fifty-move mark a position shares its entry across counts;
// near it every count has its own, so that a result the rule shaped at one
// count answers no other.
TEST(TranspositionTable, PositionsNearTheFiftyMoveMarkAreKeyedByTheirCount) {
  constexpr uint64_t KEY = 0x123456789abcdef1ull;
  struct Case {
    int stored, probed;
    bool shared;
  };
  const Case cases[] = {
      {0, 79, true},   {60, 10, true},  {80, 80, true},  {99, 99, true},
      {79, 80, false}, {80, 82, false}, {90, 88, false},
  };
  for (const Case& c : cases) {
    TRANSPOSITION_TABLE tt;
    tt.Store(Result(TranspositionKey(KEY, c.stored), 3000, 100, true));
    int m, t, f;
    const TranspositionProbe probe =
        tt.Probe(TranspositionKey(KEY, c.probed), 4, c.probed, 100, 3000, m, t, f);
    EXPECT_EQ(probe != PROBE_MISS, c.shared) << "stored at " << c.stored << ", probed at " << c.probed;
  }
}

// Every exit of the bound test, for an entry whose deeper bound is the lower
// one and for one whose deeper bound is the upper one.
TEST(TranspositionTable, BoundTestByDeeperBound) {
  TRANSPOSITION_ENTRY lower_deeper = Result(1, 100, 10, true);
  lower_deeper.upper_bound = 200;
  lower_deeper.upper_depth = 5;
  TRANSPOSITION_ENTRY upper_deeper = Result(2, 200, 10, false);
  upper_deeper.lower_bound = 100;
  upper_deeper.lower_depth = 5;
  struct Case {
    const TRANSPOSITION_ENTRY* entry;
    int depth, bound, verdict;
  };
  const Case cases[] = {
      {&lower_deeper, 11, 0, 3},   {&lower_deeper, 10, 100, 2}, {&lower_deeper, 5, 150, 3},
      {&lower_deeper, 5, 201, 1},  {&lower_deeper, 6, 201, 3},  {&upper_deeper, 11, 300, 3},
      {&upper_deeper, 10, 201, 1}, {&upper_deeper, 5, 150, 3},  {&upper_deeper, 5, 100, 2},
      {&upper_deeper, 6, 100, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.entry->TestBounds(0, 0, c.depth, c.bound), c.verdict)
        << c.entry->key << " depth " << c.depth << " bound " << c.bound;
}

TEST(TranspositionTable, ShallowerResultMergesIntoDeeperEntry) {
  TRANSPOSITION_TABLE tt;
  tt.Store(Result(0x99, 50, 200, true, 111));
  // Shallower upper bound: tighter and not crossing, so it is taken, but
  // the move stays.
  tt.Store(Result(0x99, 80, 100, false, 222));
  int move = 0, depth = 0;
  ASSERT_TRUE(tt.ProbeMove(0x99, move, depth));
  EXPECT_EQ(move, 111);
  EXPECT_EQ(depth, 200);
  int m, t, f;
  EXPECT_EQ(tt.Probe(0x99, 0, 0, 100, 81, m, t, f), 1);  // lower 50 < 81, upper 80 proves below at depth 100
  EXPECT_EQ(tt.Probe(0x99, 0, 0, 150, 81, m, t, f), 3);  // upper bound not deep enough
  // A crossing bound (below the held lower bound) is refused.
  tt.Store(Result(0x99, 40, 100, false, 333));
  EXPECT_EQ(tt.Probe(0x99, 0, 0, 100, 60, m, t, f), 3);  // upper bound still 80
  EXPECT_EQ(tt.Probe(0x99, 0, 0, 100, 50, m, t, f), 2);

  // An equal-depth result takes over the move and keeps the old, tighter
  // lower bound.
  tt.Store(Result(0x99, 90, 200, false, 444));
  ASSERT_TRUE(tt.ProbeMove(0x99, move, depth));
  EXPECT_EQ(move, 444);
  EXPECT_EQ(tt.Probe(0x99, 0, 0, 200, 50, m, t, f), 2);
  EXPECT_EQ(tt.Probe(0x99, 0, 0, 200, 91, m, t, f), 1);
}

TEST(TranspositionTable, BucketReplacementByDepthAndAge) {
  TRANSPOSITION_BUCKET bucket{};
  StoreInBucket(bucket, 1, Result(1, 0, 300, true));
  StoreInBucket(bucket, 1, Result(2, 0, 200, true));
  EXPECT_EQ(bucket.slot[0].key, 1u);
  EXPECT_EQ(bucket.slot[1].key, 2u);
  // Shallower than slot 0: replaces slot 1.
  StoreInBucket(bucket, 1, Result(3, 0, 100, true));
  EXPECT_EQ(bucket.slot[0].key, 1u);
  EXPECT_EQ(bucket.slot[1].key, 3u);
  // At least as deep as slot 0: goes first and pushes it down.
  StoreInBucket(bucket, 1, Result(4, 0, 300, true));
  EXPECT_EQ(bucket.slot[0].key, 4u);
  EXPECT_EQ(bucket.slot[1].key, 1u);
  // A new search: a shallow new key goes first; the old slot-0 entry moves
  // down and loses its age.
  StoreInBucket(bucket, 2, Result(5, 0, 10, true));
  EXPECT_EQ(bucket.slot[0].key, 5u);
  EXPECT_EQ(bucket.slot[0].Age(), 2);
  EXPECT_EQ(bucket.slot[1].key, 4u);
  EXPECT_EQ(bucket.slot[1].Age(), 0);
  // A deeper refresh of the slot-1 key before a non-current slot 0 moves up.
  TRANSPOSITION_BUCKET old{};
  StoreInBucket(old, 7, Result(8, 0, 50, true));
  StoreInBucket(old, 7, Result(9, 0, 400, true));  // goes first
  StoreInBucket(old, 8, Result(8, 0, 10, true));   // refresh: held deeper (50)
  EXPECT_EQ(old.slot[0].key, 8u);
  EXPECT_EQ(old.slot[0].Age(), 8);
  EXPECT_EQ(old.slot[1].key, 9u);
  EXPECT_EQ(old.slot[1].Age(), 0);
}

// Long runs of mixed stores over a few keys and several searches: whatever
// the order, a bucket holds each key once, no crossed bounds, the flagged
// bound is the deeper one, current entries first and the deeper of two
// current entries in slot 0, and the key just stored is always found.
TEST(TranspositionTable, RandomStoresKeepTheBucketInvariants) {
  uint64_t seed = 0x9e3779b97f4a7c15ull;
  auto next = [&seed](int range) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>((seed >> 33) % static_cast<uint64_t>(range));
  };
  TRANSPOSITION_BUCKET bucket{};
  int age = 1;
  for (int step = 0; step < 20000; ++step) {
    if (next(40) == 0) age = age % 3 + 1;  // a recurring age, as after a wrap
    const uint64_t key = 1 + next(5);
    TRANSPOSITION_ENTRY entry = next(8) == 0
                                    ? TRANSPOSITION_ENTRY(key, 1 + next(100), next(18), 0, false, false)
                                    : Result(key, next(400) - 200, next(300) - 10, next(2) == 0);
    StoreInBucket(bucket, age, entry);

    SCOPED_TRACE(step);
    const TRANSPOSITION_ENTRY* slot = bucket.slot;
    ASSERT_TRUE(slot[0].key == key || slot[1].key == key);
    ASSERT_NE(slot[0].key, slot[1].key);
    for (int i = 0; i < 2; ++i) {
      if (slot[i].key == 0) continue;
      ASSERT_LE(slot[i].lower_bound, slot[i].upper_bound);
      const int named = slot[i].LowerIsDeeper() ? slot[i].lower_depth : slot[i].upper_depth;
      ASSERT_EQ(named, slot[i].Depth());
    }
    const bool current0 = slot[0].Age() == age, current1 = slot[1].Age() == age;
    ASSERT_TRUE(current0 || !current1);
    if (current0 && current1) {
      ASSERT_GE(slot[0].Depth(), slot[1].Depth());
    }
  }
}

TEST(TranspositionTable, AgeWrapsAfterItsLargestValue) {
  TRANSPOSITION_TABLE tt;
  for (int i = 0; i < 8388606; ++i) tt.NewSearch();
  EXPECT_EQ(tt.age(), 8388607);
  tt.NewSearch();
  EXPECT_EQ(tt.age(), 1);
  tt.NewSearch();
  tt.Clear();
  EXPECT_EQ(tt.age(), 1);
}

TEST(TranspositionTable, KeyZeroLooksLikeAnEmptySlot) {
  TRANSPOSITION_TABLE tt;
  int m = -1, t = -1, f = -1;
  EXPECT_EQ(tt.Probe(0, 0, 0, 0, 0, m, t, f), 2);  // bounds and depths 0
  EXPECT_EQ(m, 0);
}

// A move read back under a colliding key must never be made on a board it
// does not fit.
TEST(TranspositionTable, HashMoveIsCheckedAgainstTheBoard) {
  Board board;
  ASSERT_TRUE(core_test::SetFen(board, "4k3/8/8/8/8/8/4P3/4K2R w K - 0 1"));
  Move moves[MAX_MOVES];
  Move* end = GenerateMoves(moves, board, GEN_ALL);
  for (Move* m = moves; m != end; ++m) EXPECT_TRUE(IsHashMoveUsable(board, *m)) << *m;

  const uint32_t foreign[] = {
      0,                                               // no move
      MakeMoveWord(1, 18, KNIGHT),                     // no knight on b1
      MakeMoveWord(12, 36, PAWN),                      // pawn cannot jump three ranks
      MakeMoveWord(4, 5, KING, ROOK),                  // own rook is no capture
      MakeMoveWord(12, 28, PAWN) | MOVE_DIRECT_CHECK,  // wrong check kind
  };
  for (uint32_t move : foreign) EXPECT_FALSE(IsHashMoveUsable(board, move)) << move;

  // Pseudo-legal but leaves the king in check: the pinned pawn may not move.
  Board pinned;
  ASSERT_TRUE(core_test::SetFen(pinned, "4k3/8/8/b7/8/8/3P4/4K3 w - - 0 1"));
  EXPECT_FALSE(IsHashMoveUsable(pinned, MakeMoveWord(11, 19, PAWN)));
}

// ---------------------------------------------------------------------------
// Evaluation hash table

TEST(EvaluationHashTable, ProbeAndStore) {
  EVALUATION_HASH_TABLE table;
  EXPECT_EQ(table.Probe(12345, 0), 0);
  table.Store({12345, 25});
  EXPECT_EQ(table.Probe(12345, 25), 2);
  EXPECT_EQ(table.Probe(12345, 26), 1);
  EXPECT_EQ(table.Probe(12345, -30000), 2);
  // Same index (32 entries): the later key replaces the earlier.
  table.Store({12345 + 32, -7});
  EXPECT_EQ(table.Probe(12345, 0), 0);
  EXPECT_EQ(table.Probe(12345 + 32, -7), 2);
  // Key 0 matches a free entry, whose score reads as 0.
  EXPECT_EQ(table.Probe(0, 0), 2);
  EXPECT_EQ(table.Probe(0, 1), 1);
}

}  // namespace
