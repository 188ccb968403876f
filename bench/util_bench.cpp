// Utility workloads: splitting input lines and the deterministic generator.
#include <chrono>
#include <string>

#include "bench.h"
#include "util/header_constants.h"
#include "util/random.h"
#include "util/tokenizer.h"

namespace {

// Runs body calls times and returns the mean nanoseconds per call; calls must be positive, because
// the elapsed time is divided by it.
template <typename Body>
double NanosecondsPerCall(int calls, Body body) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) body();
  const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count() / calls;
}

void TokenizerWorkload() {
  const std::string line = "setboard \"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1\"";
  std::size_t words = 0;
  // Each call splits the same quoted setboard line; the token counts are summed into words.
  OrvexBench::Figure("util_tokenize_line_ns", NanosecondsPerCall(200000, [&] {
                       words += OrvexUtils::Tokenize(line, WHITESPACE, "\"'", "\"'", "").size();
                     }));
  std::string glued;
  // The glued text is "'a b'c" repeated 100000 times, or 600000 characters, and each of the 10
  // timed calls splits all of it.
  for (int i = 0; i < 100000; ++i) glued += "'a b'c";
  OrvexBench::Figure("util_tokenize_glued_100k_ns", NanosecondsPerCall(10, [&] {
                       words += OrvexUtils::Tokenize(glued, WHITESPACE, "\"'", "\"'", "").size();
                     }));
  // words is read only here, which ties every timed call to a possible output.
  if (words == 0) OrvexBench::Figure("util_tokenize_no_words", 0LL);
}

void RandomWorkload() {
  // A private generator, so the engine's own sequence is left untouched.
  LaggedFibonacciGenerator generator;
  std::int64_t sum = 0;
  OrvexBench::Figure("util_lagged_fibonacci_ns",
                     NanosecondsPerCall(1000000, [&] { sum += generator.Next(); }));
  // sum is read only here, so each generated value feeds a possible output.
  if (sum < 0) OrvexBench::Figure("util_lagged_fibonacci_negative", 0LL);
}

const OrvexBench::Registrar tokenizer_workload("util_tokenizer", TokenizerWorkload);
const OrvexBench::Registrar random_workload("util_random", RandomWorkload);

}  // namespace
