// The command language: the split of a line into words, which class each
// word builds with which arguments, and every refusal text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "commands/clock_commands.h"
#include "commands/file_commands.h"
#include "commands/game_flow_commands.h"
#include "commands/history_commands.h"
#include "commands/info_commands.h"
#include "commands/job_commands.h"
#include "commands/move_commands.h"
#include "commands/player_commands.h"
#include "commands/protocol_commands.h"
#include "commands/settings_commands.h"
#include "commands/setup_commands.h"
#include "commands/tablebase_commands.h"
#include "engine/basic_protocol.h"
#include "engine/command.h"
#include "engine/engine_services.h"
#include "eval/personality.h"
#include "protocols/console_protocol.h"
#include "protocols/front_end_services.h"
#include "protocols/frontend_test_support.h"
#include "protocols/xboard_protocols.h"
#include "util/tokenizer.h"

using namespace OrvexInterfaces;

namespace {

// Pairs an input line with the words it must split into.
struct SplitCase {
  std::string line;
  std::vector<std::string> words;
};

// Spaces, tabs, CR and LF separate words. Double or single quotes group text and are themselves
// dropped, and a quoted section joined to its neighbours merges with them into one word. An empty
// quoted pair yields an empty word, a quote of the other kind inside a quoted section is literal,
// and braces do not group.
TEST(TokenizeLineTest, SplitsAtWhitespaceAndKeepsQuotedSectionsWhole) {
  const SplitCase cases[] = {
      {"", {}},
      {" \t \r\n", {}},
      {"go", {"go"}},
      {"  level\t40  5 0\r", {"level", "40", "5", "0"}},
      {"name \"Max Mustermann\"", {"name", "Max Mustermann"}},
      {"ab\"c d\"ef", {"abc def"}},
      {"id ''", {"id", ""}},
      {"name \"O'Brien\"", {"name", "O'Brien"}},
      {"name 'say \"hi\"'", {"name", "say \"hi\""}},
      {"result 1-0 {White mates}", {"result", "1-0", "{White", "mates}"}},
  };
  for (const SplitCase& c : cases) {
    const TokenizedLine tokenized = TokenizeLine(c.line);
    // text keeps the raw line, trailing CR included, so that refusals can quote the input exactly
    // as typed.
    EXPECT_EQ(tokenized.text, c.line);
    EXPECT_EQ(tokenized.tokens, c.words) << "line: " << c.line;
  }
  // An unbalanced quote throws, and that includes an apostrophe inside an unquoted word.
  EXPECT_THROW(TokenizeLine("name O'Brien"), OrvexUtils::tokenize_exception);
  EXPECT_THROW(TokenizeLine("setboard \"abc"), OrvexUtils::tokenize_exception);
}

TEST(TokenizeLineTest, JoinTokensJoinsFromThePositionWithSingleBlanks) {
  const std::vector<std::string> words = {"setboard", "a", "b  c", "d"};
  // Tokens from the given index onward are joined with one blank each, while blanks inside a token
  // are kept. An index at or past the end gives an empty string.
  EXPECT_EQ(JoinTokens(words, 1), "a b  c d");
  EXPECT_EQ(JoinTokens(words, 3), "d");
  EXPECT_EQ(JoinTokens(words, 4), "");
  EXPECT_EQ(JoinTokens(words, 9), "");
}

struct RefusalCase {
  std::string line;
  std::string reply;
};

// Parses through a console front end whose standard output is captured, so tests can check both
// the built command and anything printed while parsing.
class ParserTest : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, so services already exists when the constructor
  // body hands its address to the console.
  ParserTest() { console.services = &services; }

  // ParseLine returns a raw pointer; wrapping it here makes each test own the command and delete
  // it.
  std::unique_ptr<Command> Parse(const std::string& line) {
    return std::unique_ptr<Command>(console.ParseLine(line));
  }

  // The error line of a refused input line, or "accepted".
  std::string RefusalOf(const std::string& line) {
    // A refusal arrives as a thrown ErrorCommand; when the line is accepted, the command that was
    // built is dropped at once.
    try {
      Parse(line);
    } catch (const ErrorCommand& error) {
      return error.What();
    }
    return "accepted";
  }

