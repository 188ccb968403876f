// The two pseudo-random generators. The deterministic one gives the same
// sequence in every run (the position keys are drawn from it); the other is
// clock-seeded and meant for a handful of calls.
#pragma once

#include <cstdint>

// Knuth's lagged-Fibonacci generator (KK 100, LL 37, 30-bit words), using
// the first 100 values of every batch of 1009.
class LaggedFibonacciGenerator {
 public:
  static constexpr int KK = 100;
  static constexpr int LL = 37;
  static constexpr std::int64_t MM = std::int64_t{1} << 30;
  static constexpr int TT = 70;
  static constexpr int QUALITY = 1009;

  void Seed(std::int64_t seed);
  // Next 30-bit value; seeds with DEFAULT_SEED on first use.
  std::int64_t Next() {
    if (seeded && read_position >= 0 && read_position < KK) return buffer[read_position++];
    return Cycle();
  }
  // Fills aa[0..n) (n >= KK) and advances the state.
  void FillArray(std::int64_t* aa, int n);

  static constexpr std::int64_t DEFAULT_SEED = 310952;

 private:
  // The 30-bit values are kept in 32-bit words: differences taken modulo
  // 2^32 and masked are the same as modulo 2^30, and a batch then takes half
  // the vector work.
  using Word = std::uint32_t;
  template <typename Value>
  void Fill(Value* aa, int n);
  std::int64_t Cycle();

  Word state[KK] = {};
  Word buffer[QUALITY] = {};
  // Next unread value of the batch (only the first KK are handed out), or -1
  // when nothing has been produced since seeding.
  int read_position = -1;
  bool seeded = false;
};

// Low 16 bits of the next value of the process-wide deterministic sequence.
int DeterministicRand_16bit();
// Four 16-bit draws, lowest bits first.
std::uint64_t DeterministicRand_64bit();
void SeedDeterministicRand(std::int64_t seed);

// 0 to 32767 from a clock-seeded linear congruential generator.
int NonDeterministicRand_16bit();
