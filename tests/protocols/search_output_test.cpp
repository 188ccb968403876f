// What the front ends write while the engine searches: thinking and depth
// lines under the post flag, status and statistics lines, score texts.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

#include "engine/basic_protocol.h"
#include "protocols/console_protocol.h"
#include "protocols/frontend_test_support.h"
#include "protocols/xboard_protocols.h"
#include "search/search.h"
#include "util/output_log.h"

using namespace OrvexInterfaces;

namespace {

// Moves a timer's stamp the given milliseconds into the past.
void MoveBack(Timer& timer, int milliseconds) {
  // Seconds and microseconds move separately and are not normalized. For 1500 ms, seconds drop by
  // 1 and microseconds by 500000, which may leave microseconds below zero.
  timer.start.seconds -= milliseconds / 1000;
  timer.start.microseconds -= (milliseconds % 1000) * 1000;
}

// Every test sees depth 7, score 34, 812345 nodes, the principal variation e4 e5 Nf3 and a search
// that started 1.5 s ago. Both front ends are built directly, without services.
class SearchOutputTest : public ::testing::Test {
 protected:
  SearchOutputTest() {
    search = std::make_unique<Search>();
    search->iteration_depth = 7;
    search->best_score = 34;
    search->node_count = 812345;
    search->principal_variation = {{0, "e4"}, {0, "e5"}, {0, "Nf3"}};
    // 1.5 s ago: the lines show 150 centiseconds, or a little more when
    // the machine is busy before the line is written.
    search->start_timer.Start();
    MoveBack(search->start_timer, 1500);
  }

