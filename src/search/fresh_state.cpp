#include "search/fresh_state.h"

#include <cstdint>

#include "core/hash.h"
#include "settings/search_parameters.h"
#include "util/random.h"

namespace {

// The sizes the engine gives its tables at start-up.
constexpr uint64_t TRANSPOSITION_TABLE_BYTES = 32ull << 20;
constexpr uint64_t PAWN_HASH_TABLE_BYTES = 4ull << 20;
constexpr uint64_t EVALUATION_HASH_TABLE_BYTES = 4ull << 20;

void EnsureSize(ABSTRACT_HASH_TABLE& table, uint64_t bytes) {
  if (table.SizeInBytes() < bytes) table.Resize(bytes);
}

}  // namespace

void ResetToFreshSearchState() {
  EnsureSize(transposition_table, TRANSPOSITION_TABLE_BYTES);
  EnsureSize(pawn_hash_table, PAWN_HASH_TABLE_BYTES);
  EnsureSize(evaluation_hash_table, EVALUATION_HASH_TABLE_BYTES);
  transposition_table.Clear();
  pawn_hash_table.Clear();
  evaluation_hash_table.Clear();
  search_parameters = SearchParameters{};
  SeedDeterministicRand(LaggedFibonacciGenerator::DEFAULT_SEED);
}
