// Clock and time-control commands: whose clock time and otim set, the
// level period, tc lists and their refusals, st and sd.
#include <climits>

#include "commands/engine_fixture.h"
#include "engine/search_requests.h"

namespace engine_test {
namespace {

using OrvexInterfaces::Command_Tc;

class ClockCommands : public DriverTest {};

bool operator==(const TimeControlPeriod& a, const TimeControlPeriod& b) {
  return a.moves == b.moves && a.time_ms == b.time_ms && a.increment_ms == b.increment_ms &&
         a.repeat == b.repeat;
}

TEST_F(ClockCommands, TimeAndOtimSetTheClocksOfEngineAndOpponent) {
  struct Case {
    bool engine_white;
    bool engine_black;
    int side_to_move;
    int time_side;  // the clock "time" sets
  };
  const Case cases[] = {
      {false, true, WHITE, BLACK}, {true, false, BLACK, WHITE},  {true, true, WHITE, WHITE},
      {true, true, BLACK, BLACK},  {false, false, WHITE, WHITE},
  };
  for (const Case& c : cases) {
    MakeDriver(false);
    if (c.side_to_move == BLACK) Run("e2e4");
    E().white.played_by_engine = c.engine_white;
    E().black.played_by_engine = c.engine_black;
    const int moves_left = E().clock.clocks[c.time_side].moves_left;
    Run("time 6000");
    Run("otim 0");
    EXPECT_EQ(E().clock.clocks[c.time_side].remaining_ms, 60000);
    EXPECT_EQ(E().clock.clocks[1 - c.time_side].remaining_ms, 0);
    EXPECT_EQ(E().clock.clocks[c.time_side].moves_left, moves_left);
  }
}

// An interface sends time and otim before go, while the engine may still
// play the other colour; the search must plan on the engine's own time. The
// second session is what xboard sends a protocol 1 engine that is to play White.
TEST_F(ClockCommands, TimeAndOtimFollowTheEngineToTheSideItTakes) {
  struct Session {
    std::vector<std::string> lines;  // after new and level 40 5 0
    int engine_ms, opponent_ms;
  };
  const Session sessions[] = {
      {{"time 100", "otim 30000", "go"}, 1000, 300000},
      {{"black", "time 100", "otim 30000", "white", "go"}, 1000, 300000},
      {{"white", "time 100", "otim 30000", "go"}, 1000, 300000},
      {{"force", "e2e4", "e7e5", "time 100", "otim 30000", "go"}, 1000, 300000},
      {{"force", "e2e4", "time 100", "otim 30000", "playother"}, 1000, 300000},
      // white and black hand the move to a side without making one: clocks
      // sent before or after them are still the engine's and its opponent's.
      {{"black", "time 100", "otim 30000", "go"}, 1000, 300000},
      {{"black", "time 30000", "otim 100", "go"}, 300000, 1000},
      {{"force", "e2e4", "white", "time 100", "otim 30000", "go"}, 1000, 300000},
      {{"time 100", "otim 30000", "black", "go"}, 1000, 300000},
      {{"time 100", "otim 30000", "white", "go"}, 1000, 300000},
      {{"force", "time 100", "otim 30000", "black", "go"}, 1000, 300000},
      // undo hands the move back without a move as well.
      {{"force", "e2e4", "e7e5", "undo", "time 100", "otim 30000", "go"}, 1000, 300000},
  };
  for (const Session& session : sessions) {
    MakeDriver(false);
    Run("new");
    Run("level 40 5 0");
    std::string outcome;
    for (const std::string& line : session.lines) outcome = Run(line);
    const std::string what = session.lines.front() + " ... " + session.lines.back();
    const std::string& last = session.lines.back();
    const int to_move = E().game.current.board.side_to_move;
    const int engine_side = last == "go" ? to_move : 1 - to_move;
    EXPECT_EQ(E().clock.side_to_move, to_move) << what;
    EXPECT_EQ(E().clock.clocks[engine_side].remaining_ms, session.engine_ms) << what;
    EXPECT_EQ(E().clock.clocks[1 - engine_side].remaining_ms, session.opponent_ms) << what;
    if (last == "go") {
      ASSERT_EQ(outcome, "request 0") << what;
      EXPECT_EQ(
          last_request.max_time_limit,
          ComputeTimeBudget(E().clock.clocks[engine_side].moves_left, session.engine_ms, 0).max_time_limit)
          << what;
    }
  }
  // Values from before the last move or the last level describe other
  // clocks: the engine's own clocks stand.
  MakeDriver(false);
  for (const char* line : {"new", "level 40 5 0", "force", "time 100", "otim 200", "e2e4", "e7e5", "go"})
    Run(line);
  EXPECT_EQ(E().clock.clocks[WHITE].remaining_ms, 2000);
  MakeDriver(false);
  for (const char* line : {"new", "time 100", "otim 200", "level 40 5 0", "go"}) Run(line);
  EXPECT_EQ(E().clock.clocks[WHITE].remaining_ms, 300000);
}

TEST_F(ClockCommands, StAndSd) {
  MakeDriver(false);
  EXPECT_EQ(Run("st 5"), "");
  EXPECT_EQ(E().settings.fixed_time_ms, 5000);
  EXPECT_EQ(Run("sd 6"), "");
  EXPECT_EQ(E().settings.depth_limit, 6);
  EXPECT_EQ(BuildSearchRequest(E(), REQUEST_NORMAL).max_depth, 6);
  EXPECT_EQ(BuildSearchRequest(E(), REQUEST_PONDERING).max_depth, 6);
  EXPECT_EQ(BuildSearchRequest(E(), REQUEST_ANALYSIS).max_depth, 0);
  EXPECT_EQ(BuildSearchRequest(E(), REQUEST_HINT).max_depth, 0);
  EXPECT_EQ(BuildSearchRequest(E(), REQUEST_NORMAL).max_time_limit, 5000);
  Run("st 0");
  Run("sd 0");
  EXPECT_EQ(E().settings.fixed_time_ms, 0);
  EXPECT_EQ(E().settings.depth_limit, 0);
  EXPECT_EQ(Run("st -1"), "ErrorCommand Error (argument out of bounds): st -1");
  EXPECT_EQ(Run("sd -1"), "ErrorCommand Error (argument out of bounds): sd -1");
  // Huge values neither overflow nor fail.
  EXPECT_EQ(Run("st 2147483647"), "");
  EXPECT_GT(E().settings.fixed_time_ms, 0);
}

TEST_F(ClockCommands, PonderingPlansWithTheEnginesOwnClock) {
  MakeDriver(false);
  Run("level 40 5 0");
  E().clock.clocks[WHITE].remaining_ms = 60000;  // the opponent's clock runs
  E().clock.side_to_move = WHITE;
  const SearchRequest ponder = BuildSearchRequest(E(), REQUEST_PONDERING);
  EXPECT_EQ(ponder.type, SEARCH_PONDERING);
  EXPECT_EQ(ponder.max_time_limit, 135000);
  EXPECT_EQ(ponder.variable_time_limit, 3658);
  const SearchRequest normal = BuildSearchRequest(E(), REQUEST_NORMAL);
  EXPECT_EQ(normal.max_time_limit, 1500);
  EXPECT_EQ(BuildSearchRequest(E(), REQUEST_ANALYSIS).max_time_limit, 0);
}

// Clocks beyond the int range of the limits (about 24 days) give the
// longest budget there is, for the engine's move and for pondering alike,
// however they were set.
TEST_F(ClockCommands, HugeClocksGiveLongBudgets) {
  const struct {
    const char* line;
    SearchRequestKind kind;
  } cases[] = {
      {"time 2147483647", REQUEST_NORMAL},
      {"time 214748365", REQUEST_NORMAL},  // the first that leaves int in milliseconds
      {"otim 2147483647", REQUEST_PONDERING},
      {"level 0 35791394:7 0", REQUEST_NORMAL},
      {"level 0 35791394:7 2147483647", REQUEST_PONDERING},
  };
  for (const auto& c : cases) {
    MakeDriver(false);
    E().white.played_by_engine = true;
    E().black.played_by_engine = false;
    ASSERT_EQ(Run(c.line), "") << c.line;
    const SearchRequest request = BuildSearchRequest(E(), c.kind);
    const int side = c.kind == REQUEST_NORMAL ? WHITE : BLACK;
    const TimeBudget longest = ComputeTimeBudget(E().clock.clocks[side].moves_left, INT_MAX, 0);
    EXPECT_GT(longest.max_time_limit, 1800000000) << c.line;  // three weeks
    EXPECT_EQ(request.max_time_limit, longest.max_time_limit) << c.line;
    EXPECT_EQ(request.variable_time_limit, longest.variable_time_limit) << c.line;
  }
  // Increments on a huge clock leave it huge.
  MakeDriver(false);
  Run("level 0 35791394:7 2147483647");
  for (int i = 0; i < 8; ++i) Run(i % 2 == 0 ? "e2e4" : "e7e5");
  EXPECT_GT(E().clock.clocks[WHITE].remaining_ms, int64_t{INT_MAX});
  EXPECT_EQ(BuildSearchRequest(E(), REQUEST_NORMAL).max_time_limit,
            ComputeTimeBudget(-1, INT_MAX, 0, 4).max_time_limit);
}

TEST_F(ClockCommands, LevelInstallsOneStoppedPeriodForBothSides) {
  struct Case {
    const char* line;
    TimeControlPeriod period;
  };
  const Case cases[] = {
      {"level 40 5 0", {40, 300000, 0, -1}},
      {"level 0 2 12", {-1, 120000, 12000, -1}},
      {"level 40 0 0", {40, 10000, 0, -1}},
      {"level 0 0 0", {-1, 10000, 0, -1}},
      {"level 30 1:30 2", {30, 90000, 2000, -1}},
      // Fractions of a second, as interfaces send increments, kept to the millisecond.
      {"level 0 0:03 0.1", {-1, 3000, 100, -1}},
      {"level 0 0:10 0.1", {-1, 10000, 100, -1}},
      {"level 40 0:30.5 1.5", {40, 30500, 1500, -1}},
      {"level 0 1 0.0005", {-1, 60000, 0, -1}},
      {"level 0 0:1.0 0", {-1, 1000, 0, -1}},
      // Beyond the int range of a period: saturated, as before.
      {"level 0 35791394:7 2147483647", {-1, INT_MAX, INT_MAX, -1}},
      {"level 0 35791394:7.999 2147483647.999", {-1, INT_MAX, INT_MAX, -1}},
  };
  for (const Case& c : cases) {
    MakeDriver(false);
    Run("e2e4");  // clock running for Black
    ASSERT_TRUE(E().clock.IsRunning());
    EXPECT_EQ(Run(c.line), "") << c.line;
    EXPECT_FALSE(E().clock.IsRunning());
    EXPECT_EQ(E().clock.side_to_move, BLACK);
    for (const int side : {WHITE, BLACK}) {
      const PlayerClock& clock = E().clock.clocks[side];
      ASSERT_EQ(clock.periods.size(), 1u);
      EXPECT_TRUE(clock.periods[0] == c.period) << c.line;
      EXPECT_EQ(clock.remaining_ms, c.period.time_ms);
      EXPECT_EQ(clock.moves_left, c.period.moves);
    }
  }
  MakeDriver(false);
  // The base is at least a second, fraction or not.
  for (const char* line : {"level -1 5 0", "level 40 0:0 0", "level 40 5 -1", "level 40 5 -0.5",
                           "level 40 0:0.999 0", "level 40 0:00.5 0.1"})
    EXPECT_EQ(Run(line), std::string("ErrorCommand Error (argument out of bounds): ") + line);
  // Words that are no number are refused as the line is parsed.
  for (const char* line :
       {"level 40 5 .5", "level 40 5 1.", "level 40 0.5 0", "level 40 0:30. 0", "level 40 5 0,5"}) {
    try {
      Run(line);
      ADD_FAILURE() << line;
    } catch (const ErrorCommand& error) {
      EXPECT_EQ(error.What(), std::string("Error (integer argument expected): ") + line);
    }
  }
  EXPECT_EQ(E().clock.clocks[WHITE].periods[0].time_ms, 300000);  // unchanged
}

TEST_F(ClockCommands, TcListsForBothSidesOrEach) {
  struct Case {
    const char* argument;
    std::vector<TimeControlPeriod> white;
    std::vector<TimeControlPeriod> black;
  };
  const Case cases[] = {
      {"40 120 0 0 60 5",
       {{40, 7200000, 0, 0}, {-1, 3600000, 5000, 0}},
       {{40, 7200000, 0, 0}, {-1, 3600000, 5000, 0}}},
      {"40 2:30 0 0 1 0; 0 3 2", {{40, 150000, 0, 0}, {-1, 60000, 0, 0}}, {{-1, 180000, 2000, 0}}},
      {"0 5 3", {{-1, 300000, 3000, 0}}, {{-1, 300000, 3000, 0}}},
      {"0 5 -1", {{-1, 300000, -1000, 0}}, {{-1, 300000, -1000, 0}}},
      {"0 0:03 0.1", {{-1, 3000, 100, 0}}, {{-1, 3000, 100, 0}}},
      {"40 2:30.5 0 0 1 1.5; 0 0:10 0.25", {{40, 150500, 0, 0}, {-1, 60000, 1500, 0}}, {{-1, 10000, 250, 0}}},
      {"0 5 -0.5", {{-1, 300000, -500, 0}}, {{-1, 300000, -500, 0}}},
      {"0 35791394:7.5 2147483647.5", {{-1, INT_MAX, INT_MAX, 0}}, {{-1, INT_MAX, INT_MAX, 0}}},
  };
  for (const Case& c : cases) {
    MakeDriver(false);
    EXPECT_EQ(Run(std::string("tc ") + c.argument), "") << c.argument;
    const std::vector<TimeControlPeriod>& white = E().clock.clocks[WHITE].periods;
    const std::vector<TimeControlPeriod>& black = E().clock.clocks[BLACK].periods;
    ASSERT_EQ(white.size(), c.white.size()) << c.argument;
    ASSERT_EQ(black.size(), c.black.size()) << c.argument;
    for (std::size_t i = 0; i < white.size(); ++i)
      EXPECT_TRUE(white[i] == c.white[i]) << c.argument << " " << i;
    for (std::size_t i = 0; i < black.size(); ++i)
      EXPECT_TRUE(black[i] == c.black[i]) << c.argument << " " << i;
  }
}

TEST_F(ClockCommands, TcRefusals) {
  struct Case {
    const char* argument;
    const char* reason;
  };
  const Case cases[] = {
      {"", "missing parameters"},
      {"40 5 0 0 1", "missing parameters"},
      {"0 5 0;", "missing parameters"},
      {";0 5 0", "missing parameters"},
      {"40 x 0 0 1 0", "integer argument expected"},
      {"40 5 0", "last time control must not terminate"},
      {"40 5 0 10 1 0", "last time control must not terminate"},
      {"   ", "last time control must not terminate"},
      {"0 5 0; 0 5 0; 0 5 0", "integer argument expected"},
      {"0 5 0 \"", "could not tokenize the input string"},
      {"0 5 .5", "integer argument expected"},
      {"0 5 1.", "integer argument expected"},
      {"0 0.5 0", "integer argument expected"},
      {"0 0:.5 0", "integer argument expected"},
  };
  for (const Case& c : cases) {
    Command_Tc tc(c.argument, "tc line");
    try {
      tc.ParseTcArguments();
      ADD_FAILURE() << c.argument;
    } catch (const ErrorCommand& error) {
      EXPECT_EQ(error.What(), std::string("Error (") + c.reason + "): tc line") << c.argument;
    }
  }
  MakeDriver(false);
  EXPECT_EQ(Run("tc"), "ErrorCommand Error (missing parameters): tc");
  EXPECT_EQ(E().clock.clocks[WHITE].periods.size(), 1u);
}

}  // namespace
}  // namespace engine_test
