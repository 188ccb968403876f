// The information and tuning commands: clamping and force-mode checks of
// contempt, personality and hash, a resize that cannot be had, the eval
// line, the search status line and optimize_piece with its input.
#include "commands/info_commands.h"

#include <regex>
#include <sstream>

#include "commands/engine_fixture.h"
#include "core/hash.h"
#include "eval/evaluator.h"
#include "eval/position_type.h"
#include "search/search_tree.h"

namespace engine_test {
namespace {

using namespace OrvexInterfaces;

// An entry in the transposition table, to see whether a command clears it.
void StoreMarker() {
  // Only the key and a lower depth are set; MarkerKept probes the same key, so any clear or resize
  // that drops this entry makes it return false.
  TRANSPOSITION_ENTRY entry{};
  entry.key = 0x1234567887654321ull;
  entry.lower_depth = 5;
  transposition_table.Store(entry);
}
bool MarkerKept() {
  // The probe writes the stored move and depth here; only the found flag is used.
  int move = 0;
  int depth = 0;
  return transposition_table.ProbeMove(0x1234567887654321ull, move, depth);
}

// Every test starts in force mode, which the tuning commands require; TearDown resizes all three
// hash tables to zero so sizes set by one test do not carry over to the next.
class InfoCommands : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    MakeDriver(true);
    E().settings.game_mode = GAME_MODE_FORCE;
  }
  void TearDown() override {
    transposition_table.Resize(0);
    pawn_hash_table.Resize(0);
    evaluation_hash_table.Resize(0);
    DriverTest::TearDown();
  }
  // Reads the personality held by the search's own evaluator settings, to compare with the front
  // end's copy.
  int SearchPersonality() { return E().search->Tree().evaluator->settings->personality; }
};

// The cases show the clamp: values above 32767 become 32767 and values at or below -32767 become
// -32767, so -32768 becomes -32767 and the range stays symmetric; the command's own value field
// holds the clamped number too.
TEST_F(InfoCommands, ContemptIsClampedSymmetricallyAndReachesSearchAndAdvisor) {
  struct Case {
    int given;
    int stored;
  };
  const Case cases[] = {{40000, 32767},   {32768, 32767},   {-40000, -32767},
                        {-32768, -32767}, {-32767, -32767}, {25, 25}};
  for (const Case& c : cases) {
    E().advisor.searches = 3;
    EXPECT_EQ(Exec(new Command_Contempt(c.given, "contempt")), "");
    EXPECT_EQ(E().search->contempt, c.stored) << c.given;
    EXPECT_EQ(E().advisor.contempt, c.stored) << c.given;
    // owned refers to the command Exec last ran, so its value field can be read after the run.
    EXPECT_EQ(static_cast<Command_Contempt*>(owned.get())->value, c.stored);
  }
  // The same value again changes nothing: no table cleared, no advisor reset.
  StoreMarker();
  // Nonzero before the repeat, so an advisor reset would show as a change.
  E().advisor.searches = 3;
  EXPECT_EQ(Exec(new Command_Contempt(25, "contempt 25")), "");
  EXPECT_TRUE(MarkerKept());
  EXPECT_EQ(E().advisor.searches, 3);

  // Outside force mode the command is refused, and the stored 25 stays.
  E().settings.game_mode = GAME_MODE_ONE_SIDE;
  EXPECT_EQ(Exec(new Command_Contempt(7, "contempt 7")),
            "ErrorCommand Error (must be in force mode): contempt 7");
  EXPECT_EQ(E().search->contempt, 25);
}

// Clamped to the range -1000 to 1000, with the bounds themselves kept; the protocol's value and
// the search evaluator's setting must end up equal.
TEST_F(InfoCommands, PersonalityIsClampedAndKeptEqualInFrontEndAndSearch) {
  struct Case {
    int given;
    int stored;
  };
  const Case cases[] = {{5000, 1000}, {-5000, -1000}, {1000, 1000}, {-250, -250}};
  for (const Case& c : cases) {
    EXPECT_EQ(Exec(new Command_SetPersonality(c.given, "personality")), "");
    EXPECT_EQ(E().protocol->personality, c.stored);
    EXPECT_EQ(SearchPersonality(), c.stored);
  }
  // Stored while the loop has left -250 in place, so the next call repeats the value already held.
  StoreMarker();
  EXPECT_EQ(Exec(new Command_SetPersonality(-250, "personality -250")), "");
  EXPECT_TRUE(MarkerKept()) << "the value held already clears nothing";
  EXPECT_EQ(Exec(new Command_SetPersonality(300, "personality 300")), "");
  EXPECT_FALSE(MarkerKept()) << "a new value clears the transposition table";

  // Analysis mode is refused like the other modes outside force mode, and 300 stays.
  E().settings.game_mode = GAME_MODE_ANALYZE;
  EXPECT_EQ(Exec(new Command_SetPersonality(0, "personality 0")),
            "ErrorCommand Error (must be in force mode): personality 0");
  EXPECT_EQ(E().protocol->personality, 300);
}

