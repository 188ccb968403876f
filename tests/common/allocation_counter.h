// Replaces the program's allocation functions to count allocations, so a test
// can show that a hot path allocates nothing, and to keep the largest request,
// so a test can show that some work runs in bounded memory. Include it in
// exactly one source file of a test program.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<bool> counting_allocations{true};
inline std::atomic<long> allocation_count{0};
inline std::atomic<std::size_t> largest_allocation{0};

// Replacement allocation functions pair malloc with free by design.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (counting_allocations) ++allocation_count;
  std::size_t largest = largest_allocation.load(std::memory_order_relaxed);
  while (size > largest &&
         !largest_allocation.compare_exchange_weak(largest, size, std::memory_order_relaxed)) {
  }
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
