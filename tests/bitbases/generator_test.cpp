// Bitbase generation from test tables: every kp_kp entry against the tables'
// pattern, the rammed-pawn file from all-draw tables, the start check, and a
// failed, killed or misdirected run never leaving a file under the bitbase's
// name nor harming an older one.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
// Named in the tablebase headers, but a macro in <sys/mount.h>.
#undef BLOCK_SIZE

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>

#include "bitbases/bitbase_generator.h"
#include "bitbases/bitbases.h"
#include "bitbases/pawn_ending_tables.h"
#include "common/file_size_limit.h"
#include "core/board.h"
#include "util/atomic_file.h"
#include "util/child_process.h"
#include "util/output_log.h"
#include "util/terminal.h"

namespace bitbase_test {
namespace {

namespace fs = std::filesystem;
using OrvexGenerator::GenerationFailed;

std::vector<std::string> FileNames(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string FailureText(void (*generate)(const std::string&), const std::string& path) {
  try {
    generate(path);
  } catch (const GenerationFailed& failure) {
    return failure.What();
  }
  return "no failure";
}

// Unloads kp_kp.obb at the end of a test that loaded one from its folder.
class TwoPawnsDataGuard {
 public:
  ~TwoPawnsDataGuard() { OrvexBitbases::two_pawns_bitbase_data = nullptr; }
};

// ---- The start check

TEST(BitbaseGeneratorStart, WithoutTablebasesBothFailAndLeaveNoFile) {
  if (TablebasesOpened()) GTEST_SKIP() << "tablebases were opened earlier in this process";
  ScratchDir out;
  EXPECT_EQ(FailureText(&OrvexGenerator::GenerateTwoPawnsBitbase, out.File("kp_kp.obb")),
            "tablebases not loaded");
  EXPECT_EQ(FailureText(&OrvexGenerator::GenerateRammedPawnBitbase, out.File("kpp_kp_ram.obb")),
            "tablebases not loaded");
  EXPECT_TRUE(FileNames(out.Path()).empty());
}

TEST(BitbaseGeneratorStart, AMissingEndingFailsBeforeAnyFileIsMade) {
  ScratchDir tables, out;
  WriteDrawnKpkTables(tables);
  OpenTables(tables);
  EXPECT_EQ(FailureText(&OrvexGenerator::GenerateTwoPawnsBitbase, out.File("kp_kp.obb")),
            "endgame king+pawn vs king+pawn not available");
  EXPECT_EQ(FailureText(&OrvexGenerator::GenerateRammedPawnBitbase, out.File("kpp_kp_ram.obb")),
            "endgame king+pawn+pawn vs king+pawn not available");
  EXPECT_TRUE(FileNames(out.Path()).empty());
}

// ---- Failures of the file phase

TEST(BitbaseGeneratorFailure, AFolderThatDoesNotExistIsAnIoError) {
  ScratchDir tables, out;
  WriteDrawnKpkpTables(tables);
  OpenTables(tables);
  EXPECT_EQ(FailureText(&OrvexGenerator::GenerateTwoPawnsBitbase, out.File("missing/kp_kp.obb")), "IO error");
  EXPECT_TRUE(FileNames(out.Path()).empty());
}

TEST(BitbaseGeneratorFailure, APositionTheTablesCannotAnswerStopsTheRunWithoutAFile) {
  ScratchDir tables, out;
  WriteDrawnKpkpTables(tables);
  // The first position the generator sets up: White Ka1 Pa2, Black Kc1 Pb2.
  int8_t squares[64] = {};
  squares[0] = KING;
  squares[2] = -KING;
  squares[8] = PAWN;
  squares[9] = -PAWN;
  Board board;
  ASSERT_TRUE(tb_test::SetBoard(board, squares, WHITE));
  MarkUnreadable(tables, "kpkp", board);
  EXPECT_EQ(FailureText(&OrvexGenerator::GenerateTwoPawnsBitbase, out.File("kp_kp.obb")),
            "Tablebase corruption detected");
  EXPECT_TRUE(FileNames(out.Path()).empty());
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(BitbaseGeneratorFailure, ARammedPawnPositionNotFoundIsLoggedWithItsBoard) {
  ScratchDir tables, out;
  WriteDrawnKppkpTables(tables);
  // The first position set up: White Ka1 Pa2 Pb2, Black Kc1 Pb3, White to move.
  int8_t squares[64] = {};
  squares[0] = KING;
  squares[2] = -KING;
  squares[8] = PAWN;
  squares[9] = PAWN;
  squares[17] = -PAWN;
  Board board;
  ASSERT_TRUE(tb_test::SetBoard(board, squares, WHITE));
  MarkUnreadable(tables, "kppkp", board);

  ASSERT_TRUE(output_log.SetFileName(out.File("log.txt")));
  std::ostringstream console;
  std::streambuf* saved = std::cout.rdbuf(console.rdbuf());
  const std::string failure =
      FailureText(&OrvexGenerator::GenerateRammedPawnBitbase, out.File("kpp_kp_ram.obb"));
  std::cout.rdbuf(saved);
  output_log.SetFileName("");

  EXPECT_EQ(failure, "Tablebase corruption detected");
  EXPECT_EQ(console.str(), "");
  EXPECT_TRUE(output_log.IsConsoleEnabled());
  const std::string log = ReadFile(out.File("log.txt"));
  EXPECT_NE(log.find("Corrupted position found:\n"), std::string::npos) << log;
  EXPECT_EQ(FileNames(out.Path()), std::vector<std::string>{"log.txt"});
}

// A run killed half-way leaves only a temporary file, which no later run
// or load takes for the bitbase.
TEST(BitbaseGeneratorFailure, AKilledRunLeavesNoFileUnderTheBitbaseName) {
  ScratchDir tables, out;
  WriteDrawnKpkpTables(tables);
  OpenTables(tables);
  const std::string target = out.File("kp_kp.obb");
  std::cout.flush();
  const pid_t child = fork();
  if (child == 0) {
    try {
      OrvexGenerator::GenerateTwoPawnsBitbase(target);
    } catch (...) {
    }
    _exit(0);
  }
  // Killed once the temporary file exists, i.e. inside the file phase.
  for (int wait = 0; wait < 500 && FileNames(out.Path()).empty(); ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it could be killed";
  EXPECT_FALSE(FileExists(target));
  for (const std::string& name : FileNames(out.Path()))
    EXPECT_FALSE(name.size() >= 4 && name.compare(name.size() - 4, 4, ".obb") == 0) << name;

  TwoPawnsDataGuard guard;
  OrvexBitbases::two_pawns_bitbase_data = nullptr;
  OrvexBitbases::LoadBitbasesFrom(out.Path());
  EXPECT_EQ(OrvexBitbases::two_pawns_bitbase_data, nullptr);
}

// Mounts a small memory file system on path, seen by this process alone: a
// new mount namespace, inside a new user namespace when not privileged.
// False where the system allows neither.
bool MountSmallFileSystem(const std::string& path) {
  if (unshare(CLONE_NEWNS) != 0) {
    const std::string uid_map = "0 " + std::to_string(geteuid()) + " 1";
    const std::string gid_map = "0 " + std::to_string(getegid()) + " 1";
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << uid_map;
    std::ofstream("/proc/self/gid_map") << gid_map;
  }
  // Private, so the mount never reaches the namespace the test started in.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  return mount("orvex_test", path.c_str(), "tmpfs", 0, "size=64k") == 0;
}

// A run that cannot write its whole file, on a full disk or past the
// file-size limit (SIGXFSZ ignored, as the engine does), reports an IO error,
// removes its temporary file and leaves an older file of the bitbase's name
// as it was. Each runs in a child, which a fault would end.
TEST(BitbaseGeneratorFailure, AFullDiskOrTheFileSizeLimitKeepsTheOldFile) {
  ScratchDir tables;
  WriteDrawnKpkpTables(tables);
  OpenTables(tables);
  for (const bool full_disk : {true, false}) {
    ScratchDir out;
    const std::string target = out.File("kp_kp.obb");
    const ChildResult child = RunInChild([&] {
      if (full_disk && !MountSmallFileSystem(out.Path())) {
        std::cout << "no mount";
        return;
      }
      std::ofstream(target) << "old bitbase\n";
      std::unique_ptr<test_common::FileSizeLimit> limit;
      if (!full_disk) limit = std::make_unique<test_common::FileSizeLimit>(100000);
      std::cout << FailureText(&OrvexGenerator::GenerateTwoPawnsBitbase, target) << "\n";
      limit.reset();
      std::cout << ReadFile(target);
      for (const std::string& name : FileNames(out.Path())) std::cout << name << "\n";
    });
    if (full_disk && child.output == "no mount") {
      std::cout << "no small file system could be mounted; the full disk is not tried\n";
      continue;
    }
    const char* what = full_disk ? "full disk" : "file-size limit";
    EXPECT_TRUE(child.Exited(0)) << what << ": status " << child.status;
    EXPECT_EQ(child.output, "IO error\nold bitbase\nkp_kp.obb\n") << what;
  }
}

// A signal that ends the run while the file is written finds its temporary
// name noted, so the engine's handler removes it (here the handler of
// SIGXFSZ, which a write past the file-size limit raises).
TEST(BitbaseGeneratorFailure, ASignalDuringTheWriteFindsTheTemporaryFileNoted) {
  ScratchDir tables, out;
  WriteDrawnKpkpTables(tables);
  OpenTables(tables);
  const std::string target = out.File("kp_kp.obb");
  const ChildResult child = RunInChild([&] {
    // The write past the size limit raises SIGXFSZ in the middle of it.
    test_common::RemoveNotedFileAndExitPast(100000);
    OrvexGenerator::GenerateTwoPawnsBitbase(target);
  });
  EXPECT_TRUE(child.Exited(test_common::NOTED_FILE_REMOVED_STATUS)) << "status " << child.status;
  EXPECT_EQ(FileNames(out.Path()), std::vector<std::string>{}) << "no temporary file is left";
}

// ---- Whole files

// Every entry of kp_kp.obb, read through the probes' own layout, against the
// pattern the tables were written with; the target is a dangling link that
// the run must replace rather than follow.
TEST(BitbaseGeneratorFiles, EveryTwoPawnsEntryFollowsTheTables) {
  ScratchDir tables, out, elsewhere;
  WriteKpkpTables(tables);
  const std::string target = out.File("kp_kp.obb");
  fs::create_symlink(elsewhere.File("victim"), target);

  OrvexGenerator::GenerateTwoPawnsBitbase(target);

  EXPECT_FALSE(fs::exists(elsewhere.File("victim")));
  ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
  EXPECT_EQ(fs::file_size(target), OrvexBitbases::TWO_PAWNS_BITBASE_SIZE);
  EXPECT_EQ(FileNames(out.Path()), std::vector<std::string>{"kp_kp.obb"});

  TwoPawnsDataGuard guard;
  OrvexBitbases::OpenTwoPawnsBitbase(target);
  const std::uint8_t* bytes = OrvexBitbases::two_pawns_bitbase_data;
  for (std::size_t i = 0; i < OrvexBitbases::TWO_PAWNS_BITBASE_SIZE; ++i)
    for (int k = 0; k < 4; ++k) ASSERT_NE((bytes[i] >> (2 * k)) & 3, 2) << "byte " << i;
  int wins = 0, losses = 0;
  for (int wp = 8; wp < 56; ++wp)
    for (int bp = 8; bp < 56; ++bp)
      for (int wk = 0; wk < 64; ++wk)
        for (int bk = 0; bk < 64; ++bk) {
          const int expected = LegalKpkp(WHITE, wk, bk, wp, bp) ? PatternEntry(WHITE, wk, bk, wp, bp) : 0;
          const int entry = OrvexBitbases::LookupTwoPawnsBitbase(WHITE, wk, bk, wp, bp);
          ASSERT_EQ(entry, expected) << "wk " << wk << " bk " << bk << " wp " << wp << " bp " << bp;
          wins += entry == 3;
          losses += entry == 1;
        }
  // The pattern gives each value to about a third of the positions.
  EXPECT_GT(wins, 1000000);
  EXPECT_GT(losses, 1000000);
}

// The rename at the end of a whole run fails: the temporary file goes and
// the folder in the target's place stays as it was.
TEST(BitbaseGeneratorFilesLong, ATargetThatIsAFolderFailsAfterTheRunWithoutLeftovers) {
  ScratchDir tables, out;
  WriteDrawnKpkpTables(tables);
  OpenTables(tables);
  fs::create_directory(out.File("kp_kp.obb"));
  EXPECT_EQ(FailureText(&OrvexGenerator::GenerateTwoPawnsBitbase, out.File("kp_kp.obb")), "IO error");
  EXPECT_EQ(FileNames(out.Path()), std::vector<std::string>{"kp_kp.obb"});
  EXPECT_TRUE(fs::is_directory(out.File("kp_kp.obb")));
}

// All-draw tables: only the seven damaged entries of the Black-to-move table
// (read as losses for Black) may put a win for the stronger side in the file.
TEST(BitbaseGeneratorFilesLong, RammedPawnFileFromDrawnTables) {
  ScratchDir tables, out;
  WriteDrawnKppkpTables(tables);
  OpenTables(tables);
  const std::string target = out.File("kpp_kp_ram.obb");
  OrvexGenerator::GenerateRammedPawnBitbase(target);
  ASSERT_EQ(fs::file_size(target), OrvexBitbases::RAMMED_PAWN_BITBASE_SIZE);

  const uint64_t damaged[] = {56802428, 56811076, 56849992, 56858640, 59592489, 67775659, 71071628};
  const int kppkp = tb_test::ClassNumber("kppkp");
  std::string expected(OrvexBitbases::RAMMED_PAWN_BITBASE_SIZE, '\0');
  Board board;
  for (int fp = 8; fp < 56; ++fp)
    for (int row = 1; row <= 5; ++row)
      for (int file = 0; file < 4; ++file) {
        const int rammed = row * 8 + file;
        const int white_pawns[2] = {fp, rammed}, black_pawn = rammed + 8;
        for (int wk = 0; wk < 64; ++wk)
          for (int bk = 0; bk < 64; ++bk) {
            if (!OrvexGenerator::SetUpPawnEnding(board, BLACK, wk, bk, white_pawns, 2, &black_pawn, 1))
              continue;
            const uint64_t index = tb_test::IndexOf(kppkp, 1, board);
            if (std::find(std::begin(damaged), std::end(damaged), index) == std::end(damaged)) continue;
            const int offset = ((row - 1) * 4 + file) * 98304 + (fp - 8) * 2048 + wk * 32 + (bk & 31);
            expected[size_t(offset)] |= char(3 << (4 * (bk >> 5) + 2));
          }
      }
  EXPECT_TRUE(ReadFile(target) == expected);
}

}  // namespace
}  // namespace bitbase_test
