/*
 * Provides a lagged Fibonacci generator whose state Fill refreshes in batches, a file-local
 * instance of it behind the deterministic 16- and 64-bit draws, and a separate time-seeded linear
 * congruential step for nondeterministic draws.
 */
#include "util/random.h"

#include <ctime>

#include "util/output_log.h"

namespace {

template <typename Value>
constexpr Value ModDiff(Value x, Value y) {
  return (x - y) & Value(LaggedFibonacciGenerator::MM - 1);
}

LaggedFibonacciGenerator deterministic_generator;

}  // namespace

template <typename Value>
void LaggedFibonacciGenerator::Fill(Value* aa, int n) {
  int i, j;
  // n must be at least KK: the state fills aa[0..KK), later entries follow aa[j] = aa[j-KK] -
  // aa[j-LL], and the next state is built from the values at the end of aa.
  for (j = 0; j < KK; j++) aa[j] = state[j];
  for (; j < n; j++) aa[j] = ModDiff(aa[j - KK], aa[j - LL]);
  for (i = 0; i < LL; i++, j++) state[i] = Word(ModDiff(aa[j - KK], aa[j - LL]));
  for (; i < KK; i++, j++) state[i] = Word(ModDiff(aa[j - KK], Value(state[i - LL])));
}

void LaggedFibonacciGenerator::FillArray(std::int64_t* aa, int n) { Fill(aa, n); }

// Knuth's ran_start (2002 revision): bootstrap from the seed, then square and
// multiply by z in the polynomial ring driven by the seed's bits.
void LaggedFibonacciGenerator::Seed(std::int64_t seed) {
  int t, j;
  std::int64_t x[KK + KK - 1] = {};
  std::int64_t ss = (seed + 2) & (MM - 2);
  for (j = 0; j < KK; j++) {
    x[j] = ss;
    ss <<= 1;
    if (ss >= MM) ss -= MM - 2;
  }
  x[1]++;
  for (ss = seed & (MM - 1), t = TT - 1; t;) {
    for (j = KK - 1; j > 0; j--) x[j + j] = x[j], x[j + j - 1] = 0;
    for (j = KK + KK - 2; j >= KK; j--) {
      x[j - (KK - LL)] = ModDiff(x[j - (KK - LL)], x[j]);
      x[j - KK] = ModDiff(x[j - KK], x[j]);
    }
    if (ss & 1) {
      for (j = KK; j > 0; j--) x[j] = x[j - 1];
      x[0] = x[KK];
      x[LL] = ModDiff(x[LL], x[KK]);
    }
    if (ss)
      ss >>= 1;
    else
      t--;
  }
  for (j = 0; j < LL; j++) state[j + KK - LL] = Word(x[j]);
  for (; j < KK; j++) state[j - LL] = Word(x[j]);
  // Ten discarded batches warm the state up before its first use.
  for (j = 0; j < 10; j++) FillArray(x, KK + KK - 1);
  read_position = -1;
  seeded = true;
}

// A fresh batch of QUALITY values of which only the first KK are used.
// Also the first draw's seeding.
std::int64_t LaggedFibonacciGenerator::Cycle() {
  if (!seeded) Seed(DEFAULT_SEED);
  Fill(buffer, QUALITY);
  // buffer[0] is returned by this call, so reading continues at index 1.
  read_position = 1;
  return buffer[0];
}

int DeterministicRand_16bit() { return static_cast<int>(deterministic_generator.Next() & 0xffff); }

std::uint64_t DeterministicRand_64bit() {
  std::uint64_t value = 0;
  // Four 16-bit draws at shifts 0, 16, 32 and 48, the first one landing in the lowest bits.
  for (int shift = 0; shift < 64; shift += 16)
    value |= static_cast<std::uint64_t>(DeterministicRand_16bit()) << shift;
  return value;
}

void SeedDeterministicRand(std::int64_t seed) { deterministic_generator.Seed(seed); }

int NonDeterministicRand_16bit() {
  static int calls = 0;
  static std::uint32_t state = 0;
  // The first call seeds from the low 16 bits of the clock, the eleventh call logs the note once
  // and sets calls to -1, and every later call skips this block.
  if (calls >= 0) {
    if (calls == 10) {
      LogOnly(
          "Note: NonDeterministicRand_16bit seems to be used more often than originally "
          "intended. This could be a problem, because its implementation is bad.");
      calls = -1;
    } else {
      if (calls == 0) state = static_cast<std::uint32_t>(std::time(nullptr)) & 0xffff;
      calls++;
    }
  }
  state = state * 1103515245u + 12345u;
  // Bits 16 to 30 of the state, so the result runs from 0 to 32767.
  return static_cast<int>((state >> 16) & 32767);
}
