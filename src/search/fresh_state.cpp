/*
 * Returns the search to its start-up state: each hash table is grown to at least its default size
 * and cleared, the settings are reset to defaults, and the random sequence is reseeded.
 */
#include "search/fresh_state.h"

#include <cstdint>

#include "core/hash.h"
#include "settings/search_parameters.h"
#include "util/random.h"

namespace {

// Only ever grows a table, so a table set larger than the default keeps its size.
void EnsureSize(ABSTRACT_HASH_TABLE& table, uint64_t bytes) {
  if (table.SizeInBytes() < bytes) table.Resize(bytes);
}

}  // namespace

void ResetToFreshSearchState() {
  EnsureSize(transposition_table, DEFAULT_TRANSPOSITION_TABLE_BYTES);
  EnsureSize(pawn_hash_table, DEFAULT_PAWN_HASH_TABLE_BYTES);
  EnsureSize(evaluation_hash_table, DEFAULT_EVALUATION_HASH_TABLE_BYTES);
  transposition_table.Clear();
  pawn_hash_table.Clear();
  evaluation_hash_table.Clear();
  search_parameters = SearchParameters{};
  SeedDeterministicRand(LaggedFibonacciGenerator::DEFAULT_SEED);
}
