/*
 * Pins the lagged Fibonacci generator and the global deterministic and nondeterministic draws
 * built on it. FillArray is checked against Knuth's check value. Next is checked against a fixed
 * list of first values and against the first 100 entries of each QUALITY-sized batch. The global
 * draws are tested either by searching a reference sequence or in a child process after reseeding,
 * so draws made during start-up do not upset the result.
 */
#include "util/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "util/child_process.h"
#include "util/output_log.h"
#include "util/temp_dir.h"

namespace {

// The first 16-bit values of the fixed-seed sequence. Position keys are drawn
// from it, so a change here changes every key of every run.
const std::vector<int> kFirstValues = {46804, 62784, 53530, 5304,  42991, 30262,
                                       57917, 9835,  6687,  58908, 59039, 62605};

}  // namespace

TEST(LaggedFibonacci, MatchesKnuthsPublishedCheckValue) {
  LaggedFibonacciGenerator generator;
  // static keeps the 2009-entry buffer off the stack.
  static std::int64_t buffer[2009];
  generator.Seed(310952);
  // After the same seed, 2010 fills of 1009 values and 1010 fills of 2009 values must both leave
  // 995235265 in the first slot.
  for (int m = 0; m <= 2009; ++m) generator.FillArray(buffer, 1009);
  EXPECT_EQ(buffer[0], 995235265);
  generator.Seed(310952);
  for (int m = 0; m <= 1009; ++m) generator.FillArray(buffer, 2009);
  EXPECT_EQ(buffer[0], 995235265);
}

TEST(LaggedFibonacci, FreshGeneratorGivesThePinnedSequence) {
  LaggedFibonacciGenerator generator;
  for (int expected : kFirstValues) EXPECT_EQ(generator.Next() & 0xffff, expected);
}

TEST(LaggedFibonacci, UsesFirstHundredOfEachBatch) {
  LaggedFibonacciGenerator drawn;
  LaggedFibonacciGenerator reference;
  // Seeding with DEFAULT_SEED must make this generator match a default-constructed one.
  reference.Seed(LaggedFibonacciGenerator::DEFAULT_SEED);
  static std::int64_t batch[LaggedFibonacciGenerator::QUALITY];
  for (int round = 0; round < 3; ++round) {
    reference.FillArray(batch, LaggedFibonacciGenerator::QUALITY);
    // Next hands out only the first 100 values of each batch before it fills another, so draw 101
    // equals batch[0] of the second fill.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(drawn.Next(), batch[i]) << round << ":" << i;
  }
}

TEST(DeterministicRand, GlobalSequenceIsTheFixedSeedSequence) {
  // Start-up may already have drawn keys; the values drawn now must continue
  // the fixed-seed sequence wherever it stands.
  std::vector<int> now;
  for (int i = 0; i < 16; ++i) now.push_back(DeterministicRand_16bit());
  LaggedFibonacciGenerator reference;
  std::vector<int> sequence;
  // 200000 reference values are taken to cover however many values start-up drew.
  for (int i = 0; i < 200000; ++i) sequence.push_back(static_cast<int>(reference.Next() & 0xffff));
  EXPECT_NE(std::search(sequence.begin(), sequence.end(), now.begin(), now.end()), sequence.end());
}

TEST(DeterministicRand, SixtyFourBitsFromFourDrawsLowFirst) {
  const ChildResult child = RunInChild([] {
    SeedDeterministicRand(LaggedFibonacciGenerator::DEFAULT_SEED);
    const std::uint64_t a = DeterministicRand_16bit(), b = DeterministicRand_16bit(),
                        c = DeterministicRand_16bit(), d = DeterministicRand_16bit();
    SeedDeterministicRand(LaggedFibonacciGenerator::DEFAULT_SEED);
    // The 64-bit value is four 16-bit draws with the first in the lowest bits, a + b·2^16 + c·2^32
    // + d·2^48; the child prints 1 when they agree.
    std::cout << (DeterministicRand_64bit() == a + (b << 16) + (c << 32) + (d << 48));
  });
  EXPECT_EQ(child.output, "1");
}

TEST(NonDeterministicRand, NoteOnEleventhCallOnly) {
  TempDir dir;
  ASSERT_TRUE(dir.Ok());
  const std::string log = dir.File("rand.log");
  const ChildResult child = RunInChild([&] {
    output_log.OpenFile(log);
    for (int call = 1; call <= 14; ++call) {
      const int value = NonDeterministicRand_16bit();
      // Values must lie in 0..32767; a value outside that range prints "range", which fails the
      // empty-output check.
      if (value < 0 || value > 32767) std::cout << "range ";
      // The console is off so that the markers reach the log file only.
      output_log.SetConsoleEnabled(false);
      output_log << "after " << call << "\n";
      output_log.SetConsoleEnabled(true);
    }
    output_log.CloseFile();
  });
  ASSERT_TRUE(child.Exited(0));
  EXPECT_EQ(child.output, "");
  const std::string text = ReadWholeFile(log);
  const std::string note =
      "Note: NonDeterministicRand_16bit seems to be used more often than originally intended. "
      "This could be a problem, because its implementation is bad. (not sent to xboard)\n";
  const std::size_t at = text.find(note);
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_EQ(text.find(note, at + 1), std::string::npos);
  // The note sits between the markers of calls 10 and 11, so it was written during the eleventh
  // call; 9 is the length of "after 10\n".
  EXPECT_EQ(text.substr(at - 9, 9), "after 10\n");
  EXPECT_EQ(text.substr(at + note.size(), 9), "after 11\n");
}
