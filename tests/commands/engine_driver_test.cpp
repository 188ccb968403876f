// The driver's loop and input: prompts, refusals, lines that arrive
// together, polling inside a search, the wait of an analysis of a finished
// game, and the start-up options.
#include <chrono>

#include "commands/engine_fixture.h"
#include "engine/search_requests.h"
#include "util/child_process.h"

namespace engine_test {
namespace {

class Driver : public DriverTest {};

TEST_F(Driver, LoopPromptsOnlyWhenIdleAndWritesRefusalsAsLines) {
  MakeDriver(true);
  input.Write("force\ne2e4\nfoo bar\ne2e5\n");
  input.Close();
  driver->Run();  // the end of input reads as quit
  const std::vector<std::string> expected = {
      "ShowPrompt",
      "ShowPrompt",
      "ShowBoardAfterChange",
      "ShowPrompt",
      "WriteLine Error (unrecognized command): foo bar",
      "ShowPrompt",
      "WriteLine Illegal move: e2e5",
      "ShowPrompt",
  };
  EXPECT_EQ(log, expected);
  EXPECT_EQ(E().game.moves.size(), 1u);
}

TEST_F(Driver, SearchRequestsOfCommandsRunInTheLoop) {
  MakeDriver(false);
  input.Write("sd 1\nusermove e2e4\n");
  input.Close();
  driver->Run();
  // The engine answered the move before the end of input was read.
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[2], "ShowBoardAfterChange");
  EXPECT_EQ(log[3].rfind("SendMove ", 0), 0u) << log[3];
  EXPECT_EQ(log[5], "ShowPrompt");
  EXPECT_EQ(E().game.moves.size(), 2u);
  EXPECT_EQ(E().settings.search_state, SEARCH_STATE_IDLE);
}

TEST_F(Driver, InputReaderKeepsPartialAndLastLines) {
  InputPipe pipe_input;
  InputReader& reader = pipe_input.Reader();
  EXPECT_FALSE(reader.IsLineAvailable());
  pipe_input.Write("new\nfor");
  EXPECT_TRUE(reader.IsLineAvailable());
  EXPECT_EQ(reader.ReadLine(), "new");
  EXPECT_FALSE(reader.IsLineAvailable());  // half a line is not a line yet
  pipe_input.Write("ce\r\npost");
  EXPECT_TRUE(reader.IsLineAvailable());
  EXPECT_EQ(reader.ReadLine(), "force\r");
  pipe_input.Close();
  EXPECT_TRUE(reader.IsLineAvailable());
  EXPECT_EQ(reader.ReadLine(), "post");
  EXPECT_TRUE(reader.IsLineAvailable());
  EXPECT_EQ(reader.ReadLine(), "quit");
  EXPECT_EQ(reader.ReadLine(), "quit");
}

TEST_F(Driver, LinesReadBySomeoneElseComeFromTheQueueFirst) {
  MakeDriver(true);
  driver->input_lines = {"#", "Ke1"};
  input.Write("c\n");
  input.Close();
  EXPECT_EQ(E().services.read_input_line(), "#");
  EXPECT_EQ(E().services.read_input_line(), "Ke1");
  EXPECT_EQ(E().services.read_input_line(), "c");
  EXPECT_EQ(E().services.read_input_line(), "quit");
}

TEST_F(Driver, PollingRunsWaitingCommandsAndPassesAStopOn) {
  MakeDriver(false);
  E().settings.search_state = SEARCH_STATE_PONDERING;
  input.Write("post\nhard\ncomputer\n");
  driver->PollInput();
  EXPECT_TRUE(E().protocol->post);
  EXPECT_TRUE(E().settings.ponder);
  EXPECT_TRUE(E().advisor.opponent_is_computer);
  EXPECT_TRUE(driver->commands.empty());
  EXPECT_TRUE(driver->input_lines.empty());

  input.Write("new\npost\n");
  EXPECT_THROW(driver->PollInput(), search_aborted_exception);
  ASSERT_EQ(driver->commands.size(), 1u);
  EXPECT_EQ(driver->commands.front()->text, "new");
  EXPECT_FALSE(driver->commands.front()->done);
}

TEST_F(Driver, AnalysisOfAFinishedGameWaitsForACommand) {
  MakeDriver(false);
  E().game.current.result = RESULT_DRAWN;
  E().settings.game_mode = GAME_MODE_ANALYZE;
  SearchRequest analysis;
  analysis.type = SEARCH_ANALYZE;
  input.Write("post\nexit\n");
  const auto start = std::chrono::steady_clock::now();
  driver->StartSearch(analysis, E().game);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(120));
  EXPECT_EQ(E().settings.search_state, SEARCH_STATE_IDLE);
  EXPECT_TRUE(E().protocol->post);
  // exit stopped the wait and runs again in the loop.
  ASSERT_EQ(driver->commands.size(), 1u);
  driver->ExecuteNextCommand();
  EXPECT_EQ(E().settings.game_mode, GAME_MODE_FORCE);
}