// The cases give the order of checks: the kind is matched case-sensitively, then the size must
// parse, where an empty size, an unknown suffix and zero all fail, and only then is force mode
// required, so a bad kind or size is reported even outside force mode.
TEST_F(InfoCommands, HashResizeChecksKindThenSizeThenModeAndResizes) {
  struct Case {
    std::string kind;
    std::string size;
    GameMode mode;
    std::string reason;
  };
  const Case cases[] = {
      {"Trans", "64M", GAME_MODE_FORCE, "unknown hashtable type"},
      {"hash", "1M", GAME_MODE_ONE_SIDE, "unknown hashtable type"},
      {"trans", "12X", GAME_MODE_ONE_SIDE, "could not parse new size"},
      {"pawn", "", GAME_MODE_FORCE, "could not parse new size"},
      {"eval", "0K", GAME_MODE_FORCE, "could not parse new size"},
      {"trans", "1M", GAME_MODE_ONE_SIDE, "must be in force mode"},
  };
  // Taken before the refused cases to confirm none of them changed the transposition table's size.
  const uint64_t before = transposition_table.SizeInBytes();
  for (const Case& c : cases) {
    E().settings.game_mode = c.mode;
    EXPECT_EQ(Exec(new Command_ResizeHashtable(c.kind, c.size, "hash x")),
              "ErrorCommand Error (" + c.reason + "): hash x")
        << c.kind << " " << c.size;
  }
  EXPECT_EQ(transposition_table.SizeInBytes(), before);

  E().settings.game_mode = GAME_MODE_FORCE;
  EXPECT_EQ(Exec(new Command_ResizeHashtable("trans", "64M", "hash trans 64M")), "");
  EXPECT_EQ(transposition_table.NumberOfSlots(), 2u * 1048576u) << "1,048,576 buckets of two entries";
  // A lower-case suffix is accepted, as 1m and 64k show.
  EXPECT_EQ(Exec(new Command_ResizeHashtable("pawn", "1m", "hash pawn 1m")), "");
  EXPECT_EQ(pawn_hash_table.NumberOfSlots(), 8192u);
  EXPECT_EQ(Exec(new Command_ResizeHashtable("eval", "64k", "hash eval 64k")), "");
  EXPECT_EQ(evaluation_hash_table.NumberOfSlots(), 4096u);
}

// An allocation that fails leaves the command not done, reports an error ending in the command
// text, and keeps the old table with its entries.
TEST_F(InfoCommands, AResizeThatCannotBeHadIsReportedAndKeepsTheTable) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator ends the process instead of failing the allocation";
#else
  // A known size of 1 << 20 first, so the slot count and the marker have something to keep.
  ASSERT_TRUE(transposition_table.Resize(1 << 20));
  StoreMarker();
  const uint64_t slots = transposition_table.NumberOfSlots();
  // Far beyond any address space: the allocation fails at once.
  const std::string outcome = Exec(new Command_ResizeHashtable("trans", "16000000T", "hash trans 16000000T"));
  // Only the frame of the message is checked, since the reason text is not fixed by this test.
  EXPECT_EQ(outcome.rfind("ErrorCommand Error (", 0), 0u) << outcome;
  EXPECT_NE(outcome.find("): hash trans 16000000T"), std::string::npos) << outcome;
  EXPECT_FALSE(owned->done);
  EXPECT_EQ(transposition_table.NumberOfSlots(), slots);
  EXPECT_TRUE(MarkerKept()) << "the old table and its entries stay";
#endif
}

