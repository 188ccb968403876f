// Loading the bitbase files (log lines, exact sizes, reloads) and reading
// entries through the two-pawns and rammed-pawn probes. Files are written
// into a fresh temporary directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bitbases/bitbases.h"
#include "bitbases/test_positions.h"
#include "util/child_process.h"
#include "util/output_log.h"

using OrvexTest::MakeBoard;

namespace {

class BitbaseFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/orvex_bitbases_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    std::remove(Path("log").c_str());
    std::remove(Path(OrvexBitbases::TWO_PAWNS_BITBASE_FILE).c_str());
    std::remove(Path(OrvexBitbases::RAMMED_PAWN_BITBASE_FILE).c_str());
    std::remove(dir.c_str());
  }

  std::string Path(const std::string& name) const { return dir + "/" + name; }

  void WriteFile(const std::string& name, std::size_t size,
                 const std::vector<std::pair<std::size_t, int>>& bytes = {}) {
    std::vector<char> data(size, 0);
    for (const auto& [offset, value] : bytes) data[offset] = static_cast<char>(value);
    // A new file, not the old one truncated: the loader may still map that.
    std::remove(Path(name).c_str());
    std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
  }

  // Runs the loader with a log file attached and returns what it logged
  // (after the log file's header) and what reached standard output.
  std::string Load(std::string* console = nullptr) {
    EXPECT_TRUE(output_log.OpenFile(Path("log")));
    testing::internal::CaptureStdout();
    OrvexBitbases::LoadBitbasesFrom(dir);
    const std::string out = testing::internal::GetCapturedStdout();
    output_log.CloseFile();
    if (console != nullptr) *console = out;
    std::ifstream in(Path("log"));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t start = text.find("Loading bitbases");
    return start == std::string::npos ? text : text.substr(start);
  }

  std::string dir;
};

TEST_F(BitbaseFiles, JoinPathAlwaysAddsOneSlash) {
  EXPECT_EQ(OrvexBitbases::JoinPath(".", "kp_kp.obb"), "./kp_kp.obb");
  EXPECT_EQ(OrvexBitbases::JoinPath("/opt/orvex/", "kpp_kp_ram.obb"), "/opt/orvex//kpp_kp_ram.obb");
}

TEST_F(BitbaseFiles, MissingFilesAreReportedToTheLogOnly) {
  const uint8_t* two_pawns_before = OrvexBitbases::two_pawns_bitbase_data;
  const uint8_t* rammed_before = OrvexBitbases::rammed_pawn_bitbase_data;
  const bool console_before = output_log.SetConsoleEnabled(true);
  std::string console;
  EXPECT_EQ(Load(&console), "Loading bitbases (executables directory='" + dir + "'):\n" +
                                "- two pawns bitbases not found ('" + dir + "/kp_kp.obb')\n" +
                                "- rammed pawn bitbases not found ('" + dir + "/kpp_kp_ram.obb').\n" +
                                "- generic bitbases disabled\n");
  EXPECT_EQ(console, "");
  EXPECT_TRUE(output_log.IsConsoleEnabled());
  output_log.SetConsoleEnabled(console_before);
  EXPECT_EQ(OrvexBitbases::two_pawns_bitbase_data, two_pawns_before);
  EXPECT_EQ(OrvexBitbases::rammed_pawn_bitbase_data, rammed_before);

  // Without loaded files only single-pawn positions are answered.
  if (two_pawns_before == nullptr && rammed_before == nullptr) {
    int score = 0;
    EXPECT_FALSE(OrvexBitbases::ProbeBitbases(MakeBoard("4k3/7p/8/8/8/8/P7/4K3", WHITE), score));
    EXPECT_FALSE(OrvexBitbases::ProbeBitbases(MakeBoard("2k5/8/8/4p3/4P3/8/7P/6K1", WHITE), score));
    EXPECT_EQ(OrvexBitbases::LookupTwoPawnsBitbase(WHITE, 4, 60, 8, 55), 0);
  }
}

