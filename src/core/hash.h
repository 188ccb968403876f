// The three process-wide hash tables: the search's transposition table and
// the evaluation's pawn and evaluation hash tables. They share one life
// cycle (built small at start-up, resized to a power-of-two count that fits a
// byte budget, cleared, counted) so the commands can handle any of them
// through the base.
#pragma once

#include <cstdint>

#include "core/board.h"
#include "core/score.h"

class Evaluator;

// Depths as a transposition entry holds them: 16 bits, deeper searches
// counting as the deepest, and a bound never searched at the shallowest.
constexpr int STORED_DEPTH_LIMIT = INT16_MAX;
constexpr int UNSEARCHED_DEPTH = -STORED_DEPTH_LIMIT;

// From this fifty-move count on, the draw on the hundredth half-move lies
// within the search's reach, and what a position is worth depends on its
// count: the table keys such positions by count as well, so that neither a
// draw by the rule nor a mate stored at one count answers another. Positions
// farther from the mark keep sharing entries across counts.
constexpr int FIFTY_MOVE_COUNT_KEYED_FROM = 80;
// Odd, so that every count changes the key differently.
constexpr uint64_t FIFTY_MOVE_COUNT_KEY_STEP = 0x9E3779B97F4A7C15ull;

constexpr uint64_t TranspositionKey(uint64_t position_key, int fifty_move_counter) {
  return fifty_move_counter < FIFTY_MOVE_COUNT_KEYED_FROM
             ? position_key
             : position_key ^ (FIFTY_MOVE_COUNT_KEY_STEP * uint64_t(fifty_move_counter + 1));
}
inline uint64_t TranspositionKey(const Board& board) {
  return TranspositionKey(board.Key(), board.State().fifty_move_counter);
}
inline uint64_t TranspositionKeyAfterMove(const Board& board, Move move) {
  return TranspositionKey(board.KeyAfterMove(move), board.FiftyMoveCounterAfter(move));
}

// What a transposition probe proves about a bound.
enum TranspositionProbe : int {
  PROBE_MISS = 0,           // no entry for the key
  PROBE_BELOW_BOUND = 1,    // the stored bounds prove the score below the bound
  PROBE_REACHES_BOUND = 2,  // they prove that it reaches the bound
  PROBE_UNDECIDED = 3,      // an entry, but its bounds prove neither here
};

class ABSTRACT_HASH_TABLE {
 public:
  virtual ~ABSTRACT_HASH_TABLE() = default;

  // Rebuilds the table at the largest power-of-two size that fits `bytes`
  // (never below its minimum). False, with the table untouched, when the
  // memory cannot be had.
  virtual bool Resize(uint64_t bytes) = 0;
  virtual void Clear() = 0;
  virtual uint64_t NumberOfSlots() const = 0;
  virtual uint64_t NumberOfFreeSlots() const = 0;
  virtual uint64_t EntrySize() const = 0;
  virtual uint64_t SizeInBytes() const { return NumberOfSlots() * EntrySize(); }
  virtual void NewSearch() {}

  uint64_t IndexMask() const { return index_mask; }

 protected:
  ABSTRACT_HASH_TABLE() = default;
  ABSTRACT_HASH_TABLE(const ABSTRACT_HASH_TABLE&) = delete;
  ABSTRACT_HASH_TABLE& operator=(const ABSTRACT_HASH_TABLE&) = delete;

  // Number of units (entries or buckets) a resize takes: the largest power
  // of two not above bytes / unit, and at least the minimum.
  static uint64_t UnitsForBytes(uint64_t bytes, uint64_t unit_size, uint64_t minimum);

  uint64_t index_mask = 0;  // units - 1; units is a power of two
};

// The storage and life cycle the three tables share, written once: a zeroed
// block of a power-of-two number of units (entries, or buckets of entries),
// at least MINIMUM_UNITS, replaced whole by a resize and zeroed by a clear.
// The probes index `entries_` (the transposition table's buckets) directly,
// with nothing in between. A table whose block could not be had
// at start-up has no slots, and its probes and stores do nothing.
template <typename Unit, typename Entry, uint64_t MINIMUM_UNITS>
class HASH_TABLE_STORAGE : public ABSTRACT_HASH_TABLE {
 public:
  static constexpr uint64_t SLOTS_PER_UNIT = sizeof(Unit) / sizeof(Entry);
  static_assert(SLOTS_PER_UNIT * sizeof(Entry) == sizeof(Unit), "a unit is a whole number of entries");

  bool Resize(uint64_t bytes) override;
  void Clear() override;
  uint64_t NumberOfSlots() const override {
    return entries_ != nullptr ? (index_mask + 1) * SLOTS_PER_UNIT : 0;
  }
  uint64_t NumberOfFreeSlots() const override;
  uint64_t EntrySize() const override { return sizeof(Entry); }