  CapturedStdout output;
  std::unique_ptr<Search> search;
  ConsoleProtocol console;
  XBoardProtocol_2 xboard;
};

TEST(ScoreTextTest, MateScoresCountMovesToMate) {
  const std::pair<int, std::string> cases[] = {
      {32767, "#1"},      {32766, "#1"},    {32765, "#1"},   {32764, "#2"},
      {31768, "#500"},    {31767, "31767"}, {-32765, "-#1"}, {-31768, "-#500"},
      {-31767, "-31767"}, {0, "0"},         {-12, "-12"},
  };
  for (const auto& [score, text] : cases) EXPECT_EQ(ScoreToText(score), text) << score;
}

TEST(ScoreTextTest, SearchModeNames) {
  EXPECT_EQ(SearchModeName(0), "normal");
  EXPECT_EQ(SearchModeName(1), "analyze");
  EXPECT_EQ(SearchModeName(2), "pondering");
  EXPECT_EQ(SearchModeName(3), "puzzle");
  // Mode numbers outside 0 to 3 fall back to "normal".
  EXPECT_EQ(SearchModeName(4), "normal");
  EXPECT_EQ(SearchModeName(-1), "normal");
}

TEST_F(SearchOutputTest, PrincipalVariationTextEndsEachMoveWithABlank) {
  // A blank follows every move, even a single one, and an empty variation gives an empty text.
  EXPECT_EQ(PvToText(*search), "e4 e5 Nf3 ");
  search->principal_variation = {{0, "e4"}};
  EXPECT_EQ(PvToText(*search), "e4 ");
  search->principal_variation.clear();
  EXPECT_EQ(PvToText(*search), "");
}

TEST_F(SearchOutputTest, XBoardThinkingLineHasFiveFieldsAndObeysPost) {
  // The fields are depth, score, centiseconds, nodes and variation. The time field accepts 150 to
  // 159 so that a slow machine still matches.
  const std::regex line("7 34 15[0-9] 812345 e4 e5 Nf3 \n");
  xboard.post = true;
  xboard.ShowThinking(*search);
  const std::string posted = output.Take();
  EXPECT_TRUE(std::regex_match(posted, line)) << posted;

  xboard.post = false;
  xboard.ShowThinking(*search);
  xboard.ShowDepth(8);
  EXPECT_EQ(output.Take(), "");
  // Hiding the output must not touch the console switch.
  EXPECT_TRUE(output_log.IsConsoleEnabled());

  // Posting wins over a console switch that was off before the call.
  xboard.post = true;
  output_log.SetConsoleEnabled(false);
  search->principal_variation.clear();
  search->iteration_depth = 1;
  search->best_score = -32765;
  search->node_count = 20;
  search->start_timer.Start();
  xboard.ShowThinking(*search);
  // The line was written although the switch was off, and the switch is left off afterwards. The
  // score stays a raw number here, not a mate text, and the fresh timer gives 0 centiseconds.
  EXPECT_FALSE(output_log.IsConsoleEnabled());
  output_log.SetConsoleEnabled(true);
  EXPECT_EQ(output.Take(), "1 -32765 0 20 \n");
}

TEST_F(SearchOutputTest, ConsoleThinkingLineRewritesTheTerminalLine) {
  console.ShowDepth(7);
  // The depth text has no newline, and the following thinking line opens with "\r" to write over
  // it.
  EXPECT_EQ(output.Take(), "Depth: 7.");
  console.ShowThinking(*search);
  // 812345 nodes print as 812 knodes. The knodes line appears only above 100000 nodes: at exactly
  // 100000 it is left out, and at 100001 it shows 100.
  EXPECT_EQ(output.Take(), "\rDepth: 7. e4 e5 Nf3 (34)\n812 knodes searched\n");

  search->node_count = 100000;
  search->best_score = 32764;
  console.ShowThinking(*search);
  EXPECT_EQ(output.Take(), "\rDepth: 7. e4 e5 Nf3 (#2)\n");
  search->node_count = 100001;
  console.ShowThinking(*search);
  EXPECT_EQ(output.Take(), "\rDepth: 7. e4 e5 Nf3 (#2)\n100 knodes searched\n");

  console.post = false;
  console.ShowDepth(8);
  console.ShowThinking(*search);
  console.ReportNewPvCandidate("d4");
  // With posting off, depth, thinking and new-candidate reports all stay silent.
  EXPECT_EQ(output.Take(), "");
  console.post = true;
  console.ReportNewPvCandidate("d4");
  EXPECT_EQ(output.Take(), "!? d4 ");
  console.ReportSearchInstability();
  EXPECT_EQ(output.Take(), "#warning: Search instability found!\n");
}

TEST_F(SearchOutputTest, StatisticsLineShowsSecondsKnodesAndRate) {
  // The end stamp is 2.5 s after the start. 1234567 nodes then give 1234 knodes and 1234567 / 2.5
  // / 1000 = 493.8268 knps, printed as 493.827.
  search->end_timer = search->start_timer;
  search->end_timer.start.seconds += 2;
  search->end_timer.start.microseconds += 500000;
  search->node_count = 1234567;
  const std::string line = "time: 2.5 sec (1234 knodes, 493.827 knps)\n";
  console.ReportSearchStatistics(*search);
  EXPECT_EQ(output.Take(), line);
  xboard.ReportSearchStatistics(*search);
  // The xboard front end writes no statistics, while the free function with true writes the
  // console line and leaves the console switch on.
  EXPECT_EQ(output.Take(), "");
  PrintSearchStatistics(*search, true);
  EXPECT_EQ(output.Take(), line);
  EXPECT_TRUE(output_log.IsConsoleEnabled());

  // A search that ended in the millisecond it started still gets its line.
  search->end_timer = search->start_timer;
  // With zero elapsed time, 999 nodes show as 0 knodes and the rate prints as 0.
  search->node_count = 999;
  PrintSearchStatistics(*search, true);
  EXPECT_EQ(output.Take(), "time: 0 sec (0 knodes, 0 knps)\n");
}

TEST_F(SearchOutputTest, StatusLineOfARunningSearch) {
  search->root_move_count = 20;
  search->root_moves_left = 13;
  search->move_being_searched = {0, "Nc3"};
  xboard.SendSearchStatus(search.get());
  const std::string xboard_line = output.Take();
  // The fields are centiseconds, nodes, depth, moves left, root move count and current move. The
  // moves-left field reads 12 where root_moves_left is 13, and both front ends write the same
  // line.
  EXPECT_TRUE(std::regex_match(xboard_line, std::regex("stat01: 15[0-9] 812345 7 12 20 Nc3\n")))
      << xboard_line;
  console.SendSearchStatus(search.get());
  const std::string console_line = output.Take();
  EXPECT_TRUE(std::regex_match(console_line, std::regex("stat01: 15[0-9] 812345 7 12 20 Nc3\n")))
      << console_line;
}

}  // namespace
