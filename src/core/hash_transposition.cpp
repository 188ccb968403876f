#include <cstdlib>
#include <utility>

#include "core/board.h"
#include "core/hash.h"

namespace {

// The largest score short of a mate, either side's.
constexpr int LARGEST_NON_MATE_SCORE = MATE_THRESHOLD - 1;
// Moves a mate score to just below the mate scores, keeping its distance.
constexpr int SHORT_OF_MATE_SHIFT = MATE_SCORE - LARGEST_NON_MATE_SCORE;

// Mate bounds are kept relative to the node; bring one back to this ply.
// Short of the counts the key tells apart, a mate stored from another count may
// land after the hundredth half-move from this node's. Only the bound that
// claims the mate then claims too much: a winning mate's lower bound, a losing
// mate's upper bound. Such a bound is worth no more than the largest score
// short of a mate, less the mate's distance, so that the nearer of two such
// mates still leads the search towards a mate that fits. The other bound only
// claims less where the mate cannot land, and keeps its value: a mate whose
// line starts the count again is then still bounded by it. From the counts
// the key tells apart, an entry was stored at the node's own count, under the
// same rule: its mates stand as they are.
bool MateLandsInTime(int value, int fifty_move_counter) {
  if (fifty_move_counter >= FIFTY_MOVE_COUNT_KEYED_FROM) return true;
  return MATE_SCORE - std::abs(value) <= FIFTY_MOVE_DRAW_COUNT - fifty_move_counter;
}

int LowerBoundAtPly(int value, int ply, int fifty_move_counter) {
  if (value <= -MATE_THRESHOLD) return value + ply;
  if (value < MATE_THRESHOLD) return value;
  const int mate_here = value - ply;
  return MateLandsInTime(value, fifty_move_counter) ? mate_here : mate_here - SHORT_OF_MATE_SHIFT;
}

int UpperBoundAtPly(int value, int ply, int fifty_move_counter) {
  if (value >= MATE_THRESHOLD) return value - ply;
  if (value > -MATE_THRESHOLD) return value;
  const int mated_here = value + ply;
  return MateLandsInTime(value, fifty_move_counter) ? mated_here : mated_here + SHORT_OF_MATE_SHIFT;
}

bool IsCurrent(const TRANSPOSITION_ENTRY& entry, int age) { return entry.Age() == age; }

}  // namespace

// ---------------------------------------------------------------------------
// Entries

TRANSPOSITION_ENTRY::TRANSPOSITION_ENTRY(uint64_t entry_key, uint32_t move, int position_type,
                                         uint8_t single_reply, bool queen_attacked, bool mate_threat)
    : key(entry_key),
      lower_bound(-INFINITE_SCORE),
      upper_bound(INFINITE_SCORE),
      lower_depth(UNSEARCHED_DEPTH),
      upper_depth(UNSEARCHED_DEPTH) {
  const uint64_t flags = ((single_reply | (queen_attacked ? 4u : 8u)) + (mate_threat ? 2u : 0u)) % 32;
  data = (move & MOVE_MASK) | (uint64_t{1} << LOWER_IS_DEEPER_SHIFT) |
         ((static_cast<uint64_t>(position_type) & POSITION_TYPE_MASK) << POSITION_TYPE_SHIFT) |
         (flags << NODE_FLAGS_SHIFT);
}

void TRANSPOSITION_ENTRY::MergeBounds(const TRANSPOSITION_ENTRY& other) {
  if (other.lower_bound > lower_bound && other.lower_depth >= lower_depth &&
      other.lower_bound <= upper_bound) {
    lower_bound = other.lower_bound;
    lower_depth = other.lower_depth;
  }
  if (other.upper_bound < upper_bound && other.upper_depth >= upper_depth &&
      other.upper_bound >= lower_bound) {
    upper_bound = other.upper_bound;
    upper_depth = other.upper_depth;
  }
}

