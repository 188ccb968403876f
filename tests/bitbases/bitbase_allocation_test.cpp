// The probes run at search nodes and must not allocate. This program
// replaces the global allocation functions to count calls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "bitbases/bitbases.h"
#include "bitbases/test_positions.h"

namespace {
// Counts every call of the replaced operator new anywhere in the program.
long long allocations = 0;
}

void* operator new(std::size_t size) {
  ++allocations;
  // A zero-size request still gets a distinct non-null block. Failure throws bad_alloc, as
  // operator new must.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Memory comes from malloc, so both delete forms must release it with free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(BitbaseProbes, AllocateNothing) {
  const Board boards[] = {
      OrvexTest::MakeBoard("8/8/4K3/4P3/8/8/8/k7", WHITE),
      OrvexTest::MakeBoard("4k3/7p/8/8/8/8/P7/4K3", BLACK),
      OrvexTest::MakeBoard("2k5/8/8/4p3/4P3/8/7P/6K1", WHITE),
  };
  // Only the probing loop is measured; building the boards may allocate.
  const long long before = allocations;
  int total = 0;
  for (int i = 0; i < 1000; ++i)
    for (const Board& board : boards) {
      int score = 0;
      if (OrvexBitbases::ProbeBitbases(board, score)) total += score;
      total += OrvexBitbases::LookupTwoPawnsBitbase(i & 1, 4, 60, 8, 55);
    }
  EXPECT_EQ(allocations, before);
  EXPECT_NE(total, 0);
}

}  // namespace