// The command scores with the front end's personality, here 400: a fresh Evaluator set to 400 must
// give the same exact score on the same board, while the position and the search's evaluator stay
// unchanged.
TEST_F(InfoCommands, EvalWritesOneLineWithTheExactScoreAtTheFrontEndsPersonality) {
  E().game.SetFen("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
  E().protocol->personality = 400;
  const std::string fen = E().game.ToFen();
  const int search_personality = SearchPersonality();

  auto [outcome, shown] = ExecShown(new Command_Eval("eval"));
  EXPECT_EQ(outcome, "");
  std::smatch match;
  // The whole output must be one line: "eval: " followed by an integer that may be negative.
  ASSERT_TRUE(std::regex_match(shown, match, std::regex("eval: (-?[0-9]+)\n"))) << shown;

  Evaluator reference;
  reference.settings->personality = 400;
  const Board& board = E().game.current.board;
  EXPECT_EQ(std::stoi(match[1]),
            reference.ExactScore(board, ClassifyPositionType(board, POSITION_TYPE_NONE)));
  EXPECT_EQ(E().game.ToFen(), fen);
  EXPECT_EQ(SearchPersonality(), search_personality) << "the search's evaluator is not used";
}

// Id stores its text, the empty one included; display prints exactly what Display(true) prints;
// version starts with the engine's full name; the hash status starts with the transposition table
// and names the other two.
TEST_F(InfoCommands, IdDisplayVersionAndPersonalityDisplay) {
  EXPECT_EQ(Exec(new Command_Id("Test build", "id Test build")), "");
  EXPECT_EQ(E().protocol->id_text, "Test build");
  EXPECT_EQ(Exec(new Command_Id("", "id")), "");
  EXPECT_EQ(E().protocol->id_text, "");

  auto [outcome, shown] = ExecShown(new Command_Display("display"));
  std::string expected;
  {
    CaptureStdout capture;
    E().game.Display(true);
    expected = capture.Text();
  }
  EXPECT_EQ(shown, expected);
  EXPECT_FALSE(shown.empty());

  std::tie(outcome, shown) = ExecShown(new Command_Version("version"));
  EXPECT_EQ(shown.rfind(ENGINE_FULL_NAME, 0), 0u) << shown;

  E().protocol->personality = 0;
  std::tie(outcome, shown) = ExecShown(new Command_DisplayPersonality("personality"));
  EXPECT_EQ(shown, "Personality: Orvex (0)\n");

  std::tie(outcome, shown) = ExecShown(new Command_DisplayHashtableStatus("hash"));
  EXPECT_EQ(shown.rfind("transposition table: ", 0), 0u) << shown;
  EXPECT_NE(shown.find("pawn hashtable: "), std::string::npos);
  EXPECT_NE(shown.find("evaluation hashtable: "), std::string::npos);
}

// The status line carries the node count 4242 and depth 7 only while a normal or analysis search
// is actually searching and the game is not over; otherwise it is the fixed line of five zeros.
TEST_F(InfoCommands, SearchStatusNamesTheRunningSearchOnly) {
  Search& search = *E().search;
  search.node_count = 4242;
  search.iteration_depth = 7;
  struct Case {
    SearchState state;
    bool searching;
    bool game_over;
    bool shows_search;
  };
  const Case cases[] = {
      {SEARCH_STATE_NORMAL, true, false, true},  {SEARCH_STATE_ANALYZE, true, false, true},
      {SEARCH_STATE_IDLE, true, false, false},   {SEARCH_STATE_NORMAL, false, false, false},
      {SEARCH_STATE_ANALYZE, true, true, false},
  };
  for (const Case& c : cases) {
    E().game.NewGame();
    if (c.game_over) {
      // Fool's mate ends the game, which overrides a running analysis in the last case.
      for (const char* move : {"f3", "e5", "g4", "Qh4#"}) E().game.MakeMove(M(move));
    }
    E().settings.search_state = c.state;
    search.searching = c.searching;
    auto [outcome, shown] = ExecShown(new Command_SendSearchStatus("."));
    if (c.shows_search) {
      EXPECT_EQ(shown.rfind("stat01: ", 0), 0u) << shown;
      EXPECT_NE(shown.find(" 4242 7 "), std::string::npos) << shown;
    } else {
      EXPECT_EQ(shown, "stat01: 0 0 0 0 0\n");
    }
  }
  // Puts the search back to idle and not searching, since the loop left the last case's values in
  // place.
  E().settings.search_state = SEARCH_STATE_IDLE;
  search.searching = false;
}

// optimize_piece reads its square from the driver's queue first.
class OptimizePiece : public InfoCommands {
 protected:
  // The named squares and values of the "New best square" lines, and the
  // final line.
  struct Report {
    // The squares and values of the "New best square" lines, in output order.
    std::vector<std::string> squares;
    std::vector<int> values;
    // The last line of output, without its newline.
    std::string last_line;
  };
  // Queues the given lines on the driver, runs the command once, checks that it finished and
  // printed the prompt first, and collects every improvement it reported.
  Report Run(const std::vector<std::string>& queued) {
    for (const std::string& line : queued) driver->input_lines.push_back(line);
    auto [outcome, shown] = ExecShown(new Command_OptimizePiece("optimize_piece"));
    EXPECT_EQ(outcome, "");
    EXPECT_TRUE(owned->done);
    EXPECT_EQ(shown.rfind("Piece:\n", 0), 0u) << "the prompt comes first";
    Report report;
    const std::regex best("New best square: ([a-h][1-8]) \\(val=(-?[0-9]+)\\)");
    for (std::sregex_iterator it(shown.begin(), shown.end(), best), end; it != end; ++it) {
      report.squares.push_back((*it)[1]);
      report.values.push_back(std::stoi((*it)[2]));
    }
    // Drops the final newline so the last one left marks where the last line begins; with no
    // newline left, rfind gives npos and adding one yields 0, the whole text.
    std::string trimmed = shown.substr(0, shown.size() - 1);
    report.last_line = trimmed.substr(trimmed.rfind('\n') + 1);
    return report;
  }
};

// Every answer is rejected as an invalid square, including e4, an empty square in the start
// position, and quit; only the first queued line is consumed.
TEST_F(OptimizePiece, AMalformedOrEmptySquareIsReportedAndOnlyItsLineIsTaken) {
  // Taken by value, so each string literal becomes a std::string.
  for (const std::string answer : {"z9", "e", "e2e4", "e4", "quit"}) {
    // Cleared so each answer starts from an empty queue.
    driver->input_lines.clear();
    const Report report = Run({answer, "next line"});
    EXPECT_EQ(report.last_line, "Error: Invalid square") << answer;
    EXPECT_TRUE(report.squares.empty());
    EXPECT_EQ(driver->input_lines, std::deque<std::string>{"next line"}) << "the following line stays queued";
  }
}

// With an empty queue each run reads one line from the input: the first run gets z0 and the second
// g1.
TEST_F(OptimizePiece, WithNothingQueuedTheSquareComesFromTheInput) {
  input.Write("z0\ng1\n");
  const Report report = Run({});
  EXPECT_EQ(report.last_line, "Error: Invalid square");
  const Report knight = Run({});
  ASSERT_FALSE(knight.squares.empty()) << "the second line names the knight";
  EXPECT_EQ(knight.squares[0], "g1") << "a1 to f1 are taken, so its own square comes first";
}

TEST_F(OptimizePiece, AWhitePawnTriesItsOwnSquareAndTheEmptySquaresAhead) {
  // Surrounding spaces and upper case are accepted, so "  E2  " names e2.
  const Report report = Run({"", "  E2  ", "go"});
  EXPECT_EQ(driver->input_lines, std::deque<std::string>{"go"}) << "a blank line is skipped, the next stays";
  ASSERT_FALSE(report.squares.empty());
  EXPECT_EQ(report.squares[0], "e2") << "the piece's own square is tried first";
  // Each report must be on the e-file from e2 to e5 and both better and later than the one before
  // it, so squares are tried in increasing order and only improvements are printed.
  for (std::size_t i = 0; i < report.squares.size(); ++i) {
    EXPECT_TRUE(report.squares[i] == "e2" || report.squares[i] == "e3" || report.squares[i] == "e4" ||
                report.squares[i] == "e5")
        << report.squares[i] << ": e6 loses the pawn, e7 and e8 are occupied";
    if (i == 0) continue;
    EXPECT_GT(report.values[i], report.values[i - 1]) << "only a better square is reported";
    EXPECT_GT(report.squares[i], report.squares[i - 1]) << "squares in increasing order";
  }
  // The final line repeats the last improvement as the best square.
  EXPECT_EQ(report.last_line,
            "Best square: " + report.squares.back() + " (val=" + std::to_string(report.values.back()) + ")");
}

// The colour check sums file and rank offsets: c1 gives 2 + 0, an even sum, so every square
// reported for this bishop must have an even sum as well.
TEST_F(OptimizePiece, ABishopStaysOnItsSquareColourAndABlackPieceIsJudgedForBlack) {
  E().game.SetFen("4k3/8/8/8/8/8/8/2B1K3 w - - 0 1");
  Report report = Run({"c1"});
  ASSERT_FALSE(report.squares.empty());
  for (const std::string& square : report.squares)
    EXPECT_EQ((square[0] - 'a' + square[1] - '1') % 2, 0) << square << " is not a dark square";

  // A lone black knight with White to move: the values are Black's view, so
  // the knight's own square scores the negated static score.
  E().game.SetFen("4k1n1/8/8/8/8/8/8/4K3 w - - 0 1");
  report = Run({"g8"});
  ASSERT_FALSE(report.squares.empty());
  EXPECT_EQ(report.squares[0], "a1") << "a knight may go anywhere; a1 comes first";
  // A fresh evaluator, scoring the same board the command used, gives the White-view score.
  Evaluator reference;
  const Board& board = E().game.current.board;
  const int white_view = reference.ExactScore(board, ClassifyPositionType(board, POSITION_TYPE_NONE));
  EXPECT_LE(-white_view, report.values.back()) << "the best square is at least as good as staying";
  EXPECT_GT(report.values.back(), 0) << "a knight up is good for Black";
}

}  // namespace
}  // namespace engine_test
