// generate and verify: job listing, the refusals, progress and result lines,
// a failing job stopping the rest, the reload after generation, and a full
// generate-then-verify run over test tables.
#include "commands/job_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "bitbases/bitbases.h"
#include "bitbases/pawn_ending_tables.h"
#include "commands/engine_fixture.h"
#include "util/child_process.h"
#include "util/output_log.h"

namespace engine_test {
namespace {

using namespace OrvexInterfaces;
namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces digits and dots after "done (" so timings compare.
std::string WithoutTimes(std::string text) {
  for (std::size_t at = text.find("done ("); at != std::string::npos; at = text.find("done (", at + 1)) {
    std::size_t end = at + 6;
    while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.' ||
                                 text[end] == 'e' || text[end] == '-'))
      ++end;
    text.replace(at + 6, end - at - 6, "T");
  }
  return text;
}

class JobCommands : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    MakeDriver(true);
    E().settings.game_mode = GAME_MODE_FORCE;
    ASSERT_TRUE(bitbase_dir.Path().size() > 0);
    ASSERT_TRUE(output_log.SetFileName(bitbase_dir.File("engine.log")));
  }
  void TearDown() override {
    output_log.SetFileName("");
    // The bitbases loaded from this test's folder go with it.
    OrvexBitbases::two_pawns_bitbase_data = nullptr;
    OrvexBitbases::rammed_pawn_bitbase_data = nullptr;
    DriverTest::TearDown();
  }

  // Runs the command once; what it threw and what reached standard output.
  std::pair<std::string, std::string> Exec(Command* command) {
    const std::unique_ptr<Command> held(command);
    CaptureStdout capture;
    const std::string outcome = RunOnce(*held);
    done = held->done;
    return {outcome, capture.Text()};
  }
  std::pair<std::string, std::string> Generate(const std::string& words) {
    const std::string line = words.empty() ? "generate" : "generate " + words;
    return Exec(new Command_Generate(words, line, bitbase_dir.Path()));
  }
  std::pair<std::string, std::string> Verify(const std::string& words) {
    return Exec(new Command_Verify(words, words.empty() ? "verify" : "verify " + words));
  }
  std::string Log() { return ReadFile(bitbase_dir.File("engine.log")); }

  bitbase_test::ScratchDir bitbase_dir, tables;
  bool done = false;
};

TEST_F(JobCommands, WithoutWordsTheJobsAreListedInAnyGameMode) {
  E().settings.game_mode = GAME_MODE_ONE_SIDE;
  auto [outcome, shown] = Generate("");
  EXPECT_EQ(outcome, "");
  EXPECT_TRUE(done);
  EXPECT_EQ(shown, "List of available generation jobs:\ntwo_pawns rammed_pawn\n");
  std::tie(outcome, shown) = Verify("");
  EXPECT_EQ(outcome, "");
  EXPECT_TRUE(done);
  EXPECT_EQ(shown, "List of available verification jobs:\nsingle_pawn two_pawns rammed_pawn\n");
}

TEST_F(JobCommands, BadDescriptionsAreRefusedBeforeAnyJobRuns) {
  const struct {
    bool force;
    bool generate;
    const char* words;
    const char* error;
  } cases[] = {
      {false, true, "two_pawns", "Error (must be in force mode): generate two_pawns"},
      {false, false, "foo", "Error (must be in force mode): verify foo"},
      {true, true, "single_pawn",
       "Error (Support for single pawn bitbase generation disabled): generate single_pawn"},
      {true, true, "generic_xyz",
       "Error (Support for generic bitbase generation disabled): generate generic_xyz"},
      {true, true, "two_pawns foo",
       "Error (Could not parse generation job description 'foo'): generate two_pawns foo"},
      {true, true, "Two_Pawns",
       "Error (Could not parse generation job description 'Two_Pawns'): generate Two_Pawns"},
      {true, false, "generic", "Error (Generic bitbases verification not supported): verify generic"},
      {true, false, "[two_pawns]",
       "Error (Could not parse verify job description '[two_pawns]'): verify [two_pawns]"},
      {true, false, "single_pawn ALL",
       "Error (Could not parse verify job description 'ALL'): verify single_pawn ALL"},
      // An unbalanced bracket is a description that cannot be split.
      {true, false, "[two_pawns",
       "Error (Could not parse verify job description '[two_pawns'): verify [two_pawns"},
  };
  for (const auto& c : cases) {
    E().settings.game_mode = c.force ? GAME_MODE_FORCE : GAME_MODE_ONE_SIDE;
    const auto [outcome, shown] = c.generate ? Generate(c.words) : Verify(c.words);
    EXPECT_EQ(outcome, std::string("ErrorCommand ") + c.error);
    EXPECT_EQ(shown, "") << c.words;
  }
  EXPECT_TRUE(fs::is_empty(bitbase_dir.Path()) || fs::exists(bitbase_dir.File("engine.log")));
  EXPECT_FALSE(fs::exists(bitbase_dir.File("kp_kp.obb")));
}