TEST_F(BitbaseFiles, FilesOfAWrongSizeAreRefused) {
  const uint8_t* two_pawns_before = OrvexBitbases::two_pawns_bitbase_data;
  const uint8_t* rammed_before = OrvexBitbases::rammed_pawn_bitbase_data;
  for (int delta : {-1, 1}) {
    WriteFile(OrvexBitbases::TWO_PAWNS_BITBASE_FILE, OrvexBitbases::TWO_PAWNS_BITBASE_SIZE + delta);
    WriteFile(OrvexBitbases::RAMMED_PAWN_BITBASE_FILE, OrvexBitbases::RAMMED_PAWN_BITBASE_SIZE + delta);
    EXPECT_EQ(Load(), "Loading bitbases (executables directory='" + dir + "'):\n" +
                          "Warning: Failed to open two pawns bitbases.\n" +
                          "Warning: Failed to open rammed pawn bitbases\n" + "- generic bitbases disabled\n")
        << "size delta " << delta;
    EXPECT_EQ(OrvexBitbases::two_pawns_bitbase_data, two_pawns_before);
    EXPECT_EQ(OrvexBitbases::rammed_pawn_bitbase_data, rammed_before);
  }
  try {
    OrvexBitbases::OpenTwoPawnsBitbase(Path(OrvexBitbases::TWO_PAWNS_BITBASE_FILE));
    ADD_FAILURE() << "a short file was loaded";
  } catch (const OrvexBitbases::CouldNotOpenFileException& e) {
    EXPECT_EQ(e.What(), "Could not open file '" + Path("kp_kp.obb") + "'");
  }
}

// The entries the probes must read: byte offset and bit position come from
// the file layout, the scores from the probes' rules.
TEST_F(BitbaseFiles, ProbesReadTheDocumentedEntries) {
  WriteFile(OrvexBitbases::TWO_PAWNS_BITBASE_FILE, OrvexBitbases::TWO_PAWNS_BITBASE_SIZE,
            {{48204, 3 << 6}, {48187, 1 << 6}, {481626, 3 << 4}});
  WriteFile(OrvexBitbases::RAMMED_PAWN_BITBASE_FILE, OrvexBitbases::RAMMED_PAWN_BITBASE_SIZE,
            {{1081405, 3 << 4}, {1081438, 1 << 6}, {1081395, 1 << 6}});
  EXPECT_EQ(Load(), "Loading bitbases (executables directory='" + dir + "'):\n" +
                        "- two pawns bitbases found\n" + "- rammed pawn bitbases found\n" +
                        "- generic bitbases disabled\n");
  ASSERT_NE(OrvexBitbases::two_pawns_bitbase_data, nullptr);
  ASSERT_NE(OrvexBitbases::rammed_pawn_bitbase_data, nullptr);

  struct Case {
    const char* placement;
    int side;
    int score;
  };
  const Case cases[] = {
      // Two pawns: Ke1 Pa2 against Ke8 Ph7; mover's pawn on its second rank.
      {"4k3/7p/8/8/8/8/P7/4K3", WHITE, 32671},
      {"4k3/7p/8/8/8/8/P7/4K3", BLACK, -32691},
      // Kc3 Pg4 against Kf6 Pb6, mover's pawn on its fourth rank.
      {"8/8/1p3k2/8/6P1/2K5/8/8", WHITE, 32679},
      {"8/8/1p3k2/8/6P1/2K5/8/8", BLACK, 0},
      // Rammed pair e4/e5, White strong and to move: the free pawn h2 is
      // on its second rank.
      {"2k5/8/8/4p3/4P3/8/7P/6K1", WHITE, 32671},
      // Rammed pair d4/d5 with Black strong (d5, a7); the weaker White
      // side is to move and wins, its king four steps from the blocked pawn.
      {"2k5/p7/8/3p4/3P4/8/8/6K1", WHITE, 32637 - 4 * 4},
      // White strong (e4/e5, h2), the weaker Black side to move wins with
      // its king three steps from the blocked pawn.
      {"8/4k3/8/4p3/4P3/8/7P/6K1", BLACK, 32625},
  };
  for (const Case& c : cases) {
    int score = -1;
    EXPECT_TRUE(OrvexBitbases::ProbeBitbases(MakeBoard(c.placement, c.side), score)) << c.placement;
    EXPECT_EQ(score, c.score) << c.placement << " side " << c.side;
  }
  EXPECT_EQ(OrvexBitbases::LookupTwoPawnsBitbase(WHITE, 4, 60, 8, 55), 3);
  EXPECT_EQ(OrvexBitbases::LookupTwoPawnsBitbase(BLACK, 4, 60, 8, 55), 1);

  // Not for the dispatcher: no rammed pair, an en-passant square, a piece.
  int score = 0;
  EXPECT_FALSE(OrvexBitbases::ProbeBitbases(MakeBoard("2k5/8/8/4p3/3P4/8/7P/6K1", WHITE), score));
  EXPECT_FALSE(
      OrvexBitbases::ProbeBitbases(MakeBoard("2k5/8/8/3pP3/3P4/8/8/6K1", WHITE, OrvexTest::Sq("d6")), score));
  EXPECT_FALSE(OrvexBitbases::ProbeBitbases(MakeBoard("2k5/8/8/4p3/4P3/8/7P/5BK1", WHITE), score));

  // A reload with a broken file keeps the bytes loaded earlier.
  const uint8_t* loaded = OrvexBitbases::two_pawns_bitbase_data;
  WriteFile(OrvexBitbases::TWO_PAWNS_BITBASE_FILE, 10);
  EXPECT_NE(Load().find("Warning: Failed to open two pawns bitbases.\n"), std::string::npos);
  EXPECT_EQ(OrvexBitbases::two_pawns_bitbase_data, loaded);
  EXPECT_EQ(OrvexBitbases::LookupTwoPawnsBitbase(WHITE, 4, 60, 8, 55), 3);
}

