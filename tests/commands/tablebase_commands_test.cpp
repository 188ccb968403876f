// The tablebase commands: the status list, the refusals and the opening of
// "tb", and the probe block, checked against test-written king-and-pawn
// tables whose every value comes from an independent retrograde solver.
#include "commands/tablebase_commands.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bitbases/bitbases.h"
#include "commands/engine_fixture.h"
#include "tablebases/kpk_solution.h"
#include "tablebases/kpk_solver.h"
#include "tablebases/material_classes.h"
#include "tablebases/table_writer.h"
#include "tablebases/tablebase_probe.h"
#include "tablebases/tablebase_test_util.h"
#include "util/child_process.h"
#include "util/output_log.h"

namespace engine_test {
namespace {

using namespace OrvexInterfaces;
using tb_test::KingManKingSolver;
using tb_test::KpkSolution;
using tb_test::Solution;
using tb_test::Sq;

// Whether an opening has succeeded in this process (they stay open): the
// start position then answers "not found" instead of "disabled".
bool TablebasesOpened() {
  Board board;
  int8_t squares[64];
  tb_test::PlaceMen("Ke1 ke8", squares);
  if (!tb_test::SetBoard(board, squares, WHITE)) return true;
  int score = 0;
  return OrvexTablebases::ProbeTablebases(board, score) != 0;
}

// The FEN of a board given square by square (no castling, no en passant).
std::string FenOf(const int8_t squares[64], int side) {
  static const char letters[] = " pnbrqk";
  std::string fen;
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      const int code = squares[rank * 8 + file];
      if (code == 0) {
        ++empty;
        continue;
      }
      if (empty) fen += char('0' + empty);
      empty = 0;
      const char letter = letters[code > 0 ? code : -code];
      fen += code > 0 ? char(letter - 'a' + 'A') : letter;
    }
    if (empty) fen += char('0' + empty);
    if (rank) fen += '/';
  }
  return fen + (side == WHITE ? " w - - 0 1" : " b - - 0 1");
}

// The two answers of a probe block.
struct ProbeAnswers {
  std::string bitbases;
  std::string tablebases;
};

ProbeAnswers AnswersOf(const std::string& block) {
  static const std::regex pattern("\nProbing bitbases: ([^\n]*)\nProbing tablebases: ([^\n]*)\n$");
  std::smatch match;
  if (!std::regex_search(block, match, pattern)) return {"<no probe lines>", block};
  return {match[1], match[2]};
}

