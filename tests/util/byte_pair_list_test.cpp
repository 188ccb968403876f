/*
 * Checks a zero-terminated list of key and value byte pairs, where appends keep their order and a
 * lookup returns the n-th value stored under a key.
 */
#include "util/byte_pair_list.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(BytePairList, AppendAndFindByKey) {
  std::int8_t buffer[16];
  buffer[0] = 0;
  AppendBytePair(buffer, 2, 12);
  AppendBytePair(buffer, -2, 50);
  AppendBytePair(buffer, 2, 13);
  EXPECT_EQ(buffer[6], 0);  // the list stays terminated
  EXPECT_EQ(FindBytePair(buffer, 2, 0), 12);
  EXPECT_EQ(FindBytePair(buffer, 2, 1), 13);
  EXPECT_EQ(FindBytePair(buffer, -2, 0), 50);
  // The second pair's key is at index 2, so -2 stored as an int8 reads back as 254 when taken as
  // unsigned.
  EXPECT_EQ(static_cast<std::uint8_t>(buffer[2]), 254);

  buffer[0] = 0;  // emptied for the next position
  AppendBytePair(buffer, -2, 63);
  EXPECT_EQ(FindBytePair(buffer, -2, 0), 63);
  EXPECT_EQ(buffer[2], 0);
}