  template <typename T>
  T& As(const std::unique_ptr<Command>& command) {
    // A command of the wrong class throws bad_cast, so the test fails on the exception instead of
    // dereferencing null.
    T* typed = dynamic_cast<T*>(command.get());
    if (typed == nullptr) throw std::bad_cast();
    return *typed;
  }

  // The front ends parse through the services an engine would lend them.
  const EngineServices services = FrontEndServices();
  // Each Take returns what was printed since the previous Take; the empty-line loop expects
  // exactly one "OK." per line, which depends on this.
  CapturedStdout output;
  ConsoleProtocol console;
};

TEST_F(ParserTest, RefusesWithTheReasonAndTheLineAsTyped) {
  // Every reply is "Error (reason): " followed by the line as typed, with doubled blanks and
  // trailing CR kept. Words are matched case-sensitively. Integers refuse a plus sign, decimals
  // and trailing junk. In level, the minutes must be whole while the seconds after a colon and the
  // increment may carry a fraction, but only with digits on both sides of the point.
  const RefusalCase cases[] = {
      {"go now", "Error (too many parameters): go now"},
      {"new 1", "Error (too many parameters): new 1"},
      {"console x", "Error (too many parameters): console x"},
      {"?  x", "Error (too many parameters): ?  x"},
      {"sd", "Error (wrong number of arguments): sd"},
      {"sd 3 4", "Error (wrong number of arguments): sd 3 4"},
      {"sd three", "Error (integer argument expected): sd three"},
      {"time 1.5", "Error (integer argument expected): time 1.5"},
      {"otim +5", "Error (integer argument expected): otim +5"},
      {"st -1", "Error (argument out of bounds): st -1"},
      {"st x", "Error (integer argument expected): st x"},
      {"ping", "Error (wrong number of arguments): ping"},
      {"ping 1 2", "Error (wrong number of arguments): ping 1 2"},
      {"usermove", "Error (wrong number of arguments): usermove"},
      {"usermove e2 e4", "Error (wrong number of arguments): usermove e2 e4"},
      {"level 40 5", "Error (wrong number of arguments): level 40 5"},
      {"level 40 5 0 1", "Error (wrong number of arguments): level 40 5 0 1"},
      {"level x 5 0", "Error (integer argument expected): level x 5 0"},
      {"level 40 5:x 0", "Error (integer argument expected): level 40 5:x 0"},
      {"level 40 5 y", "Error (integer argument expected): level 40 5 y"},
      {"level 0 0:03 0.x", "Error (integer argument expected): level 0 0:03 0.x"},
      {"level 0 0:03 .1", "Error (integer argument expected): level 0 0:03 .1"},
      {"level 0 0:03 1.", "Error (integer argument expected): level 0 0:03 1."},
      {"level 0 0.5 0", "Error (integer argument expected): level 0 0.5 0"},
      {"level 0 0:30.x 0", "Error (integer argument expected): level 0 0:30.x 0"},
      {"level 0 3 -0.5x", "Error (integer argument expected): level 0 3 -0.5x"},
      {"protover", "Error (wrong number of arguments): protover"},
      {"protover two", "Error (integer argument expected): protover two"},
      {"setboard", "Error (missing parameters): setboard"},
      {"result", "Error (missing parameters): result"},
      {"bk", "Error (command is not supported): bk"},
      {"ics localhost", "Error (command is not supported): ics localhost"},
      {"pause", "Error (command is not supported): pause"},
      {"resume", "Error (command is not supported): resume"},
      {"variant suicide", "Error (command is not supported): variant suicide"},
      {"e2e4 e7e5", "Error (unrecognized command): e2e4 e7e5"},
      {"Go now", "Error (unrecognized command): Go now"},
      {"setboard \"8/8 w", "Error (could not tokenize the input string): setboard \"8/8 w"},
      {"sd x\r", "Error (integer argument expected): sd x\r"},
      {"eval 1", "Error (too many parameters): eval 1"},
      {". x", "Error (too many parameters): . x"},
      {"contempt", "Error (wrong number of arguments): contempt"},
      {"contempt -x", "Error (integer argument expected): contempt -x"},
      {"read_fen", "Error (wrong number of arguments): read_fen"},
      {"write_pgn a b", "Error (wrong number of arguments): write_pgn a b"},
      {"name", "Error (missing parameters): name"},
      {"modify_settings", "Error (missing parameters): modify_settings"},
      {"hash trans", "Error (wrong number of arguments): hash trans"},
      {"hash trans 64M x", "Error (wrong number of arguments): hash trans 64M x"},
      {"rating 2400", "Error (wrong number of arguments): rating 2400"},
      {"rating 2400 x", "Error (integer argument expected): rating 2400 x"},
      {"undo 1 2", "Error (too many parameters): undo 1 2"},
      {"next all 2", "Error (too many parameters): next all 2"},
      {"next two", "Error (integer argument expected): next two"},
      {"undo ALL", "Error (integer argument expected): undo ALL"},
      {"personality ?!", "Error (could not parse personality): personality ?!"},
      {"personality 1 2", "Error (wrong number of arguments): personality 1 2"},
      {"name O'Brien", "Error (could not tokenize the input string): name O'Brien"},
      {"tb nalimov", "Error (missing parameters): tb nalimov"},
      {"tb nalimov 32M", "Error (missing parameters): tb nalimov 32M"},
      {"probe", "Error (missing parameters): probe"},
  };
  for (const RefusalCase& c : cases) EXPECT_EQ(RefusalOf(c.line), c.reply) << "line: " << c.line;
  // Refusals are only thrown; printing error.What() is left to the caller.
  EXPECT_EQ(output.Take(), "") << "a refusal writes nothing itself";
}