class TablebaseCommands : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    MakeDriver(true);
    E().settings.game_mode = GAME_MODE_FORCE;
  }

  // Runs a command once; returns what it threw ("" when nothing) and what
  // it wrote.
  std::pair<std::string, std::string> Exec(Command& command) {
    CaptureStdout capture;
    const std::string outcome = RunOnce(command);
    return {outcome, capture.Text()};
  }
  ProbeAnswers Probe(const std::string& fen) {
    Command_Probe probe(fen, "probe " + fen);
    const auto [outcome, shown] = Exec(probe);
    EXPECT_EQ(outcome, "") << fen;
    EXPECT_TRUE(probe.done) << fen;
    return AnswersOf(shown);
  }
  // Opens the tables of the directory through the command; "" on success.
  std::string OpenTables(const std::string& paths, const std::string& size = "1M") {
    Command_InitTablebases tb(TABLEBASE_TYPE_NALIMOV, size, paths, "tb nalimov " + size + " " + paths);
    const std::string outcome = Exec(tb).first;
    EXPECT_EQ(tb.done, outcome.empty());
    return outcome;
  }
  // Writes both kpk tables into a scratch directory.
  std::unique_ptr<tb_test::ScratchDir> KpkDirectory(bool compressed) {
    auto dir = std::make_unique<tb_test::ScratchDir>();
    const KpkSolution& s = Solution();
    if (compressed) {
      EXPECT_TRUE(tb_test::WriteCompressedTable(dir->File("kpk.nbw.emd"), s.table[WHITE]));
      EXPECT_TRUE(tb_test::WriteCompressedTable(dir->File("kpk.nbb.emd"), s.table[BLACK]));
    } else {
      EXPECT_TRUE(tb_test::WritePlainTable(dir->File("kpk.nbw"), s.table[WHITE]));
      EXPECT_TRUE(tb_test::WritePlainTable(dir->File("kpk.nbb"), s.table[BLACK]));
    }
    return dir;
  }
  // An all-draw plain table pair for a class (sparse files, no disk space).
  static void WriteDrawTables(const tb_test::ScratchDir& dir, const std::string& name) {
    const auto& descriptor = NalimovTablebases::TABLEBASE_DESCRIPTORS[tb_test::ClassNumber(name)];
    ASSERT_TRUE(tb_test::WriteSparseDrawTable(dir.File(name + ".nbw"), descriptor.entry_count[WHITE]));
    ASSERT_TRUE(tb_test::WriteSparseDrawTable(dir.File(name + ".nbb"), descriptor.entry_count[BLACK]));
  }

  // Probes every `step`-th legal kpk position and its colour-swapped twin
  // through the command; the tablebase answer must be the solver's score
  // and the built-in bitbase must agree on win, draw or loss. Returns the
  // number of positions checked.
  int ProbeKpkThroughCommand(int step) {
    const KpkSolution& s = Solution();
    int count = 0, checked = 0;
    s.ForEachLegal([&](int wk, int p, int bk, int side) {
      if (count++ % step != 0) return;
      ++checked;
      const std::string expected = "result=" + std::to_string(s.ExpectedScore(wk, p, bk, side));
      int8_t squares[64] = {};
      squares[wk] = KING;
      squares[bk] = -KING;
      squares[p] = PAWN;
      const std::string fen = FenOf(squares, side);
      const ProbeAnswers answers = Probe(fen);
      ASSERT_EQ(answers.tablebases, expected) << fen;
      ASSERT_EQ(Sign(answers.bitbases), Sign(answers.tablebases)) << fen << " bitbase " << answers.bitbases;

      int8_t twin[64] = {};
      twin[wk ^ 56] = -KING;
      twin[bk ^ 56] = KING;
      twin[p ^ 56] = -PAWN;
      const std::string twin_fen = FenOf(twin, 1 - side);
      const ProbeAnswers twin_answers = Probe(twin_fen);
      ASSERT_EQ(twin_answers.tablebases, expected) << twin_fen;
      ASSERT_EQ(Sign(twin_answers.bitbases), Sign(answers.bitbases)) << twin_fen;
    });
    return checked;
  }
  // -1, 0 or 1 for "result=N"; 2 for anything else.
  static int Sign(const std::string& answer) {
    if (answer.rfind("result=", 0) != 0) return 2;
    const int value = std::stoi(answer.substr(7));
    return (value > 0) - (value < 0);
  }
};

// ---- tb alone

TEST_F(TablebaseCommands, StatusListsTheDatabasesAndWhichFilesAreLoaded) {
  const std::uint8_t* const saved_two = OrvexBitbases::two_pawns_bitbase_data;
  const std::uint8_t* const saved_ram = OrvexBitbases::rammed_pawn_bitbase_data;
  static const std::uint8_t mapped = 0;
  struct Case {
    const std::uint8_t* two_pawns;
    const std::uint8_t* rammed;
    const char* two_pawns_line;
    const char* rammed_line;
  };
  const Case cases[] = {
      {nullptr, nullptr, "(not loaded)", "(not loaded)"},
      {&mapped, nullptr, "(loaded)", "(not loaded)"},
      {nullptr, &mapped, "(not loaded)", "(loaded)"},
      {&mapped, &mapped, "(loaded)", "(loaded)"},
  };
  for (const Case& c : cases) {
    OrvexBitbases::two_pawns_bitbase_data = c.two_pawns;
    OrvexBitbases::rammed_pawn_bitbase_data = c.rammed;
    Command_DisplayTablebasesStatus status("tb");
    const auto [outcome, shown] = Exec(status);
    EXPECT_EQ(outcome, "");
    EXPECT_TRUE(status.done);
    EXPECT_EQ(shown, std::string("Supported bitbases/tablebases:\n"
                                 "Nalimov tablebases (type=nalimov)\n"
                                 "King+pawn vs king bitbases (built-in)\n"
                                 "King+pawn vs king+pawn bitbases ") +
                         c.two_pawns_line +
                         "\n"
                         "King+pawn+pawn vs king+pawn with pawn ram bitbases " +
                         c.rammed_line + "\n");
  }
  OrvexBitbases::two_pawns_bitbase_data = saved_two;
  OrvexBitbases::rammed_pawn_bitbase_data = saved_ram;
}

