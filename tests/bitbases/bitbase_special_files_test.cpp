// Bitbase files that are not regular files: a FIFO would block the engine
// at start-up and a device never ends, so both are logged and skipped.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "bitbases/bitbases.h"
#include "util/output_log.h"

namespace {

TEST(BitbaseSpecialFiles, AFifoOrADeviceIsLoggedAndSkippedWithoutBlocking) {
  char pattern[] = "/tmp/orvex_bitbase_fifo_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string fifo = dir + "/" + OrvexBitbases::TWO_PAWNS_BITBASE_FILE;
  const std::string device = dir + "/" + OrvexBitbases::RAMMED_PAWN_BITBASE_FILE;
  const std::string log = dir + "/log";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", device.c_str()), 0);
  const std::uint8_t* two_pawns_before = OrvexBitbases::two_pawns_bitbase_data;
  const std::uint8_t* rammed_before = OrvexBitbases::rammed_pawn_bitbase_data;

  ASSERT_TRUE(output_log.OpenFile(log));
  alarm(30);  // a blocking open fails the test instead of hanging it
  testing::internal::CaptureStdout();
  OrvexBitbases::LoadBitbasesFrom(dir);
  const std::string console = testing::internal::GetCapturedStdout();
  alarm(0);
  output_log.CloseFile();

  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Warning: Failed to open two pawns bitbases.\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Warning: Failed to open rammed pawn bitbases\n"), std::string::npos) << text;
  EXPECT_NE(text.find("- generic bitbases disabled\n"), std::string::npos) << "the loader goes on";
  EXPECT_EQ(console, "");
  EXPECT_EQ(OrvexBitbases::two_pawns_bitbase_data, two_pawns_before);
  EXPECT_EQ(OrvexBitbases::rammed_pawn_bitbase_data, rammed_before);

  std::remove(log.c_str());
  std::remove(fifo.c_str());
  std::remove(device.c_str());
  std::remove(dir.c_str());
}

}  // namespace