TEST_F(ParserTest, BuildsEachWordsClassWithTheTextAsTyped) {
  // typeid compares the exact dynamic class. A single unknown word, "GO" included, is taken as an
  // old-style move, while two unknown words are refused as unrecognized. protover below 2 selects
  // the plain xboard command. Bare hash, personality and tb display status instead of changing
  // anything.
  const std::pair<std::string, const std::type_info*> cases[] = {
      {"?", &typeid(Command_MoveNow)},
      {"analyze", &typeid(Command_Analyze)},
      {"black", &typeid(Command_Black)},
      {"computer", &typeid(Command_Computer)},
      {"draw", &typeid(Command_Draw)},
      {"easy", &typeid(Command_Easy)},
      {"edit", &typeid(Command_Edit)},
      {"exit", &typeid(Command_Exit)},
      {"force", &typeid(Command_Force)},
      {"go", &typeid(Command_Go)},
      {"hard", &typeid(Command_Hard)},
      {"hint", &typeid(Command_Hint)},
      {"new", &typeid(Command_New)},
      {"nopost", &typeid(Command_Nopost)},
      {"playother", &typeid(Command_Playother)},
      {"post", &typeid(Command_Post)},
      {"quit", &typeid(Command_Quit)},
      {"white", &typeid(Command_White)},
      {"console", &typeid(Command_Console)},
      {"xboard", &typeid(Command_Xboard)},
      {"fritz", &typeid(Command_Fritz)},
      {"protover 2", &typeid(Command_Protover2)},
      {"protover 3", &typeid(Command_Protover2)},
      {"protover 1", &typeid(Command_Xboard)},
      {"protover -4", &typeid(Command_Xboard)},
      {"  go  ", &typeid(Command_Go)},
      {"tc", &typeid(Command_Tc)},
      {"E2E4", &typeid(Command_UsermoveOldStyle)},
      {"GO", &typeid(Command_UsermoveOldStyle)},
      {".", &typeid(Command_SendSearchStatus)},
      {"display", &typeid(Command_Display)},
      {"eval", &typeid(Command_Eval)},
      {"help", &typeid(Command_Help)},
      {"remove", &typeid(Command_Remove)},
      {"version", &typeid(Command_Version)},
      {"hash", &typeid(Command_DisplayHashtableStatus)},
      {"personality", &typeid(Command_DisplayPersonality)},
      {"optimize_piece e2 and more", &typeid(Command_OptimizePiece)},
      {"read_pgn game.pgn", &typeid(Command_ReadPGN)},
      {"write_fen x.fen", &typeid(Command_WriteFEN)},
      {"read_settings s.txt", &typeid(Command_ReadSearchSettings)},
      {"write_settings s.txt", &typeid(Command_WriteSearchSettings)},
      {"modify_settings a=1;b=2", &typeid(Command_ModifySettingVariables)},
      {"generate", &typeid(Command_Generate)},
      {"verify all", &typeid(Command_Verify)},
      {"tb", &typeid(Command_DisplayTablebasesStatus)},
  };
  // The stored text keeps surrounding blanks, as the "  go  " case shows, and no command is marked
  // done at parse time.
  for (const auto& [line, type] : cases) {
    auto command = Parse(line);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(typeid(*command), *type) << "line: " << line;
    EXPECT_EQ(command->text, line);
    EXPECT_FALSE(command->done);
  }
}