// ---- tb KIND SIZE DIRS

// The checks run in order: kind, size, force mode; each refuses with the
// whole line, and a refused command opens nothing.
TEST_F(TablebaseCommands, InitRefusesKindSizeAndModeInThatOrder) {
  const bool opened_before = TablebasesOpened();
  tb_test::ScratchDir dir;
  WriteDrawTables(dir, "krk");
  struct Case {
    const char* kind;
    const char* size;
    GameMode game_mode;
    const char* reason;
  };
  const Case cases[] = {
      {"Nalimov", "1M", GAME_MODE_FORCE, "could not parse type"},
      {"Nalimov", "lots", GAME_MODE_ONE_SIDE, "could not parse type"},  // size never looked at
      {"nalimov ", "1M", GAME_MODE_FORCE, "could not parse type"},
      {"", "1M", GAME_MODE_FORCE, "could not parse type"},
      {"nalimov", "12X", GAME_MODE_FORCE, "could not parse new size"},
      {"nalimov", "-1M", GAME_MODE_FORCE, "could not parse new size"},
      {"nalimov", "0K", GAME_MODE_FORCE, "could not parse new size"},
      {"nalimov", "99999999999999999999", GAME_MODE_FORCE, "could not parse new size"},
      {"nalimov", "lots", GAME_MODE_ONE_SIDE, "could not parse new size"},
      {"nalimov", "1M", GAME_MODE_ONE_SIDE, "must be in force mode"},
      {"nalimov", "1M", GAME_MODE_ANALYZE, "must be in force mode"},
      {"nalimov", "1M", GAME_MODE_BOTH_SIDES, "must be in force mode"},
  };
  for (const Case& c : cases) {
    E().settings.game_mode = c.game_mode;
    const std::string line = std::string("tb ") + c.kind + " " + c.size + " " + dir.Path();
    Command_InitTablebases tb(c.kind, c.size, dir.Path(), line);
    const auto [outcome, shown] = Exec(tb);
    EXPECT_EQ(outcome, "ErrorCommand Error (" + std::string(c.reason) + "): " + line);
    EXPECT_FALSE(tb.done) << line;
    EXPECT_FALSE(tb.preconditions_checked) << line;
    EXPECT_EQ(shown, "") << line;
  }
  // Nothing was opened.
  E().settings.game_mode = GAME_MODE_FORCE;
  if (!opened_before) {
    EXPECT_FALSE(TablebasesOpened());
  }
}

// A failing opening is a warning-grade error carrying the layer's reason; the
// command stays not done.
TEST_F(TablebaseCommands, FailedOpeningIsIgnorableWithTheLayersReason) {
  tb_test::ScratchDir empty;
  struct Case {
    std::string paths;
    std::string size;
    std::string reason;
  };
  const std::string prefix = "Could not initialize Nalimov tablebases.\nReason: ";
  const Case cases[] = {
      {empty.Path(), "1M", prefix + "Could not open tablebases. Is the path correct?"},
      {"/nonexistent/orvex/tables", "1M", prefix + "Could not open tablebases. Is the path correct?"},
      {empty.Path() + ":/nonexistent;x,", "1M", prefix + "Could not open tablebases. Is the path correct?"},
  };
  for (const Case& c : cases) {
    const std::string line = "tb nalimov " + c.size + " " + c.paths;
    Command_InitTablebases tb(TABLEBASE_TYPE_NALIMOV, c.size, c.paths, line);
    try {
      CaptureStdout capture;
      tb.Execute(E());
      ADD_FAILURE() << "no error for " << line;
    } catch (const IgnorableErrorCommand& error) {
      EXPECT_EQ(error.What(), ErrorCommand::ComposeMessage(ERROR_KIND_ERROR, c.reason, line));
    }
    EXPECT_FALSE(tb.done) << line;
    EXPECT_TRUE(tb.preconditions_checked) << line;
    EXPECT_EQ(tb.cache_size, 1u << 20) << line;
  }
}