 protected:
  // Built at the minimum size.
  HASH_TABLE_STORAGE();
  ~HASH_TABLE_STORAGE() override;

  Unit* entries_ = nullptr;

 private:
  // A zeroed block of `count` units in place of the old one; false, with
  // the table untouched, when it cannot be had.
  bool ReplaceBlock(uint64_t count);

  // Bytes mapped for the block when it has pages of its own; 0 for a block
  // from the heap.
  uint64_t mapped_bytes_ = 0;
};

// ---------------------------------------------------------------------------
// Transposition table

struct TRANSPOSITION_ENTRY {
  uint64_t key;
  int16_t lower_bound;
  int16_t upper_bound;
  int16_t lower_depth;
  int16_t upper_depth;
  uint64_t data;

  // Fields of `data`.
  static constexpr uint64_t MOVE_MASK = MOVE_BITS_MASK;
  static constexpr int LOWER_IS_DEEPER_SHIFT = 24;
  static constexpr int POSITION_TYPE_SHIFT = 25;
  static constexpr uint64_t POSITION_TYPE_MASK = 31;
  static constexpr int NODE_FLAGS_SHIFT = 30;
  static constexpr uint64_t NODE_FLAGS_MASK = (1ull << 11) - 1;
  static constexpr int AGE_SHIFT = 41;
  static constexpr uint64_t AGE_MASK = (1ull << 23) - 1;

  TRANSPOSITION_ENTRY() = default;
  // An entry that carries only a move (no bounds), as the search seeds the
  // moves of a principal variation.
  TRANSPOSITION_ENTRY(uint64_t key, uint32_t move, int position_type, uint8_t single_reply,
                      bool queen_attacked, bool mate_threat);

  // Takes each of the other's bounds that is tighter, at least as deep and
  // not crossed by this entry's opposite bound.
  void MergeBounds(const TRANSPOSITION_ENTRY& other);
  // Probe's verdict for this entry: below the bound, reaching it, or neither,
  // at a node of this ply and fifty-move counter.
  TranspositionProbe TestBounds(int ply, int fifty_move_counter, int depth, int bound) const;

  int Depth() const { return lower_depth > upper_depth ? lower_depth : upper_depth; }
  bool LowerIsDeeper() const { return (data >> LOWER_IS_DEEPER_SHIFT) & 1; }
  uint32_t Move() const { return static_cast<uint32_t>(data & MOVE_MASK); }
  int PositionType() const { return static_cast<int>((data >> POSITION_TYPE_SHIFT) & POSITION_TYPE_MASK); }
  int NodeFlags() const { return static_cast<int>((data >> NODE_FLAGS_SHIFT) & NODE_FLAGS_MASK); }
  int Age() const { return static_cast<int>((data >> AGE_SHIFT) & AGE_MASK); }
  void SetAge(int age) {
    data = (data & ~(AGE_MASK << AGE_SHIFT)) | ((static_cast<uint64_t>(age) & AGE_MASK) << AGE_SHIFT);
  }
};
static_assert(sizeof(TRANSPOSITION_ENTRY) == 24, "transposition entries are 24 bytes");

struct TRANSPOSITION_BUCKET {
  TRANSPOSITION_ENTRY slot[2];
};
static_assert(sizeof(TRANSPOSITION_BUCKET) == 48, "a bucket is two entries");

// The replacement rule of one bucket.
void StoreInBucket(TRANSPOSITION_BUCKET& bucket, int age, TRANSPOSITION_ENTRY entry);

// Its units are buckets: 256 at least.
class TRANSPOSITION_TABLE : public HASH_TABLE_STORAGE<TRANSPOSITION_BUCKET, TRANSPOSITION_ENTRY, 256> {
 public:
  static constexpr int MAXIMUM_AGE = (1 << 23) - 1;

  // Both also start the ages again.
  bool Resize(uint64_t bytes) override;
  void Clear() override;
  void NewSearch() override;

  // What the entry of the key proves about `bound` at this depth, at a node
  // of this ply and fifty-move counter. The outputs are written whenever
  // there is an entry. The move is unchecked: a key collision can return a
  // move of another position (see IsHashMoveUsable).
  TranspositionProbe Probe(uint64_t key, int ply, int fifty_move_counter, int depth, int bound, int& move,
                           int& position_type, int& node_flags) const;
  // The entry's move and greater depth; false when no entry has the key.
  bool ProbeMove(uint64_t key, int& move, int& depth) const;
  // Starts loading the key's bucket into the cache, so that a probe of it
  // soon after does not wait for memory. Changes nothing.
  void Prefetch(uint64_t key) const {
    if (entries_ == nullptr) return;
    const char* bucket = reinterpret_cast<const char*>(&entries_[key & index_mask]);
    // A bucket may straddle two cache lines.
    __builtin_prefetch(bucket);
    __builtin_prefetch(bucket + sizeof(TRANSPOSITION_BUCKET) - 1);
  }
  void Store(const TRANSPOSITION_ENTRY& entry);