// The deeper bound speaks first; the other one only proves something when
// it was itself searched deep enough.
TranspositionProbe TRANSPOSITION_ENTRY::TestBounds(int ply, int fifty_move_counter, int depth,
                                                   int bound) const {
  if (Depth() < depth) return PROBE_UNDECIDED;
  const int lower = LowerBoundAtPly(lower_bound, ply, fifty_move_counter);
  const int upper = UpperBoundAtPly(upper_bound, ply, fifty_move_counter);
  if (LowerIsDeeper()) {
    if (lower >= bound) return PROBE_REACHES_BOUND;
    if (upper >= bound) return PROBE_UNDECIDED;
    return upper_depth >= depth ? PROBE_BELOW_BOUND : PROBE_UNDECIDED;
  }
  if (upper < bound) return PROBE_BELOW_BOUND;
  if (lower < bound) return PROBE_UNDECIDED;
  return lower_depth >= depth ? PROBE_REACHES_BOUND : PROBE_UNDECIDED;
}

// Keeps one entry per key, current entries before older ones and the deeper
// of two current entries first; older entries passed over lose their age so
// that a recurring age value cannot revive them.
void StoreInBucket(TRANSPOSITION_BUCKET& bucket, int age, TRANSPOSITION_ENTRY entry) {
  TRANSPOSITION_ENTRY* slot = bucket.slot;
  entry.SetAge(age);
  int found = -1;
  for (int i = 0; i < 2 && found < 0; ++i)
    if (slot[i].key == entry.key) found = i;

  if (found >= 0 && slot[found].Depth() > entry.Depth()) {
    TRANSPOSITION_ENTRY& held = slot[found];
    held.MergeBounds(entry);
    held.SetAge(age);
    if (found == 1) {
      if (!IsCurrent(slot[0], age)) {
        slot[0].SetAge(0);
        std::swap(slot[0], slot[1]);
      } else if (slot[1].Depth() > slot[0].Depth()) {
        std::swap(slot[0], slot[1]);
      }
    }
    return;
  }

  const int victim = found >= 0 ? found : 1;
  if (found >= 0) entry.MergeBounds(slot[found]);
  int limit = victim;
  if (!IsCurrent(slot[1], age)) {
    for (int i = limit - 1; i >= 0 && !IsCurrent(slot[i], age); --i) {
      slot[i].SetAge(0);
      limit = i;
    }
  }
  int place = limit;
  while (place > 0 && slot[place - 1].Depth() <= entry.Depth()) --place;
  for (int i = victim; i > place; --i) slot[i] = slot[i - 1];
  slot[place] = entry;
}

// ---------------------------------------------------------------------------
// Table

bool TRANSPOSITION_TABLE::Resize(uint64_t bytes) {
  if (!HASH_TABLE_STORAGE::Resize(bytes)) return false;
  age_ = 1;
  return true;
}

void TRANSPOSITION_TABLE::Clear() {
  HASH_TABLE_STORAGE::Clear();
  age_ = 1;
}

void TRANSPOSITION_TABLE::NewSearch() {
  ++age_;
  if (age_ > MAXIMUM_AGE) age_ = 1;
}

TranspositionProbe TRANSPOSITION_TABLE::Probe(uint64_t key, int ply, int fifty_move_counter, int depth,
                                              int bound, int& move, int& position_type,
                                              int& node_flags) const {
  if (entries_ == nullptr) return PROBE_MISS;
  const TRANSPOSITION_BUCKET& bucket = entries_[key & index_mask];
  for (const TRANSPOSITION_ENTRY& entry : bucket.slot) {
    if (entry.key != key) continue;
    move = static_cast<int>(entry.Move());
    position_type = entry.PositionType();
    node_flags = entry.NodeFlags();
    return entry.TestBounds(ply, fifty_move_counter, depth, bound);
  }
  return PROBE_MISS;
}

bool TRANSPOSITION_TABLE::ProbeMove(uint64_t key, int& move, int& depth) const {
  if (entries_ == nullptr) return false;
  for (const TRANSPOSITION_ENTRY& entry : entries_[key & index_mask].slot) {
    if (entry.key != key) continue;
    move = static_cast<int>(entry.Move());
    depth = entry.Depth();
    return true;
  }
  return false;
}

void TRANSPOSITION_TABLE::Store(const TRANSPOSITION_ENTRY& entry) {
  if (entries_ == nullptr) return;
  StoreInBucket(entries_[entry.key & index_mask], age_, entry);
}

bool IsHashMoveUsable(const Board& board, uint32_t move) {
  move &= TRANSPOSITION_ENTRY::MOVE_MASK;
  if (move == INVALID) return false;
  return board.IsMovePseudoLegal(move) && !board.LeavesKingInCheck(move);
}