// time and otim take the same numbers, and refuse the same words.
TEST_F(ParserTest, TimeAndOtimAcceptTheSameNumbers) {
  // Leading zeros and "-0" are accepted. The range is symmetric around zero, so -2147483648 is
  // refused even though it fits in 32 bits.
  const std::pair<const char*, int> accepted[] = {{"0", 0},
                                                  {"-0", 0},
                                                  {"6000", 6000},
                                                  {"-250", -250},
                                                  {"00012", 12},
                                                  {"2147483647", 2147483647},
                                                  {"-2147483647", -2147483647}};
  for (const auto& [argument, centiseconds] : accepted) {
    EXPECT_EQ(As<Command_Time>(Parse(std::string("time ") + argument)).centiseconds, centiseconds)
        << argument;
    EXPECT_EQ(As<Command_Otim>(Parse(std::string("otim ") + argument)).centiseconds, centiseconds)
        << argument;
  }
  // Each refused number must give the same reply for both words, with the word and argument quoted
  // as typed.
  for (const char* argument : {"-2147483648", "2147483648", "1.5", "+5", "x", "1e3"}) {
    for (const std::string word : {"time ", "otim "}) {
      try {
        Parse(word + argument);
        ADD_FAILURE() << word << argument << " accepted";
      } catch (const ErrorCommand& error) {
        EXPECT_EQ(error.What(), "Error (integer argument expected): " + word + argument);
      }
    }
  }
}