TEST_F(JobCommands, GenerateSkipsExistingFilesAndStillReloads) {
  for (const auto& [name, size] : {std::pair{"kp_kp.obb", OrvexBitbases::TWO_PAWNS_BITBASE_SIZE},
                                   std::pair{"kpp_kp_ram.obb", OrvexBitbases::RAMMED_PAWN_BITBASE_SIZE}})
    ASSERT_TRUE(tb_test::WriteSparseDrawTable(bitbase_dir.File(name), size));
  OrvexBitbases::two_pawns_bitbase_data = nullptr;
  OrvexBitbases::rammed_pawn_bitbase_data = nullptr;

  const auto [outcome, shown] = Generate("all");
  EXPECT_EQ(outcome, "");
  EXPECT_TRUE(done);
  EXPECT_EQ(shown,
            "Generating king+pawn vs king+pawn bitbases data file...skipped (file already exists)\n"
            "Generating rammed pawn bitbases data file...skipped (file already exists)\n");
  EXPECT_NE(OrvexBitbases::two_pawns_bitbase_data, nullptr);
  EXPECT_NE(OrvexBitbases::rammed_pawn_bitbase_data, nullptr);
  const std::string log_text = Log();
  EXPECT_NE(log_text.find("Generation finished. Reloading bitbases."), std::string::npos) << log_text;
  EXPECT_NE(log_text.find("Loading bitbases (executables directory='" + bitbase_dir.Path() + "'):"),
            std::string::npos);
}

