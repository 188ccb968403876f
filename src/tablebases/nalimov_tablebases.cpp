/*
 * Links the engine to the table registry and the chunk cache. Init registers the table files, then
 * swaps in a new cache buffer owned by CacheBuffer and hands its buckets to the chunk cache. Probe
 * turns each colour's men into a piece list and counts, and finds the class by material. It then
 * undoes any colour exchange, computes the entry index and converts the stored value into a score.
 */
#include "tablebases/nalimov_tablebases.h"

#include <bit>
#include <memory>
#include <new>

#include "core/board.h"
#include "core/score.h"
#include "tablebases/chunk_cache.h"
#include "tablebases/material_classes.h"
#include "tablebases/table_registry.h"
#include "util/output_log.h"

namespace NalimovTablebases {

namespace {

constexpr int SMALLEST_CACHE = 56;
constexpr int MOST_MEN_OF_A_KIND = 3;

// Owns the array the chunk cache is carved from.
std::unique_ptr<uint8_t[]>& CacheBuffer() {
  // The buffer stays alive between Init calls because the chunk cache is handed only a raw pointer
  // into it.
  static std::unique_ptr<uint8_t[]> buffer;
  return buffer;
}

// One colour's men in list slots and counts; false when a kind has more men
// than any table holds.
bool ReadColour(const PieceSet& set, int32_t list[PIECE_LIST_SIZE], int counts[5]) {
  const Bitboard kinds[5] = {set.pawns, set.knights, set.bishops, set.rooks, set.queens};
  for (int kind = 0; kind < 5; ++kind) {
    counts[kind] = std::popcount(kinds[kind]);
    if (counts[kind] > MOST_MEN_OF_A_KIND) return false;
    int slot = kind * 3;
    // countr_zero yields square numbers in ascending order, and b &= b - 1 clears the lowest bit.
    // For example, knights on squares 1 and 6 set list[3] = 1 and list[4] = 6, leaving list[5] as
    // the caller set it.
    for (Bitboard b = kinds[kind]; b; b &= b - 1) list[slot++] = std::countr_zero(b);
  }
  list[KING_SLOT] = set.king_square;
  return true;
}

}  // namespace

void Init(const std::string& paths, int cache_size) {
  LogOnly("Initializing Nalimov tablebases... '" + paths + "')");
  if (InitializeTables(paths) == 0) {
    LogOnly("Error! Could not initialize tablebases!\nIs the path correct?");
    throw NalimovException("Could not open tablebases. Is the path correct?");
  }
  std::unique_ptr<uint8_t[]> array;
  if (cache_size >= 1) {
    // The buffer is allocated before anything else changes, so a failure leaves the current buffer
    // and its cache in place.
    array.reset(new (std::nothrow) uint8_t[size_t(cache_size)]);
    if (!array) {
      // Keep the previous cache, emptied, since the registrations changed.
      ClearChunkCache();
      const std::string text = "Could not allocate " + std::to_string(cache_size) +
                               " bytes for the tablebase cache; the previous cache is kept.";
      LogOnly("Error! " + text);
      throw NalimovException(text);
    }
  }
  if (ChunkCacheBucketCount() >= 1) CloseTableFiles();
  // The cache is detached before the move below frees the old buffer, so it never holds a freed
  // pointer.
  SetChunkCacheArray(nullptr, 0);
  CacheBuffer() = std::move(array);
  if (cache_size >= SMALLEST_CACHE) {
    SetChunkCacheArray(CacheBuffer().get(), uint32_t(cache_size / BUCKET_SIZE));
    ClearChunkCache();
  } else if (cache_size >= 1) {
    LogOnly("Error! Could not initialize tablebases!\nIncrease the cache size.");
    throw NalimovException("Increase the cache size, because it is too small.");
  }
}

int ScoreOfTableValue(int value) {
  // For example, value = TABLE_MATE_VALUE - 3 gives MateAtPly(6), and the loss value
  // -(TABLE_MATE_VALUE - 3) gives MatedAtPly(4) below.
  if (value > 0) return MateAtPly(2 * (TABLE_MATE_VALUE - value));
  if (value < 0) return MatedAtPly(2 * (TABLE_MATE_VALUE + value - 1));
  return 0;
}

bool Probe(const Board& board, int* score) {
  int32_t lists[2][PIECE_LIST_SIZE] = {};
  int counts[MATERIAL_LEVELS];
  if (!ReadColour(board.pieces[WHITE], lists[WHITE], counts)) return false;
  if (!ReadColour(board.pieces[BLACK], lists[BLACK], counts + 5)) return false;
  const int found = FindTableByMaterial(counts);
  if (found == 0) return false;

  // A negative class holds the material with the colours exchanged.
  const int side_to_move = board.side_to_move == WHITE ? 0 : 1;
  const bool reversed = found < 0;
  const int class_number = reversed ? -found : found;
  // For example, White king and pawn against Black king and rook finds -12 (krkp). Black's list
  // then goes first, and White to move becomes side 1.
  const int side = reversed ? 1 - side_to_move : side_to_move;
  const int32_t* first = reversed ? lists[BLACK] : lists[WHITE];
  const int32_t* second = reversed ? lists[WHITE] : lists[BLACK];
  if (!IsTableRegistered(class_number, side)) return false;

  const TablebaseDescriptor& descriptor = TABLEBASE_DESCRIPTORS[class_number];
  const uint64_t index = descriptor.index_function[side](first, second, NO_EN_PASSANT, reversed ? 1 : 0);
  // The bound is the table side's count, so a flagged class is checked against table 0 for either
  // side.
  if (index >= descriptor.entry_count[TableSide(class_number, side)]) return false;
  const int value = ProbeTableEntry(class_number, side, index);
  if (value == TABLE_VALUE_UNREADABLE) return false;
  *score = ScoreOfTableValue(value);
  return true;
}

}  // namespace NalimovTablebases