TEST_F(ParserTest, PassesTheArgumentsConverted) {
  EXPECT_EQ(As<Command_st>(Parse("st 0")).seconds, 0);
  EXPECT_EQ(As<Command_sd>(Parse("sd 007")).depth, 7);
  EXPECT_EQ(As<Command_Time>(Parse("time -250")).centiseconds, -250);
  EXPECT_EQ(As<Command_Otim>(Parse("otim 6000")).centiseconds, 6000);
  EXPECT_EQ(As<Command_Ping>(Parse("ping 7")).argument, "7");
  EXPECT_EQ(As<Command_UsermoveNewStyle>(Parse("usermove e2e4")).move_text, "e2e4");
  EXPECT_EQ(As<Command_UsermoveOldStyle>(Parse("e7e8q")).move_text, "e7e8q");

  // A plain base number counts minutes, and m:ss counts minutes and seconds; the moves count is
  // passed on unchanged.
  EXPECT_EQ(As<Command_Level>(Parse("level 40 5 0")).moves, 40);
  EXPECT_EQ(As<Command_Level>(Parse("level 0 2:30 12")).moves, 0);
  // Base and increment in milliseconds; both may have a fraction of a second.
  const struct {
    const char* line;
    int64_t base_ms;
    int64_t increment_ms;
  } levels[] = {
      {"level 40 5 0", 300000, 0},
      {"level 0 2:30 12", 150000, 12000},
      {"level 40 0 0", 10000, 0},
      {"level 0 0:03 0.1", 3000, 100},
      {"level 0 0:10 0.1", 10000, 100},
      {"level 0 0:30.5 1.5", 30500, 1500},
      {"level 0 1 0.1239", 60000, 123},
      // Out of bounds, refused when the command runs.
      {"level 0 1 -1", 60000, -1000},
      {"level 0 1 -0.5", 60000, -500},
      {"level 0 35791394:7 2147483647", 2147483647000, 2147483647000},
  };
  for (const auto& c : levels) {
    auto level = Parse(c.line);
    EXPECT_EQ(As<Command_Level>(level).base_ms, c.base_ms) << c.line;
    EXPECT_EQ(As<Command_Level>(level).increment_ms, c.increment_ms) << c.line;
  }

  // result keeps only its first argument; setboard, tc, name, id and verify rejoin the rest of the
  // line with single blanks, so extra blanks collapse and quotes disappear.
  EXPECT_EQ(As<Command_Result>(Parse("result 1-0 {White mates}")).result_word, "1-0");
  EXPECT_EQ(As<Command_Setboard>(Parse("setboard 8/8/8/8/8/8/8/K1k5   w - - 0 1")).fen,
            "8/8/8/8/8/8/8/K1k5 w - - 0 1");
  EXPECT_EQ(As<Command_Setboard>(Parse("setboard \"a b\" c")).fen, "a b c");
  EXPECT_EQ(As<Command_Tc>(Parse("tc")).argument, "");
  EXPECT_EQ(As<Command_Tc>(Parse("tc 40 5 0 ; 0 1 0")).argument, "40 5 0 ; 0 1 0");

  EXPECT_EQ(As<Command_Contempt>(Parse("contempt -40000")).value, -40000);
  EXPECT_EQ(As<Command_ReadFEN>(Parse("read_fen \"my games/a.fen\"")).file_name, "my games/a.fen");
  EXPECT_EQ(As<Command_Name>(Parse("name Max  Mustermann")).name, "Max Mustermann");
  EXPECT_EQ(As<Command_Name>(Parse("name \"Max Mustermann\"")).name, "Max Mustermann");
  EXPECT_EQ(As<Command_Name>(Parse("name \"O'Brien\"")).name, "O'Brien");
  EXPECT_EQ(As<Command_ModifySettingVariables>(Parse("modify_settings a=1; b=2")).assignments, "a=1; b=2");
  // display_settings with no argument asks for "all".
  EXPECT_EQ(As<Command_DisplaySettingVariables>(Parse("display_settings")).names, "all");
  EXPECT_EQ(As<Command_DisplaySettingVariables>(Parse("display_settings a;b")).names, "a;b");
  EXPECT_EQ(As<Command_Id>(Parse("id")).id_text, "");
  EXPECT_EQ(As<Command_Id>(Parse("id ##Fred  the  engine")).id_text, "##Fred the engine");
  EXPECT_EQ(As<Command_Rating>(Parse("rating 2400 1800")).engine_rating, 2400);
  EXPECT_EQ(As<Command_Rating>(Parse("rating 2400 1800")).opponent_rating, 1800);

  EXPECT_EQ(As<Command_Generate>(Parse("generate")).job_description, "");
  EXPECT_EQ(As<Command_Verify>(Parse("verify two_pawns  single_pawn")).job_description,
            "two_pawns single_pawn");

  // With arguments, tb builds the initialisation command and rejoins the path list with single
  // blanks; with none, it only displays status.
  auto tb = Parse("tb nalimov 32M /tb/a   /tb/b");
  EXPECT_EQ(As<Command_InitTablebases>(tb).tablebase_kind, "nalimov");
  EXPECT_EQ(As<Command_InitTablebases>(tb).size_text, "32M");
  EXPECT_EQ(As<Command_InitTablebases>(tb).path_list, "/tb/a /tb/b");
  EXPECT_NE(dynamic_cast<Command_DisplayTablebasesStatus*>(Parse("tb").get()), nullptr);
  EXPECT_EQ(As<Command_Probe>(Parse("probe 8/8/8/8/8/8/8/K1k5 w - - 0 1")).fen,
            "8/8/8/8/8/8/8/K1k5 w - - 0 1");

  auto resize = Parse("hash trans 64M");
  EXPECT_EQ(As<Command_ResizeHashtable>(resize).table_kind, "trans");
  EXPECT_EQ(As<Command_ResizeHashtable>(resize).size_text, "64M");
  // Neither the size text nor the table kind is checked at parse time; "12X" is kept as typed.
  EXPECT_EQ(As<Command_ResizeHashtable>(Parse("hash Trans 12X")).size_text, "12X");

  EXPECT_EQ(As<Command_Undo>(Parse("undo")).count, 1);
  // "undo all" becomes a count of 1000000; negative counts pass parsing unchecked.
  EXPECT_EQ(As<Command_Undo>(Parse("undo all")).count, 1000000);
  EXPECT_EQ(As<Command_Undo>(Parse("undo -3")).count, -3);
  EXPECT_EQ(As<Command_Next>(Parse("next")).count, 1);
  EXPECT_EQ(As<Command_Next>(Parse("next 4")).count, 4);

  int teskovar = 0;
  // A personality may be given by name, which must convert to the same value that ParsePersonality
  // returns, or as a plain number.
  ASSERT_TRUE(ParsePersonality("Teskovar", teskovar));
  EXPECT_EQ(As<Command_SetPersonality>(Parse("personality Teskovar")).value, teskovar);
  EXPECT_EQ(As<Command_SetPersonality>(Parse("personality 5000")).value, 5000);
}

