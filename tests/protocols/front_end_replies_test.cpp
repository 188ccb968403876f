// The replies of the console and XBoard front ends, byte for byte, and the
// engine names they announce.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "engine/basic_protocol.h"
#include "engine/engine.h"
#include "engine/engine_services.h"
#include "eval/personality.h"
#include "game/edit_board.h"
#include "game/game_info.h"
#include "game/user_board.h"
#include "protocols/console_protocol.h"
#include "protocols/frontend_test_support.h"
#include "protocols/xboard_protocols.h"
#include "util/header_constants.h"
#include "util/output_log.h"

using namespace OrvexInterfaces;

namespace {

// One call made on both front ends, with the exact text each must write. An empty expectation
// means the front end writes nothing, and "<board>" in the console field means only that some
// board drawing appears.
struct ReplyCase {
  std::string name;
  std::function<void(BasicProtocol&)> call;
  std::string console;
  std::string xboard;
};

TEST(FrontEndRepliesTest, EachFrontEndAnswersInItsOwnWords) {
  // A result code of 7 with reason 42 falls back to "*" and "unknown reason". XBoard writes
  // nothing for game ends in force or analyze mode, for the console-only reports, or for a hint
  // without a move. A two-line message keeps XBoard's telluser on one line by turning the newline
  // into a tab. Without a search, the console reports the command as ignored, while XBoard sends a
  // stat01 line of zeros.
  const ReplyCase cases[] = {
      {"move", [](BasicProtocol& p) { p.SendMove("e4"); }, "Orvex played: e4\n", "move e4\n"},
      {"hint", [](BasicProtocol& p) { p.SendHint("Nf3"); }, "Orvex suggests Nf3\n", "Hint: Nf3\n"},
      {"no hint", [](BasicProtocol& p) { p.SendHint(""); },
       "Hint request could not be responded, because no legal move was found\n", ""},
      {"mate", [](BasicProtocol& p) { p.SendGameOver(1, 0, GAME_MODE_ONE_SIDE); },
       "game over: 1-0 (White mates)\n", "1-0 {White mates}\n"},
      {"resigns", [](BasicProtocol& p) { p.SendGameOver(2, 1, GAME_MODE_BOTH_SIDES); },
       "game over: 0-1 (White resigns)\n", "0-1 {White resigns}\n"},
      {"repetition", [](BasicProtocol& p) { p.SendGameOver(3, 5, GAME_MODE_ONE_SIDE); },
       "game over: 1/2-1/2 (Threefold repetition)\n", "1/2-1/2 {Threefold repetition}\n"},
      {"unknown codes", [](BasicProtocol& p) { p.SendGameOver(7, 42, GAME_MODE_ONE_SIDE); },
       "game over: * (unknown reason)\n", "* {unknown reason}\n"},
      {"force mode", [](BasicProtocol& p) { p.SendGameOver(2, 0, GAME_MODE_FORCE); },
       "game over: 0-1 (Black mates)\n", ""},
      {"analyze mode", [](BasicProtocol& p) { p.SendGameOver(3, 3, GAME_MODE_ANALYZE); },
       "game over: 1/2-1/2 (Stalemate)\n", ""},
      {"accept", [](BasicProtocol& p) { p.AcceptDraw(); }, "Orvex accepts draw offer\n", "offer draw\n"},
      {"offer", [](BasicProtocol& p) { p.OfferDraw(); },
       "Orvex offers draw. (Note: type \"draw\" to accept)\n", "offer draw\n"},
      {"resign", [](BasicProtocol& p) { p.Resign(); }, "Congratulations! Orvex resigns.\n", "resign\n"},
      {"reject", [](BasicProtocol& p) { p.RejectDraw(false); },
       "Orvex rejects the draw offer and wants to play on.\n",
       "telluser Orvex rejects the draw offer and wants to play on.\n"},
      {"reject computer", [](BasicProtocol& p) { p.RejectDraw(true); }, "", ""},
      {"postpone", [](BasicProtocol& p) { p.PostponeDrawDecision(false); },
       "Orvex is thinking about the draw offer and will decide after the next move.\n",
       "telluser Orvex is thinking about the draw offer and will decide after the next move.\n"},
      {"postpone computer", [](BasicProtocol& p) { p.PostponeDrawDecision(true); }, "", ""},
      {"tell", [](BasicProtocol& p) { p.TellUser("Illegal position"); }, "Illegal position\n",
       "telluser Illegal position\n"},
      {"tell two lines", [](BasicProtocol& p) { p.TellUser("one\ntwo"); }, "one\ntwo\n",
       "telluser one\ttwo\n"},
      {"ignored", [](BasicProtocol& p) { p.ReportCommandIgnored("no search running"); },
       "Command ignored (no search running)\n", ""},
      {"predicted", [](BasicProtocol& p) { p.ReportPredictedMoveMade("e5"); }, "Predicted move made (e5)\n",
       ""},
      {"edit aborted", [](BasicProtocol& p) { p.ReportEditModeAborted(); }, "Edit mode aborted\n", ""},
      {"empty line", [](BasicProtocol& p) { p.OnEmptyLine(); }, "OK.\n", ""},
      {"status without search", [](BasicProtocol& p) { p.SendSearchStatus(nullptr); },
       "Command ignored (no search running)\n", "stat01: 0 0 0 0 0\n"},
      {"error line", [](BasicProtocol& p) { p.WriteLine("Error (game over): draw"); },
       "Error (game over): draw\n", "Error (game over): draw\n"},
      {"board after change", [](BasicProtocol& p) { p.ShowBoardAfterChange(UserBoard()); }, "<board>", ""},
      {"edit board",
       [](BasicProtocol& p) {
         // Each call builds its own edit board, so the console run and the XBoard run draw
         // separate boards.
         EditBoard board(WHITE);
         p.ShowEditBoard(board);
       },
       "<board>", ""},
      {"game info", [](BasicProtocol& p) { p.ShowGameInfo(GameInfo()); },
       "Event\t\"?\"\nSite\t\"?\"\nDate\t\"????.??.??\"\nRound\t\"-\"\nWhite\t\"?\"\nBlack\t\"?\"\n"
       "TimeControl\t\"?\"\n",
       ""},
      {"feature", [](BasicProtocol&) { SendFeature("san", "1"); }, "feature san=1\n", "feature san=1\n"},
  };
  // Built before both front ends, so everything they write is captured, and `std::cout` is given
  // back only after they are destroyed.
  CapturedStdout output;
  ConsoleProtocol console;
  XBoardProtocol_2 xboard;
  for (const ReplyCase& c : cases) {
    c.call(console);
    // `Take` empties the buffer, so the XBoard check below sees only what the XBoard front end
    // wrote for the same case.
    const std::string console_text = output.Take();
    // Board drawings are not compared byte for byte; the console text only has to contain a line
    // break.
    if (c.console == "<board>")
      EXPECT_NE(console_text.find("\n"), std::string::npos) << c.name;
    else
      EXPECT_EQ(console_text, c.console) << c.name;
    // The same call object is replayed on the XBoard front end.
    c.call(xboard);
    EXPECT_EQ(output.Take(), c.xboard) << c.name;
  }
}

TEST(FrontEndRepliesTest, ConsolePromptShowsSideAndMoveNumber) {
  CapturedStdout output;
  ConsoleProtocol console;
  XBoardProtocol_1 xboard;
  UserBoard game;
  // Each prompt starts with a blank and a carriage return, then the side to move and the full move
  // number.
  console.ShowPrompt(game);
  EXPECT_EQ(output.Take(), " \rWhite 1> ");
  game.MakeMoveFromText("e4");
  console.ShowPrompt(game);
  // After White's first move the number stays 1; it rises to 2 only once Black has moved.
  EXPECT_EQ(output.Take(), " \rBlack 1> ");
  game.MakeMoveFromText("e5");
  console.ShowPrompt(game);
  EXPECT_EQ(output.Take(), " \rWhite 2> ");
  // The protocol 1 XBoard front end prints no prompt.
  xboard.ShowPrompt(game);
  EXPECT_EQ(output.Take(), "");

  UserBoard from_fen;
  // Full move 20 with Black to move gives a ply offset of (20 - 1) * 2 + 1 = 39, and the prompt
  // shows move 20 again.
  from_fen.SetFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 20");
  EXPECT_EQ(from_fen.ply_offset, 39);
  console.ShowPrompt(from_fen);
  EXPECT_EQ(output.Take(), " \rBlack 20> ");
}

TEST(FrontEndRepliesTest, GreetingNamesTheOpponentUnlessItIsTheStandardOne) {
  const std::string greetings[] = {
      "Hallo", "Guten Tag", "Welcome", "Orvex welcomes you", "Orvex ist bereit", "Ave und beim Jupiter"};
  // `standard_opponent` is shared global state, so its name is saved here and restored after the
  // loop.
  const std::string saved_name = standard_opponent.name;
  ConsoleProtocol console;
  // The greeting may be any of the six; the suffix is "!" alone or ", name!" when a name is shown.
  const auto is_greeting = [&](const std::string& text, const std::string& suffix) {
    for (const std::string& greeting : greetings)
      if (text == greeting + suffix) return true;
    return false;
  };
  // Twelve rounds give greetings that can differ between calls more than one try, and each must
  // still be one of the six.
  for (int i = 0; i < 12; ++i) {
    // With the name "Incognito", no name is shown in the greeting.
    standard_opponent.name = "Incognito";
    EXPECT_TRUE(is_greeting(console.Greet(), "!"));
    standard_opponent.name = "Tester";
    EXPECT_TRUE(is_greeting(console.Greet(), ", Tester!"));
  }
  standard_opponent.name = saved_name;

  CapturedStdout output;
  console.OnStart();
  const std::string started = output.Take();
  ASSERT_FALSE(started.empty());
  // `OnStart` writes a greeting plus a newline, so the last character is removed before matching.
  EXPECT_TRUE(is_greeting(started.substr(0, started.size() - 1), "!"));
  EXPECT_EQ(started.back(), '\n');
}

struct NameCase {
  int personality;
  std::string id_text;
  std::string engine_name;
  std::string full_name;
};

// A "##" prefix with text after it replaces the engine name outright, even with a personality set.
// Bare "##" or any other id text is appended after "Orvex" in the full name only. Quotes are
// dropped from the full name, so the quoted value cannot end early.
TEST(FrontEndRepliesTest, EngineNamesFollowIdTextAndPersonality) {
  const NameCase cases[] = {
      {0, "", "Orvex", "\"Orvex\""},
      {0, "##Fred", "Fred", "\"Fred\""},
      {300, "##Fred", "Fred", "\"Fred\""},
      {0, "##", "Orvex", "\"Orvex ##\""},
      {0, "test build", "Orvex", "\"Orvex test build\""},
      // A quote in the id text must not end the value early.
      {0, "x\" sigint=1 \"", "Orvex", "\"Orvex x sigint=1 \""},
      {0, "##a\"b", "a\"b", "\"ab\""},
  };
  ConsoleProtocol console;
  for (const NameCase& c : cases) {
    // The personality field is a 16-bit integer, so the case value is narrowed to fit it.
    console.personality = static_cast<std::int16_t>(c.personality);
    console.id_text = c.id_text;
    EXPECT_EQ(console.GetEngineName(), c.engine_name) << c.id_text;
    EXPECT_EQ(console.GetFullEngineName(), c.full_name) << c.id_text;
  }
  console.id_text = "";
  // A nonzero personality with no id text puts something before the engine name: the full name
  // still starts with a quote and ends in " Orvex", but is longer than the plain name.
  console.personality = 250;
  const std::string full = console.GetFullEngineName();
  EXPECT_EQ(full.front(), '"');
  EXPECT_NE(full.find(" Orvex\""), std::string::npos) << full;
  EXPECT_GT(full.size(), std::string("\"Orvex\"").size());
}

// The feature lines must come in exactly this order, with `done=1` last.
TEST(FrontEndRepliesTest, ProtocolTwoStartsWithItsNineteenFeaturesInOrder) {
  CapturedStdout output;
  XBoardProtocol_2 xboard;
  xboard.OnStart();
  const std::string expected =
      "feature analyze=1\n"
      "feature colors=0\n"
      "feature draw=1\n"
      "feature ics=0\n"
      "feature myname=\"Orvex\"\n"
      "feature name=1\n"
      "feature pause=0\n"
      "feature ping=1\n"
      "feature playother=1\n"
      "feature resume=0\n"
      "feature reuse=1\n"
      "feature san=1\n"
      "feature setboard=1\n"
      "feature sigint=0\n"
      "feature sigterm=0\n"
      "feature time=0\n"
      "feature usermove=1\n"
      "feature variants=normal\n"
      "feature done=1\n";
  EXPECT_EQ(output.Take(), expected);
  // The quotes in the id text are removed, so `myname` stays one quoted value and cannot smuggle
  // in a `sigint` feature.
  xboard.id_text = "x\" sigint=1 \"";
  xboard.OnStart();
  const std::string second = output.Take();
  EXPECT_NE(second.find("feature myname=\"Orvex x sigint=1 \"\n"), std::string::npos) << second;

  XBoardProtocol_1 protocol_1;
  XBoardFritzAdapter fritz;
  protocol_1.OnStart();
  fritz.OnStart();
  // Neither the protocol 1 front end nor the Fritz adapter announces anything when it starts.
  EXPECT_EQ(output.Take(), "");
}

TEST(FrontEndRepliesTest, NewFrontEndsTakeOverPersonalityAndIdButNotPosting) {
  ConsoleProtocol console;
  console.personality = 120;
  console.id_text = "##Tester";
  console.post = true;
  XBoardProtocol_2 xboard;
  // `CopyStateFrom` carries over personality and id text in either direction, but the post flag
  // keeps the receiving front end's own value.
  xboard.CopyStateFrom(console);
  EXPECT_EQ(xboard.personality, 120);
  EXPECT_EQ(xboard.id_text, "##Tester");
  EXPECT_FALSE(xboard.post);
  xboard.post = true;
  ConsoleProtocol back;
  back.post = false;
  back.CopyStateFrom(xboard);
  EXPECT_FALSE(back.post) << "the post flag is never copied";
  // A new console posts by default, which shows that `back.post` stayed false because it was not
  // copied, not because false is the default.
  EXPECT_TRUE(ConsoleProtocol().post);
  EXPECT_TRUE(back.IsConsole());
  EXPECT_FALSE(back.IsXBoard());
  EXPECT_TRUE(xboard.IsXBoard());
  EXPECT_FALSE(xboard.IsConsole());
}

// These XBoard replies write nothing to standard output; afterwards the console switch must still
// be on, so a later move reaches standard output again.
TEST(FrontEndRepliesTest, LogOnlyRepliesLeaveTheConsoleSwitchAsTheyFoundIt) {
  CapturedStdout output;
  XBoardProtocol_2 xboard;
  xboard.ShowBoardAfterChange(UserBoard());
  EditBoard board(BLACK);
  xboard.ShowEditBoard(board);
  xboard.ShowGameInfo(GameInfo());
  xboard.ReportPredictedMoveMade("e5");
  xboard.ReportNewPvCandidate("e4");
  xboard.ReportSearchInstability();
  EXPECT_EQ(output.Take(), "");
  EXPECT_TRUE(output_log.IsConsoleEnabled());
  xboard.SendMove("e4");
  EXPECT_EQ(output.Take(), "move e4\n");
}

// Every front end asks the engine's services for the screen; only the
// console may pause, and a pause takes its line from the engine's source.
TEST(FrontEndRepliesTest, HelpScreensComeFromTheServicesAndPauseOnlyOnTheConsole) {
  // Records what each front end passed to `print_help_screen`, including the line its reader
  // returned.
  struct Printed {
    HelpScreen screen;
    bool console_front_end;
    std::string pause_line;
  };
  std::vector<Printed> printed;
  EngineServices services;
  // Only this reader returns "from the queue", so the recorded pause line proves the front end
  // passed the services' source.
  services.read_input_line = [] { return std::string("from the queue"); };
  services.print_help_screen = [&printed](HelpScreen screen, bool console_front_end,
                                          const InputLineReader& read_line) {
    // The reader is called once per print, so each recorded entry shows which source the front end
    // handed over.
    printed.push_back({screen, console_front_end, read_line()});
  };
  struct HelpCase {
    std::function<void(BasicProtocol&)> call;
    HelpScreen screen;
  };
  const HelpCase cases[] = {
      {[](BasicProtocol& p) { p.PrintHelpScreen(); }, HelpScreen::COMMANDS},
      {[](BasicProtocol& p) { p.PrintStartupHelpScreen(); }, HelpScreen::STARTUP_OPTIONS},
      {[](BasicProtocol& p) { p.PrintEditModeHelpScreen(); }, HelpScreen::EDIT_MODE},
  };
  ConsoleProtocol console;
  XBoardProtocol_2 xboard;
  XBoardFritzAdapter fritz;
  BasicProtocol* front_ends[] = {&console, &xboard, &fritz};
  for (const HelpCase& c : cases) {
    for (BasicProtocol* front_end : front_ends) {
      // Each front end uses the test's services, so every help request ends in the recording
      // lambda.
      front_end->services = &services;
      printed.clear();
      c.call(*front_end);
      ASSERT_EQ(printed.size(), 1u);
      EXPECT_EQ(printed[0].screen, c.screen);
      // The console flag is true only for the console front end, and this flag decides whether
      // pausing may happen.
      EXPECT_EQ(printed[0].console_front_end, front_end == &console);
      EXPECT_EQ(printed[0].pause_line, "from the queue");
    }
  }
}

TEST(FrontEndRepliesTest, VersionGoesToStandardOutputEvenWithTheConsoleOff) {
  CapturedStdout output;
  ConsoleProtocol console;
  {
    // The log-only section ends at the closing brace, before the captured text is read.
    LogOnlySection log_only;
    console.PrintVersion();
  }
  const std::string text = output.Take();
  // `rfind` at position 0 succeeds only if the text starts with the version prefix.
  EXPECT_EQ(text.rfind("Orvex v" + ENGINE_VERSION + " (", 0), 0u) << text;
  EXPECT_NE(text.find(")\nbuild: Orvex with variable search extensions\n\ninline assembler:"),
            std::string::npos);
  EXPECT_NE(text.find("platform:               Unix\n\n" + AUTHOR_LINE + "\n"), std::string::npos) << text;
}

TEST(FrontEndRepliesTest, PersonalityAndHashTableStatusLines) {
  CapturedStdout output;
  ConsoleProtocol console;
  console.personality = -40;
  console.PrintPersonality();
  // The line shows the personality's name followed by its number in parentheses.
  EXPECT_EQ(output.Take(), "Personality: " + PersonalityName(-40) + " (-40)\n");

  console.PrintHashTableStatus(false);
  const std::string brief = output.Take();
  // The brief status is exactly three lines, one per table, each with its size and a lowercase
  // unit.
  EXPECT_TRUE(std::regex_match(brief, std::regex("transposition table: [0-9.]+ [a-z]+\n"
                                                 "pawn hashtable: [0-9.]+ [a-z]+\n"
                                                 "evaluation hashtable: [0-9.]+ [a-z]+\n")))
      << brief;
  console.PrintHashTableStatus(true);
  const std::string detailed = output.Take();
  // Each table's detailed block gives its size, total and free slots, and a fill percentage with
  // two decimals, followed by a blank line; `regex_match` needs the three blocks to make up the
  // whole text.
  const std::string table_block =
      "[a-z ]+: [0-9.]+ [a-z]+\n#total slots:    [0-9]+\n#free  slots:    [0-9]+\n"
      "fill percentage: [0-9]+\\.[0-9][0-9]%\n\n";
  EXPECT_TRUE(std::regex_match(detailed, std::regex(table_block + table_block + table_block))) << detailed;
}

}  // namespace