// A cache too small for the layer fails after the tables were found.
TEST_F(TablebaseCommands, TooSmallCacheFailsWithItsReason) {
  tb_test::ScratchDir dir;
  WriteDrawTables(dir, "krk");
  const std::string line = "tb nalimov 55 " + dir.Path();
  Command_InitTablebases tb(TABLEBASE_TYPE_NALIMOV, "55", dir.Path(), line);
  EXPECT_EQ(Exec(tb).first,
            "ErrorCommand Error (Could not initialize Nalimov tablebases. Reason: Increase the "
            "cache size, because it is too small.): " +
                line);
  EXPECT_FALSE(tb.done);
}

TEST_F(TablebaseCommands, SizesAboveAnIntAreClampedWithALogNote) {
  tb_test::ScratchDir dir;
  const std::string log_name = dir.File("orvex.log");
  ASSERT_TRUE(output_log.SetFileName(log_name));
  struct Case {
    const char* size;
    int handed_on;
    bool noted;
  };
  const Case cases[] = {
      {"2047M", 2047 << 20, false},
      {"2147483647", INT_MAX, false},
      {"2147483648", INT_MAX, true},
      {"2G", INT_MAX, true},
      {"4G", INT_MAX, true},
      {"1T", INT_MAX, true},
      {"0", 0, false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(output_log.SetFileName(log_name));  // a fresh log for each size
    EXPECT_EQ(NalimovCacheSize(ParseSize(c.size)), c.handed_on) << c.size;
    output_log.CloseFile();
    std::ifstream in(log_name);
    const std::string logged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const bool noted = logged.find(
                           "NalimovInitializer: Cannot allocate the requested memory, because of an "
                           "integer overflow. Allocating maximum memory instead.") != std::string::npos;
    EXPECT_EQ(noted, c.noted) << c.size;
  }
  output_log.SetFileName("");
}

// ---- probe

TEST_F(TablebaseCommands, ProbeShowsThePositionAndBothAnswers) {
  const std::string fen = "8/4P3/8/8/8/8/k7/4K3 w - - 0 1";
  Command_Probe probe(fen, "probe " + fen);
  const auto [outcome, shown] = Exec(probe);
  EXPECT_EQ(outcome, "");
  EXPECT_TRUE(probe.done);
  std::string board;
  {
    CaptureStdout capture;
    probe.game.Display(true);
    board = capture.Text();
  }
  ASSERT_NE(board, "");
  EXPECT_EQ(shown.substr(0, board.size()), board);
  const std::string tablebases = TablebasesOpened() ? "not found" : "disabled (not loaded)";
  EXPECT_EQ(shown.substr(board.size()), "\nProbing bitbases: " + AnswersOf(shown).bitbases +
                                            "\nProbing tablebases: " + tablebases + "\n");
  EXPECT_EQ(Sign(AnswersOf(shown).bitbases), 1);  // the pawn wins here
}

// Which bitbase answers depends on the pawns; without the files only the
// built-in one does.
TEST_F(TablebaseCommands, ProbeAsksTheBitbaseThatFitsThePawns) {
  const bool opened = TablebasesOpened();
  ASSERT_EQ(OrvexBitbases::two_pawns_bitbase_data, nullptr);
  ASSERT_EQ(OrvexBitbases::rammed_pawn_bitbase_data, nullptr);
  struct Case {
    const char* fen;
    const char* bitbases;  // "win", "draw", "loss" or the exact answer
  };
  const Case cases[] = {
      {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "win"},
      {"8/8/8/4k3/8/8/4P3/4K3 w - - 0 1", "draw"},
      {"8/8/8/8/8/k7/p7/K7 w - - 0 1", "draw"},
      {"k7/P7/K7/8/8/8/8/8 b - - 0 1", "draw"},
      {"8/4p3/8/8/8/8/8/K1k5 w - - 0 1", "loss"},
      {"8/8/8/4k3/8/8/3PP3/4K3 w - - 0 1", "not found"},     // two pawns on one side
      {"8/4p3/8/4k3/8/8/4P3/4K3 w - - 0 1", "not found"},    // two pawns, file not loaded
      {"8/4p3/4P3/4k3/8/8/3P4/4K3 w - - 0 1", "not found"},  // a ram, file not loaded
      {"8/8/8/4k3/8/8/4PN2/4K3 w - - 0 1", "not found"},     // a piece besides the pawns
      {"8/8/8/4k3/8/8/8/4K3 w - - 0 1", "not found"},        // bare kings
  };
  for (const Case& c : cases) {
    const ProbeAnswers answers = Probe(c.fen);
    const std::string kind = answers.bitbases;
    const int sign = Sign(kind);
    const std::string named = sign == 1 ? "win" : sign == 0 ? "draw" : sign == -1 ? "loss" : kind;
    EXPECT_EQ(named, c.bitbases) << c.fen;
    if (!opened) {
      EXPECT_EQ(answers.tablebases, "disabled (not loaded)") << c.fen;
    }
  }
}

TEST_F(TablebaseCommands, ProbeRefusesBadFenAndLeavesTheEngineAlone) {
  struct Case {
    const char* fen;
    const char* reason;
  };
  const Case cases[] = {
      {"nonsense", "input inconsistent with FEN standard"},
      {"8/8/8/4k3/8/8/4P3/4K3 x - - 0 1", "input inconsistent with FEN standard"},
      {"8/8/8/8/8/8/4Pk2/4K3 w - - 0 1", "Illegal position"},   // kings side by side
      {"8/8/8/8/8/8/8/8 w - - 0 1", "Illegal position"},        // no kings
      {"4k3/4R3/8/8/8/8/8/4K3 w - - 0 1", "Illegal position"},  // side not to move in check
  };
  const std::string before = E().game.ToFen();
  E().settings.search_state = SEARCH_STATE_PONDERING;  // probe ignores any search
  for (const Case& c : cases) {
    const std::string line = std::string("probe ") + c.fen;
    Command_Probe probe(c.fen, line);
    const auto [outcome, shown] = Exec(probe);
    EXPECT_EQ(outcome, "ErrorCommand Error (" + std::string(c.reason) + "): " + line);
    EXPECT_EQ(shown, "");
    EXPECT_FALSE(probe.done);
  }
  const std::string good = "8/8/8/4k3/8/8/4P3/4K3 b - - 0 1";
  Command_Probe probe(good, "probe " + good);
  EXPECT_EQ(Exec(probe).first, "");
  EXPECT_TRUE(probe.done);
  E().settings.search_state = SEARCH_STATE_IDLE;
  EXPECT_EQ(E().game.ToFen(), before);
}

// Probing before any opening answers "disabled"; in a fresh process, since
// the tablebases stay open once opened.
TEST_F(TablebaseCommands, ProbeBeforeAnyOpeningSaysDisabledEvenAfterAFailedOne) {
  if (TablebasesOpened()) GTEST_SKIP() << "tablebases were opened earlier in this process";
  const ChildResult child = RunInChild([&] {
    Command_InitTablebases tb(TABLEBASE_TYPE_NALIMOV, "1M", "/nonexistent", "tb nalimov 1M /nonexistent");
    try {
      tb.Execute(E());
    } catch (const IgnorableErrorCommand&) {
    }
    Command_Probe probe("8/8/8/8/8/4k3/4p3/4K3 w - - 0 1", "probe");
    probe.Execute(E());
  });
  EXPECT_TRUE(child.Exited(0));
  EXPECT_NE(child.output.find("\nProbing tablebases: disabled (not loaded)\n"), std::string::npos)
      << child.output;
}

// Opened tables answer only positions without castling or en-passant rights;
// a failed re-opening leaves no table but the tablebases stay "loaded".
TEST_F(TablebaseCommands, OpenedTablesIgnorePositionsWithRights) {
  tb_test::ScratchDir dir;
  WriteDrawTables(dir, "krk");
  WriteDrawTables(dir, "kpkp");
  ASSERT_EQ(OpenTables(dir.Path()), "");
  struct Case {
    const char* fen;
    const char* tablebases;
  };
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", "result=0"},
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "not found"},
      {"4k3/8/8/8/8/8/8/4K2R b - - 0 1", "result=0"},
      {"4k3/8/8/8/3pP3/8/8/4K3 b - - 0 1", "result=0"},
      {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "not found"},
      {"4k3/8/8/8/8/8/8/4KB2 w - - 0 1", "not found"},  // no table for this class
  };
  for (const Case& c : cases) EXPECT_EQ(Probe(c.fen).tablebases, c.tablebases) << c.fen;

  tb_test::ScratchDir empty;
  EXPECT_NE(OpenTables(empty.Path()), "");
  EXPECT_EQ(Probe(cases[0].fen).tablebases, "not found");
}