// A FIFO under the file's name exists as far as the job is concerned: it is
// skipped without the FIFO being opened (which would block; the child
// running the command is ended by an alarm if it does), and it stays.
TEST_F(JobCommands, AFifoUnderTheFilesNameIsSkippedWithoutBlocking) {
  const std::string fifo = bitbase_dir.File("kp_kp.obb");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const ChildResult child = RunInChild([&] {
    alarm(20);
    const auto [outcome, shown] = Generate("two_pawns");
    output_log.Flush();
    std::cout << outcome << '|' << shown;
  });
  EXPECT_TRUE(child.Exited(0)) << "status " << child.status;
  EXPECT_EQ(child.output,
            "|Generating king+pawn vs king+pawn bitbases data file...skipped (file already exists)\n");
  const std::string log_text = Log();
  EXPECT_NE(log_text.find("Warning: Failed to open two pawns bitbases."), std::string::npos) << log_text;
  struct stat info;
  ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// The first job fails: "failed" ends its line, the error carries the
// generator's text, the second job never starts and nothing is reloaded.
TEST_F(JobCommands, AFailingGenerationStopsTheRemainingJobs) {
  bitbase_test::WriteDrawnKpkTables(tables);
  bitbase_test::OpenTables(tables);
  const auto [outcome, shown] = Generate("two_pawns rammed_pawn");
  EXPECT_EQ(
      outcome,
      "ErrorCommand Error (endgame king+pawn vs king+pawn not available): generate two_pawns rammed_pawn");
  EXPECT_EQ(shown, "Generating king+pawn vs king+pawn bitbases data file...failed\n");
  EXPECT_EQ(Log().find("Generation finished"), std::string::npos);
  EXPECT_FALSE(fs::exists(bitbase_dir.File("kp_kp.obb")));
}

TEST_F(JobCommands, VerifyReportsEachJobOnOneLine) {
  bitbase_test::WriteKpkTables(tables);
  bitbase_test::OpenTables(tables);

  auto [outcome, shown] = Verify("single_pawn");
  EXPECT_EQ(outcome, "");
  EXPECT_TRUE(done);
  EXPECT_EQ(shown, "Verifying bitbase 'single_pawn'...passed (331352 positions)\n");
  std::string log_text = Log();
  EXPECT_NE(log_text.find("Verification finished ("), std::string::npos);
  EXPECT_NE(log_text.find("ms total).\n"), std::string::npos);

  // A verifier failure ends the progress line with "failed" and stops the
  // jobs after it.
  std::tie(outcome, shown) = Verify("two_pawns single_pawn");
  EXPECT_EQ(
      outcome,
      "ErrorCommand Error (endgame king+pawn vs king+pawn not available): verify two_pawns single_pawn");
  EXPECT_EQ(shown, "Verifying bitbase 'two_pawns'...failed\n");
}

// Without kp_kp.obb loaded the two-pawns job is skipped, its first position
// goes to the log, and the next job still runs.
TEST_F(JobCommands, AnUnloadedFileIsSkippedAndTheNextJobRuns) {
  bitbase_test::WriteKpkTables(tables);
  bitbase_test::ScratchDir kpkp;
  bitbase_test::WriteDrawnKpkpTables(kpkp);
  OrvexTablebases::InitNalimovTablebases(tables.Path() + ";" + kpkp.Path(), bitbase_test::TABLE_CACHE_BYTES);
  OrvexBitbases::two_pawns_bitbase_data = nullptr;

  const auto [outcome, shown] = Verify("two_pawns single_pawn");
  EXPECT_EQ(outcome, "");
  EXPECT_EQ(shown,
            "Verifying bitbase 'two_pawns'...skipped\n"
            "Verifying bitbase 'single_pawn'...passed (331352 positions)\n");
  const std::string log_text = Log();
  EXPECT_NE(log_text.find("Error in two_pawns bitbase.\nPosition not found.\n"), std::string::npos)
      << log_text;
  EXPECT_NE(log_text.find("Verification finished ("), std::string::npos);
}

// One wrong entry in a tablebase: the built-in table disagrees there.
TEST_F(JobCommands, AWrongTableEntryMakesVerifyReportTheFailure) {
  const auto& kpk = NalimovTablebases::TABLEBASE_DESCRIPTORS[tb_test::ClassNumber("kpk")];
  bitbase_test::WriteKpkTables(tables);
  // White Ke1 Pe2, Black Ke8, White to move: a win; written as a draw.
  int8_t squares[64] = {};
  squares[4] = KING;
  squares[12] = PAWN;
  squares[60] = -KING;
  Board board;
  ASSERT_TRUE(tb_test::SetBoard(board, squares, WHITE));
  const uint64_t index = tb_test::IndexOf(tb_test::ClassNumber("kpk"), 0, board);
  ASSERT_LT(index, kpk.entry_count[0]);
  {
    std::fstream table(tables.File("kpk.nbw"), std::ios::binary | std::ios::in | std::ios::out);
    table.seekp(std::streamoff(index));
    table.put(0);
  }
  bitbase_test::OpenTables(tables);

  const auto [outcome, shown] = Verify("single_pawn");
  EXPECT_EQ(outcome, "");
  EXPECT_EQ(shown, "Verifying bitbase 'single_pawn'...failed\n");
  const std::string log_text = Log();
  EXPECT_NE(log_text.find("Error in single_pawn bitbase.\nPosition reports wrong result.\n"),
            std::string::npos)
      << log_text;
}

// The whole road: tables written by the test, both files generated, loaded
// again by the command and verified against the same tables.
class JobCommandsLong : public JobCommands {};

TEST_F(JobCommandsLong, GenerateAllThenVerifyAllPasses) {
  bitbase_test::ScratchDir kpkp, kppkp;
  bitbase_test::WriteKpkTables(tables);
  bitbase_test::WriteKpkpTables(kpkp);
  bitbase_test::WriteDrawnKppkpTables(kppkp);
  OrvexTablebases::InitNalimovTablebases(tables.Path() + ";" + kpkp.Path() + ";" + kppkp.Path(),
                                         bitbase_test::TABLE_CACHE_BYTES);

  auto [outcome, shown] = Generate("all");
  ASSERT_EQ(outcome, "");
  EXPECT_EQ(WithoutTimes(shown),
            "Generating king+pawn vs king+pawn bitbases data file...done (T sec)\n"
            "Generating rammed pawn bitbases data file...done (T sec)\n");
  std::cerr << "[ timing ] " << shown;
  EXPECT_NE(OrvexBitbases::two_pawns_bitbase_data, nullptr);
  EXPECT_NE(OrvexBitbases::rammed_pawn_bitbase_data, nullptr);

  Timer timer;
  std::tie(outcome, shown) = Verify("all");
  EXPECT_EQ(outcome, "");
  EXPECT_EQ(shown,
            "Verifying bitbase 'single_pawn'...passed (331352 positions)\n"
            "Verifying bitbase 'two_pawns'...passed (14872176 positions)\n"
            "Verifying bitbase 'rammed_pawn'...passed (11566350 positions)\n");
  std::cerr << "[ timing ] verify all: " << timer.ElapsedMilliseconds() << " ms\n";
}

}  // namespace
}  // namespace engine_test