// The console front end prints its acknowledgement while parsing, unlike refusals. Blank lines
// print "OK." and ignored words print a notice, but both build a command that does nothing.
TEST_F(ParserTest, EmptyLinesAndIgnoredWordsBuildACommandThatDoesNothing) {
  for (const std::string line : {"", "   ", "\t \r"}) {
    auto command = Parse(line);
    EXPECT_NE(dynamic_cast<Command_DoNothing*>(command.get()), nullptr);
    EXPECT_EQ(command->text, line);
    EXPECT_EQ(output.Take(), "OK.\n");
  }
  for (const std::string line : {"random", "accepted usermove", "rejected san 1"}) {
    auto command = Parse(line);
    EXPECT_NE(dynamic_cast<Command_DoNothing*>(command.get()), nullptr);
    EXPECT_EQ(output.Take(), "Command ignored (command is not supported)\n");
  }

  // The XBoard front ends answer neither on standard output.
  XBoardProtocol_2 xboard;
  xboard.services = &services;
  std::unique_ptr<Command> empty(xboard.ParseLine(""));
  std::unique_ptr<Command> ignored(xboard.ParseLine("accepted san"));
  EXPECT_NE(dynamic_cast<Command_DoNothing*>(empty.get()), nullptr);
  EXPECT_NE(dynamic_cast<Command_DoNothing*>(ignored.get()), nullptr);
  EXPECT_EQ(output.Take(), "");
}

// All four front ends share the same parsing, and each needs services set before ParseLine is
// called.
TEST_F(ParserTest, EveryFrontEndSpeaksTheSameLanguage) {
  XBoardProtocol_1 protocol_1;
  XBoardProtocol_2 protocol_2;
  XBoardFritzAdapter fritz;
  BasicProtocol* front_ends[] = {&console, &protocol_1, &protocol_2, &fritz};
  for (BasicProtocol* front_end : front_ends) {
    front_end->services = &services;
    std::unique_ptr<Command> level(front_end->ParseLine("level 40 5 0"));
    EXPECT_EQ(As<Command_Level>(level).base_ms, 300000);
    std::unique_ptr<Command> move(front_end->ParseLine("usermove e2e4"));
    EXPECT_EQ(As<Command_UsermoveNewStyle>(move).move_text, "e2e4");
    try {
      std::unique_ptr<Command> refused(front_end->ParseLine("go now"));
      ADD_FAILURE() << "go now accepted";
    } catch (const ErrorCommand& error) {
      EXPECT_EQ(error.What(), "Error (too many parameters): go now");
    }
  }
}

TEST(ErrorCommandTest, ComposesOneLineFromKindReasonAndText) {
  // The kind selects the "Error" or "Illegal move" prefix, and an empty reason drops the
  // parentheses. The text is appended unchanged, with its blanks kept.
  EXPECT_EQ(ErrorCommand(ERROR_KIND_ERROR, "game over", "draw").What(), "Error (game over): draw");
  EXPECT_EQ(ErrorCommand(ERROR_KIND_ILLEGAL_MOVE, "", "e2e5").What(), "Illegal move: e2e5");
  EXPECT_EQ(ErrorCommand(ERROR_KIND_ILLEGAL_MOVE, "", "usermove e2e5").What(), "Illegal move: usermove e2e5");
  EXPECT_EQ(ErrorCommand(ERROR_KIND_ERROR, "", "  foo  bar").What(), "Error:   foo  bar");
  // An ignorable error is formatted like an ordinary error.
  EXPECT_EQ(IgnorableErrorCommand("no tables", "tb x").What(), "Error (no tables): tb x");
  // A reason that spans lines is still shown as one line.
  EXPECT_EQ(
      ErrorCommand(ERROR_KIND_ERROR, "file contained invalid data:\nbad line", "read_settings f").What(),
      "Error (file contained invalid data: bad line): read_settings f");
}

}  // namespace
