/*
 * Carries out the front end's clock commands: time and otim set the remaining milliseconds of the
 * engine's side and of the other side, st and sd set fixed time and depth limits, and level and tc
 * install whole time controls. Values from time and otim are also kept in engine.front_end_clocks,
 * stamped with the position key and move count. ApplyFrontEndClocks puts them back on the clocks
 * only while the game still stands at that stamp. Installing a time control forgets them. Each
 * command checks its arguments once, guarded by preconditions_checked, and throws ErrorCommand
 * before any state changes.
 */
#include "commands/clock_commands.h"

#include <climits>
#include <cstdint>
#include <sstream>

#include "engine/basic_protocol.h"
#include "engine/engine.h"
#include "util/conversions.h"
#include "util/header_constants.h"
#include "util/output_log.h"
#include "util/tokenizer.h"

namespace OrvexInterfaces {

namespace {

constexpr int64_t MS_PER_SECOND = 1000;
constexpr int64_t MS_PER_CENTISECOND = 10;

// Milliseconds kept within the int range of a period, so that absurd values
// neither overflow nor fail.
int SaturatedMs(int64_t ms) {
  // Example: st 3000000 gives 3,000,000,000 ms, which is above INT_MAX (2,147,483,647), so the
  // period gets INT_MAX.
  if (ms > INT_MAX) return INT_MAX;
  if (ms < INT_MIN) return INT_MIN;
  return static_cast<int>(ms);
}

// The side whose clock "time" sets: the engine's, when it plays exactly one
// side; otherwise the side to move. "otim" sets the other one.
int EngineClockSide(const Engine& engine) {
  // When the engine plays both sides or neither, no side is its own, so time falls back to the
  // side to move.
  const bool white = engine.white.played_by_engine;
  const bool black = engine.black.played_by_engine;
  if (white && !black) return WHITE;
  if (black && !white) return BLACK;
  return engine.game.current.board.side_to_move;
}

// The record time and otim write to, emptied first when the game has moved
// on since the last of them.
FrontEndClocks& FrontEndClocksHere(Engine& engine) {
  FrontEndClocks& reported = engine.front_end_clocks;
  // A stale record is emptied whole, so a time sent after a move cannot be paired with an otim
  // from before it. time followed by otim at one position keeps both values.
  if (!FrontEndClocksStand(engine)) {
    reported = FrontEndClocks{};
    KeepFrontEndClocksHere(engine);
  }
  return reported;
}

const char* BoolText(bool value) { return value ? "true" : "false"; }

void AppendClock(std::ostringstream& out, const char* label, const PlayerClock& clock) {
  // out_of_time is derived from the sign alone, so exactly 0 ms left still reads false.
  out << "time (" << label << " side):\nmoves_left: " << clock.moves_left
      << "\nmilliseconds_left: " << clock.remaining_ms
      << "\nout_of_time: " << BoolText(clock.remaining_ms < 0) << "\n";
}

void RefuseUnless(bool condition, const std::string& reason, const std::string& command_text) {
  if (!condition) throw ErrorCommand(ERROR_KIND_ERROR, reason, command_text);
}

}  // namespace

bool FrontEndClocksStand(const Engine& engine) {
  const FrontEndClocks& reported = engine.front_end_clocks;
  // Both the key and the move count must match, so the same position reached again later in the
  // game does not revive old values.
  return reported.position_key == engine.game.current.board.Key() &&
         reported.move_count == engine.game.moves.size();
}

void KeepFrontEndClocksHere(Engine& engine) {
  engine.front_end_clocks.position_key = engine.game.current.board.Key();
  engine.front_end_clocks.move_count = engine.game.moves.size();
}

void LogClocks(const Engine& engine) {
  const int active = engine.clock.side_to_move;
  std::ostringstream report;
  AppendClock(report, "active", engine.clock.clocks[active]);
  AppendClock(report, "passive", engine.clock.clocks[1 - active]);
  report << "player1 played by engine: " << BoolText(engine.white.played_by_engine)
         << "\nplayer2 played by engine: " << BoolText(engine.black.played_by_engine) << "\n";
  LogOnlySection log_only;
  output_log << report.str();
}

void Command_Time::Execute(Engine& engine) {
  // The front end sends centiseconds: time 6000 becomes 60000 ms.
  const int64_t ms = int64_t(centiseconds) * MS_PER_CENTISECOND;
  engine.clock.clocks[EngineClockSide(engine)].remaining_ms = ms;
  FrontEndClocksHere(engine).engine_ms = ms;
  LogClocks(engine);
  done = true;
}

void Command_Otim::Execute(Engine& engine) {
  const int64_t ms = int64_t(centiseconds) * MS_PER_CENTISECOND;
  engine.clock.clocks[1 - EngineClockSide(engine)].remaining_ms = ms;
  FrontEndClocksHere(engine).opponent_ms = ms;
  LogClocks(engine);
  done = true;
}

void ApplyFrontEndClocks(Engine& engine) {
  const FrontEndClocks& reported = engine.front_end_clocks;
  // Values recorded for another position or move count are ignored, and only a value that was
  // actually reported overwrites a clock.
  if (!FrontEndClocksStand(engine)) return;
  const int side = EngineClockSide(engine);
  if (reported.engine_ms) engine.clock.clocks[side].remaining_ms = *reported.engine_ms;
  if (reported.opponent_ms) engine.clock.clocks[1 - side].remaining_ms = *reported.opponent_ms;
}

void ForgetFrontEndClocks(Engine& engine) { engine.front_end_clocks = FrontEndClocks{}; }

void Command_st::Execute(Engine& engine) {
  if (!preconditions_checked) {
    // A negative value is refused by throwing, which leaves the setting as it was.
    RefuseUnless(seconds >= 0, ERR_ARGUMENT_OUT_OF_BOUNDS, text);
    preconditions_checked = true;
  }
  engine.settings.fixed_time_ms = SaturatedMs(seconds * MS_PER_SECOND);
  done = true;
}

void Command_sd::Execute(Engine& engine) {
  if (!preconditions_checked) {
    RefuseUnless(depth >= 0, ERR_ARGUMENT_OUT_OF_BOUNDS, text);
    preconditions_checked = true;
  }
  engine.settings.depth_limit = depth;
  done = true;
}

void Command_SetTimeControl::SetTimeControls(Engine& engine, const PlayerClock& white_clock,
                                             const PlayerClock& black_clock) {
  // The new GameClock starts with the current side to move. Values reported under the old control
  // are dropped so they are not applied again later.
  engine.clock = GameClock(white_clock, black_clock, engine.game.current.board.side_to_move);
  ForgetFrontEndClocks(engine);
}

TimeControlPeriod Command_Level::Period() const {
  // A moves value of 0 means one period for the rest of the game, stored as -1.
  return TimeControlPeriod{moves == 0 ? -1 : moves, SaturatedMs(base_ms), SaturatedMs(increment_ms), -1};
}

void Command_Level::Execute(Engine& engine) {
  if (!preconditions_checked) {
    // The base is at least a second, as it was while it was read in whole seconds.
    RefuseUnless(moves >= 0 && base_ms >= MS_PER_SECOND && increment_ms >= 0, ERR_ARGUMENT_OUT_OF_BOUNDS,
                 text);
    preconditions_checked = true;
  }
  const PlayerClock clock(std::vector<TimeControlPeriod>{Period()});
  SetTimeControls(engine, clock, clock);
  done = true;
}

void Command_Tc::ParseTimeControlPeriods(const std::string& list_text,
                                         std::vector<TimeControlPeriod>& periods,
                                         const std::string& command_text) {
  RefuseUnless(!list_text.empty(), ERR_MISSING_PARAMETERS, command_text);
  TokenizedLine words;
  try {
    words = TokenizeLine(list_text);
  } catch (const OrvexUtils::tokenize_exception&) {
    throw ErrorCommand(ERROR_KIND_ERROR, ERR_TOKENIZE, command_text);
  }
  const std::vector<std::string>& tokens = words.tokens;
  // Tokens come in triples of moves, time and increment. For example, 40 5:00 0 0 10 5 gives two
  // periods.
  RefuseUnless(tokens.size() % 3 == 0, ERR_MISSING_PARAMETERS, command_text);
  // Text holding only blanks tokenizes to nothing and is refused here.
  RefuseUnless(!tokens.empty(), ERR_LAST_TIME_CONTROL, command_text);
  std::vector<TimeControlPeriod> parsed;
  try {
    for (std::size_t i = 0; i < tokens.size(); i += 3) {
      const int moves = TextToInt(tokens[i]);
      const int64_t time_ms = ParseTimeSpecMs(tokens[i + 1]);
      const int64_t increment_ms = ParseSecondsMs(tokens[i + 2]);
      parsed.push_back(
          TimeControlPeriod{moves == 0 ? -1 : moves, SaturatedMs(time_ms), SaturatedMs(increment_ms), 0});
    }
  } catch (const string_conversion_error&) {
    throw ErrorCommand(ERROR_KIND_ERROR, ERR_INTEGER_EXPECTED, command_text);
  }
  // The last period must cover the rest of the game, so its moves value must be 0.
  RefuseUnless(parsed.back().moves == -1, ERR_LAST_TIME_CONTROL, command_text);
  // periods is assigned only after every check has passed, so a refused list leaves the earlier
  // periods in place.
  periods = std::move(parsed);
}

void Command_Tc::ParseTcArguments() {
  // A ';' splits separate lists for White and Black. Without one, both players share the white
  // list.
  const std::size_t separator = argument.find(';');
  two_lists = separator != std::string::npos;
  if (!two_lists) {
    ParseTimeControlPeriods(argument, white_periods, text);
  } else {
    ParseTimeControlPeriods(argument.substr(0, separator), white_periods, text);
    ParseTimeControlPeriods(argument.substr(separator + 1), black_periods, text);
  }
  // This is reached only when every list has parsed, so a refused command is checked again if it
  // runs again.
  preconditions_checked = true;
}

void Command_Tc::Execute(Engine& engine) {
  if (!preconditions_checked) ParseTcArguments();
  const PlayerClock white_clock(white_periods);
  const PlayerClock black_clock(two_lists ? black_periods : white_periods);
  SetTimeControls(engine, white_clock, black_clock);
  done = true;
}

}  // namespace OrvexInterfaces