  int age() const { return age_; }

 private:
  int age_ = 1;
};

// A move read from the transposition table may belong to another position
// that shares the key; it is safe to make only when it is pseudo-legal here
// and does not leave the mover's king in check.
bool IsHashMoveUsable(const Board& board, uint32_t move);

// ---------------------------------------------------------------------------
// Pawn hash table

// The entry's packing bodies and the table's probe read and write the
// evaluator's pawn state, so they are defined with the evaluation.
struct PAWN_HASH_ENTRY {
  uint64_t key;
  uint8_t position_type;
  uint32_t structure_word;
  uint64_t passed;
  uint64_t isolated_pawns;
  uint64_t backward_with_duo;
  uint64_t backward_pawns;
  uint64_t far_blocked_pawns;
  uint64_t free_path[2];
  uint64_t centre_holes[2];
  int16_t pawn_score[2];
  int16_t pawn_endgame_score;
  uint32_t wing_pressure_words[4];

  // Whether the packed fields can hold the evaluator's pawn state exactly
  // (3-bit majority counts, wing pressures within -511..511).
  static bool CanHold(const Evaluator& evaluator);
  // Packs the evaluator's pawn state; position type 16 is not allowed.
  static PAWN_HASH_ENTRY Construct(uint64_t pawn_key, int position_type, const Evaluator& evaluator);
  // On a hit (same key and type) writes the kept state back into the
  // evaluator, splitting the merged sets by the pawns given. Sets the
  // evaluator's restored_from_pawn_hash to the result either way.
  bool Restore(uint64_t pawn_key, int position_type, Evaluator& evaluator, uint64_t white_pawns,
               uint64_t black_pawns) const;
};
static_assert(sizeof(PAWN_HASH_ENTRY) == 112, "pawn hash entries are 112 bytes");

// 64 entries at least.
class PAWN_HASH_TABLE : public HASH_TABLE_STORAGE<PAWN_HASH_ENTRY, PAWN_HASH_ENTRY, 64> {
 public:
  bool Probe(uint64_t pawn_key, int position_type, Evaluator& evaluator, uint64_t white_pawns,
             uint64_t black_pawns) const;
  void Store(const PAWN_HASH_ENTRY& entry);

  // Index of (pawn key, position type): entries are found only under the
  // type they were built for.
  uint64_t IndexOf(uint64_t pawn_key, int position_type) const;
};

// ---------------------------------------------------------------------------
// Evaluation hash table

struct EVALUATION_HASH_ENTRY {
  uint64_t key;
  int16_t score;
};
static_assert(sizeof(EVALUATION_HASH_ENTRY) == 16, "evaluation hash entries are 16 bytes");

// 32 entries at least.
class EVALUATION_HASH_TABLE : public HASH_TABLE_STORAGE<EVALUATION_HASH_ENTRY, EVALUATION_HASH_ENTRY, 32> {
 public:
  // 0 another key; 1 the stored score is below `bound`; 2 it reaches it.
  // Starts loading the key's entry into the cache. Changes nothing.
  void Prefetch(uint64_t key) const {
    if (entries_ != nullptr) __builtin_prefetch(&entries_[key & index_mask]);
  }
  int Probe(uint64_t key, int bound) const;
  void Store(const EVALUATION_HASH_ENTRY& entry);
};

// The storage's bodies are compiled once, in the core.
extern template class HASH_TABLE_STORAGE<TRANSPOSITION_BUCKET, TRANSPOSITION_ENTRY, 256>;
extern template class HASH_TABLE_STORAGE<PAWN_HASH_ENTRY, PAWN_HASH_ENTRY, 64>;
extern template class HASH_TABLE_STORAGE<EVALUATION_HASH_ENTRY, EVALUATION_HASH_ENTRY, 32>;

// The sizes the engine gives its tables at start-up. Searches from a fresh
// state (the bench among them) use the same sizes, so their node counts
// depend on these figures.
constexpr uint64_t DEFAULT_TRANSPOSITION_TABLE_BYTES = uint64_t{32} << 20;
constexpr uint64_t DEFAULT_PAWN_HASH_TABLE_BYTES = uint64_t{4} << 20;
constexpr uint64_t DEFAULT_EVALUATION_HASH_TABLE_BYTES = uint64_t{4} << 20;

extern TRANSPOSITION_TABLE transposition_table;
extern PAWN_HASH_TABLE pawn_hash_table;
extern EVALUATION_HASH_TABLE evaluation_hash_table;
