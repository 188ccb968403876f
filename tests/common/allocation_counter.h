// Replaces the program's allocation functions to count allocations, so a test
// can show that a hot path allocates nothing. Include it in exactly one
// source file of a test program.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<bool> counting_allocations{true};
inline std::atomic<long> allocation_count{0};

// Replacement allocation functions pair malloc with free by design.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (counting_allocations) ++allocation_count;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
