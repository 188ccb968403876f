#include "util/checked_assert.h"

#include <cstdlib>

#include "util/output_log.h"

void CheckedAssertFailed(const std::string& expression, const std::string& file, int line,
                         const std::string& description) {
  try {
    output_log << "CHECKED_ASSERT failed:\n"
               << expression << "\nfile: " << file << ", line: " << line << '\n'
               << description << "\n\n";
  } catch (...) {
    // The process ends either way; keep whatever part of the report got out.
  }
  output_log.Flush();
  std::abort();
}
