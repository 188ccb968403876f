#include "engine/program_startup.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/hash.h"

namespace {

// A table whose storage never grows, as under a tight memory limit.
class TableThatCannotGrow : public ABSTRACT_HASH_TABLE {
 public:
  bool Resize(uint64_t) override { return false; }
  void Clear() override {}
  uint64_t NumberOfSlots() const override { return 1024; }
  uint64_t NumberOfFreeSlots() const override { return 1024; }
  uint64_t EntrySize() const override { return 12; }
};

// The start-up sizes are no command the user typed, so a table that stays
// small must be reported, on one line, with the size it got.
TEST(ProgramStartup, ATableThatCannotGrowIsReportedWithTheSizeItGot) {
  TableThatCannotGrow table;
  std::ostringstream notice;
  EXPECT_FALSE(OrvexStartup::ResizeHashTable("transposition table", table, uint64_t{32} << 20, notice));
  EXPECT_EQ(notice.str(),
            "Warning: could not allocate the transposition table at 32.00 megabyte, it has 12.00 kilobyte\n");

  EVALUATION_HASH_TABLE real;
  std::ostringstream quiet;
  EXPECT_TRUE(OrvexStartup::ResizeHashTable("evaluation hashtable", real, uint64_t{1} << 20, quiet));
  EXPECT_EQ(quiet.str(), "");
}

}  // namespace