// A request for the engine's move in a finished game gets no move: an
// interface gets the result instead (it waits for an answer), the console
// nothing more. Pondering and hint searches on a finished game stay silent.
TEST_F(Driver, RequestOnAFinishedGameIsDroppedAndAMoveRequestAnswersTheResultToAnInterface) {
  struct Case {
    bool console;
    SearchRequestKind kind;
    std::vector<std::string> replies;
  };
  const Case cases[] = {
      {false, REQUEST_NORMAL, {"SendGameOver 3 7 1"}},
      {true, REQUEST_NORMAL, {}},
      {false, REQUEST_PONDERING, {}},
      {false, REQUEST_HINT, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.console ? "console" : "xboard") + ", kind " + std::to_string(c.kind));
    MakeDriver(c.console);
    SetUpPosition("7k/R7/6K1/8/8/8/8/8 b - - 100 80");
    ASSERT_FALSE(E().game.IsRunning());
    E().clock.Start();
    driver->StartSearch(BuildSearchRequest(E(), c.kind), E().game);
    EXPECT_EQ(log, c.replies);
    EXPECT_EQ(E().settings.search_state, SEARCH_STATE_IDLE);
    EXPECT_TRUE(E().game.moves.empty());
    EXPECT_EQ(E().game.current.reason, REASON_FIFTY_MOVES);
    if (c.kind == REQUEST_NORMAL) {
      EXPECT_FALSE(E().clock.IsRunning());
    }
  }
}

TEST_F(Driver, StartupOptionsRunAsCommandLines) {
  MakeDriver(false, {"--sd=7", "--level", "40", "5", "0", "-st", "3"});
  EXPECT_EQ(E().settings.depth_limit, 7);
  EXPECT_EQ(E().settings.fixed_time_ms, 3000);
  EXPECT_EQ(E().clock.clocks[WHITE].periods[0].time_ms, 300000);
  EXPECT_EQ(E().settings.game_mode, GAME_MODE_ONE_SIDE);
}

// A parameter holding blanks reaches the command as the one word it is,
// and an option that needs force mode gets it first.
TEST_F(Driver, StartupParametersStayWhole) {
  MakeDriver(false, {"--setboard", "4k3/8/8/8/8/8/8/4K3 b - - 0 1"});
  EXPECT_EQ(E().game.ToFen(), "4k3/8/8/8/8/8/8/4K3 b - - 0 1");
  EXPECT_EQ(E().settings.game_mode, GAME_MODE_FORCE);
  EXPECT_FALSE(E().black.active);
}

TEST_F(Driver, StartupFailuresEndTheProcess) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string output;
  };
  const Case cases[] = {
      {{"--foo"}, 1, "TellUser Error while parsing startup commands (stopped at \"foo\")\n"},
      {{"--sd", "x"},
       1,
       "TellUser Error while parsing startup commands (stopped at \"Error (integer argument expected): sd "
       "x\")\n"},
      {{"--sd", "3", "--", "--quit"},
       1,
       "TellUser Error while parsing startup commands (stopped at \"--\")\n"},
      {{"--sd", "3", "--quit", "--foo"}, 0, ""},
  };
  for (const Case& c : cases) {
    const ChildResult result = RunInChild([&] {
      current_log = nullptr;
      MakeDriver(true, c.arguments);
    });
    EXPECT_TRUE(result.Exited(c.status)) << c.arguments[0] << " status " << result.status;
    EXPECT_EQ(result.output, c.output) << c.arguments[0];
  }
}

}  // namespace
}  // namespace engine_test