// The files are read when loaded, so another program cutting a file short
// or rewriting it afterwards changes no answer; a mapped file would fault at
// the next probe or answer from the new bytes. Run in a child, which a
// fault would end.
TEST_F(BitbaseFiles, AFileChangedAfterLoadingChangesNoAnswer) {
  const Board boards[] = {MakeBoard("4k3/7p/8/8/8/8/P7/4K3", WHITE),
                          MakeBoard("2k5/8/8/4p3/4P3/8/7P/6K1", WHITE)};
  const auto answers = [&] {
    std::string text;
    for (const Board& board : boards) {
      int score = 0;
      text += OrvexBitbases::ProbeBitbases(board, score) ? std::to_string(score) + " " : "none ";
    }
    return text + "\n";
  };
  struct Change {
    const char* what;
    bool refill;  // cut to nothing, then back to the full size in zeros
  };
  for (const Change& change : {Change{"cut short", false}, Change{"rewritten with zeros", true}}) {
    WriteFile(OrvexBitbases::TWO_PAWNS_BITBASE_FILE, OrvexBitbases::TWO_PAWNS_BITBASE_SIZE,
              {{48204, 3 << 6}});
    WriteFile(OrvexBitbases::RAMMED_PAWN_BITBASE_FILE, OrvexBitbases::RAMMED_PAWN_BITBASE_SIZE,
              {{1081405, 3 << 4}});
    const ChildResult child = RunInChild([&] {
      OrvexBitbases::LoadBitbasesFrom(dir);
      std::cout << answers();
      for (const auto& [name, size] :
           {std::pair{OrvexBitbases::TWO_PAWNS_BITBASE_FILE, OrvexBitbases::TWO_PAWNS_BITBASE_SIZE},
            std::pair{OrvexBitbases::RAMMED_PAWN_BITBASE_FILE, OrvexBitbases::RAMMED_PAWN_BITBASE_SIZE}})
        if (truncate(Path(name).c_str(), 0) != 0 ||
            (change.refill && truncate(Path(name).c_str(), off_t(size)) != 0))
          std::cout << "could not change " << name << "\n";
      std::cout << answers();
    });
    EXPECT_TRUE(child.Exited(0)) << change.what << ": status " << child.status;
    EXPECT_EQ(child.output, "32671 32671 \n32671 32671 \n") << change.what;
  }
}

}  // namespace