// The directory list may name several directories with any separator; the
// tables of each are found.
TEST_F(TablebaseCommands, OpeningReadsEveryDirectoryOfTheList) {
  tb_test::ScratchDir rooks, pawns, empty;
  WriteDrawTables(rooks, "krk");
  WriteDrawTables(pawns, "kpkp");
  ASSERT_EQ(OpenTables(empty.Path() + "," + rooks.Path() + ";/nonexistent:" + pawns.Path()), "");
  EXPECT_EQ(Probe("4k3/8/8/8/8/8/8/4K2R w - - 0 1").tablebases, "result=0");
  EXPECT_EQ(Probe("4k3/8/8/8/3pP3/8/8/4K3 b - - 0 1").tablebases, "result=0");
}

class TablebaseCommandsKpk : public TablebaseCommands, public testing::WithParamInterface<bool> {};

// A sample of every kpk position and its twin, through the command, with
// mate distances near and far and both table formats.
TEST_P(TablebaseCommandsKpk, ProbeAnswersAsTheSolver) {
  const auto dir = KpkDirectory(GetParam());
  ASSERT_EQ(OpenTables(dir->Path(), "256K"), "");
  EXPECT_GT(ProbeKpkThroughCommand(331), 900);

  const KpkSolution& s = Solution();
  const int win_in = s.pawn.WhiteWinsIn(Sq("d6"), Sq("e7"), Sq("a8"));
  ASSERT_GT(win_in, 0);
  EXPECT_EQ(Probe("k7/4P3/3K4/8/8/8/8/8 w - - 0 1").tablebases,
            "result=" + std::to_string(32767 - 2 * win_in));
  EXPECT_EQ(Probe("k7/P7/K7/8/8/8/8/8 b - - 0 1").tablebases, "result=0");
}

INSTANTIATE_TEST_SUITE_P(Formats, TablebaseCommandsKpk, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) {
                           return p.param ? "Compressed" : "Plain";
                         });

class TablebaseCommandsKpkLong : public TablebaseCommands, public testing::WithParamInterface<bool> {};

// Every legal kpk position and its twin, through the command.
TEST_P(TablebaseCommandsKpkLong, ProbeAnswersEveryPositionAsTheSolver) {
  const auto dir = KpkDirectory(GetParam());
  ASSERT_EQ(OpenTables(dir->Path(), "64K"), "");
  EXPECT_EQ(ProbeKpkThroughCommand(1), 331352);
}

INSTANTIATE_TEST_SUITE_P(Formats, TablebaseCommandsKpkLong, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) {
                           return p.param ? "Compressed" : "Plain";
                         });

}  // namespace
}  // namespace engine_test
