// Run-time check of internal invariants, active in every build. A failure
// reports through the output object and aborts: there is no recovery.
#pragma once

#include <string>

[[noreturn]] void CheckedAssertFailed(const std::string& expression, const std::string& file, int line,
                                      const std::string& description = "no error description available");

// CHECKED_ASSERT(condition) or CHECKED_ASSERT(condition, description).
#define CHECKED_ASSERT(condition, ...)                                                \
  do {                                                                                \
    if (!(condition)) [[unlikely]]                                                    \
      CheckedAssertFailed(#condition, __FILE__, __LINE__ __VA_OPT__(, ) __VA_ARGS__); \
  } while (false)
