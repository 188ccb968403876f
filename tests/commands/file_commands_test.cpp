// read_fen, read_pgn, write_fen and write_pgn: round trips through files,
// SAN checked against a reference table, the refusals in their order, files
// that are not regular, and writes that fail without harming the old file.
#include "commands/file_commands.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "commands/engine_fixture.h"
#include "common/file_size_limit.h"
#include "game/game_info.h"
#include "util/temp_dir.h"

namespace engine_test {
namespace {

using namespace OrvexInterfaces;

// A position with two white kings and none for Black, which read_fen refuses as an illegal
// position rather than as an unreadable file.
const std::string TWO_WHITE_KINGS = "4k3/8/8/8/8/8/8/K3K3 w - - 0 1";
// Black is to move, and White keeps both castling rights, so the endgame line below can castle
// long.
const std::string ENDGAME_FEN = "r3k3/1P6/8/8/8/8/8/R3K2R b KQq - 0 30";

// A game whose SAN covers captures, checks, castling short, en passant and a
// knight move that needs its file: the coordinate moves and, independently,
// the SAN a reader must find in the file.
const std::vector<std::string> OPENING_COORDINATES = {
    "e2e4", "d7d5", "e4d5", "g8f6", "f1b5", "c7c6", "d5c6", "b7c6", "g1f3", "c6b5",
    "e1g1", "e7e5", "b1c3", "e5e4", "d2d4", "e4d3", "d1d3", "d8d3", "c2d3", "f8c5",
    "f1e1", "e8f8", "c3b5", "c5f2", "g1f2", "f6g4", "f2g1", "b8d7", "b5d4"};
// One entry per coordinate move above, in the same order, written by hand, so a SAN writer that
// drops a check sign, a capture mark or the knight's file shows as a mismatch.
const std::vector<std::string> OPENING_SAN = {"e4",   "d5",   "exd5", "Nf6", "Bb5+", "c6",  "dxc6", "bxc6",
                                              "Nf3",  "cxb5", "O-O",  "e5",  "Nc3",  "e4",  "d4",   "exd3",
                                              "Qxd3", "Qxd3", "cxd3", "Bc5", "Re1+", "Kf8", "Nxb5", "Bxf2+",
                                              "Kxf2", "Ng4+", "Kg1",  "Nd7", "Nbd4"};
// From ENDGAME_FEN, Black to move first: promotion, castling long, checks.
const std::vector<std::string> ENDGAME_COORDINATES = {"e8e7", "b7a8q", "e7e6", "e1c1",
                                                      "e6e5", "a8e8",  "e5f4", "h1h4"};
// Index for index with ENDGAME_COORDINATES; "bxa8=Q" is the pawn on b7 taking the rook on a8 and
// promoting.
const std::vector<std::string> ENDGAME_SAN = {"Ke7", "bxa8=Q", "Ke6", "O-O-O", "Ke5", "Qe8+", "Kf4", "Rh4+"};

// Binary mode writes the bytes as given, so the "\r\n" line ends of the crlf case reach the file
// untranslated.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// The move words of a PGN file: the text after the tag section, without
// move numbers, "..." and the closing result word.
std::vector<std::string> SanWordsOf(const std::string& pgn) {
  // The movetext starts after the first blank line, which ends the tag section. Any word ending in
  // '.' is skipped, which covers "1.", "30." and "...". For "1. e4 e5 0-1" the loop collects e4,
  // e5 and 0-1.
  std::istringstream in(pgn.substr(pgn.find("\n\n") + 2));
  std::vector<std::string> words;
  std::string word;
  while (in >> word) {
    if (word.back() == '.') continue;
    words.push_back(word);
  }
  // Drops the closing result word, so the example gives {"e4", "e5"}; the check guards a file with
  // no words after its tags.
  if (!words.empty()) words.pop_back();
  return words;
}

// TagLine("Round", "-") gives [Round "-"] followed by a newline, the whole tag line as a writer
// puts it.
std::string TagLine(const std::string& name, const std::string& value) {
  return "[" + name + " \"" + value + "\"]\n";
}

// Each test gets a console driver whose log has been cleared, and an empty temporary folder for
// its files.
class FileCommands : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    MakeDriver(true);
    ASSERT_TRUE(dir.Ok());
  }
  // Both read commands refuse to run outside force mode, so the tests call this before any read.
  void Force() { E().settings.game_mode = GAME_MODE_FORCE; }
  // M checks that each text is a legal move in the position it reaches, so a typo in a move list
  // fails the test at that move.
  void Play(const std::vector<std::string>& moves) {
    for (const std::string& text : moves) E().game.MakeMove(M(text));
  }

  TempDir dir;
};

TEST_F(FileCommands, WrittenPgnHoldsTheReferenceSanAndReadsBackAsTheSameGame) {
  struct Case {
    std::string start_fen;  // empty: the standard start
    const std::vector<std::string>* coordinates;
    const std::vector<std::string>* san;
  };
  const Case cases[] = {{"", &OPENING_COORDINATES, &OPENING_SAN},
                        {ENDGAME_FEN, &ENDGAME_COORDINATES, &ENDGAME_SAN}};
  for (const Case& c : cases) {
    // The read at the end of each case needs force mode, and the earlier case's read may have
    // changed the mode.
    Force();
    E().game.NewGame();
    if (!c.start_fen.empty()) E().game.SetFen(c.start_fen);
    Play(*c.coordinates);
    // Copies taken before writing, to compare against the game rebuilt from the file.
    const std::vector<Move> played = E().game.moves;
    const std::string final_fen = E().game.ToFen();
    const std::string path = dir.File("game.pgn");

    // An empty outcome means the command threw nothing.
    ASSERT_EQ(Exec(new Command_WritePGN(path, "write_pgn " + path)), "");
    const std::string pgn = ReadWholeFile(path);
    EXPECT_EQ(SanWordsOf(pgn), *c.san) << pgn;
    // The engine plays Black, so White carries the standard opponent's default name.
    EXPECT_NE(pgn.find(TagLine("White", "Incognito")), std::string::npos) << pgn;
    EXPECT_NE(pgn.find(TagLine("Black", E().black.name)), std::string::npos) << pgn;
    EXPECT_NE(pgn.find(TagLine("Event", "?")), std::string::npos);
    EXPECT_NE(pgn.find(TagLine("Date", "????.??.??")), std::string::npos);
    EXPECT_NE(pgn.find(TagLine("Round", "-")), std::string::npos);
    EXPECT_NE(pgn.find(TagLine("TimeControl", "?")), std::string::npos);
    // A FEN tag appears only when the game did not start from the standard position.
    EXPECT_EQ(pgn.find("[FEN") != std::string::npos, !c.start_fen.empty()) << pgn;

    // Read back into a game with another history: same start, same moves.
    E().game.NewGame();
    // One move of other history, so a read that kept or merged the old game would leave a
    // different move list.
    Play({"a2a3"});
    log.clear();
    ASSERT_EQ(Exec(new Command_ReadPGN(path, "read_pgn " + path)), "");
    // The log is cleared just before the read, so it holds only what the read showed, and in this
    // order.
    EXPECT_EQ(log, (std::vector<std::string>{"ShowBoardAfterChange", "ShowGameInfo"}))
        << "board first, then tags";
    // After a read the game stands at its starting position with the moves ready to redo, so the
    // start FEN matches before RedoAllMoves.
    if (!c.start_fen.empty()) {
      EXPECT_EQ(E().game.ToFen(), c.start_fen);
    }
    E().game.RedoAllMoves();
    EXPECT_EQ(E().game.moves, played);
    EXPECT_EQ(E().game.ToFen(), final_fen);
  }
}

// Fool's mate, so the written file must carry a decided result.
TEST_F(FileCommands, AFinishedGameKeepsItsResultThroughAFile) {
  Force();
  Play({"f2f3", "e7e5", "g2g4", "d8h4"});
  ASSERT_EQ(E().game.current.result, RESULT_BLACK_WON);
  const std::string path = dir.File("mate.pgn");
  ASSERT_EQ(Exec(new Command_WritePGN(path, "write_pgn " + path)), "");
  const std::string pgn = ReadWholeFile(path);
  EXPECT_NE(pgn.find(TagLine("Result", "0-1")), std::string::npos);
  EXPECT_EQ(SanWordsOf(pgn), (std::vector<std::string>{"f3", "e5", "g4", "Qh4#"}));
  // The last four characters are the result word and one newline.
  EXPECT_EQ(pgn.substr(pgn.size() - 4), "0-1\n");

  E().game.NewGame();
  ASSERT_EQ(Exec(new Command_ReadPGN(path, "read_pgn " + path)), "");
  E().game.RedoAllMoves();
  EXPECT_EQ(E().game.current.result, RESULT_BLACK_WON);
}

TEST_F(FileCommands, FenRoundTripAndTheReadFenRefusals) {
  Force();
  E().game.SetFen(ENDGAME_FEN);
  const std::string path = dir.File("pos.fen");
  ASSERT_EQ(Exec(new Command_WriteFEN(path, "write_fen " + path)), "");
  // The FEN file holds exactly the position line plus a newline.
  EXPECT_EQ(ReadWholeFile(path), ENDGAME_FEN + "\n");
  E().game.NewGame();
  ASSERT_EQ(Exec(new Command_ReadFEN(path, "read_fen " + path)), "");
  EXPECT_EQ(E().game.ToFen(), ENDGAME_FEN);
  EXPECT_TRUE(Logged("ShowBoardAfterChange"));

  // A FEN spread over lines, with more text after it, still reads.
  WriteText(dir.File("spread.fen"), "  8/8/8/8/8/8/8/K1k5\n w - -\n 0 1 trailing words\n");
  // The fields may be split by newlines and leading spaces, and words after the six fields are
  // ignored.
  ASSERT_EQ(Exec(new Command_ReadFEN(dir.File("spread.fen"), "read_fen x")), "");
  EXPECT_EQ(E().game.ToFen(), "8/8/8/8/8/8/8/K1k5 w - - 0 1");

  WriteText(dir.File("empty.fen"), "");
  WriteText(dir.File("short.fen"), "8/8/8/8/8/8/8/K1k5 w - -\n");
  WriteText(dir.File("kings.fen"), TWO_WHITE_KINGS + "\n");
  WriteText(dir.File("garbage.fen"), "this is not a position at all\n");
  // 1 << 20 is 1048576 bytes of a single letter with no whitespace, which is refused as
  // unreadable.
  WriteText(dir.File("endless.fen"), std::string(1 << 20, 'p'));
  // A FIFO, /dev/zero and the folder itself all fail at opening, before any text is read.
  ASSERT_EQ(mkfifo(dir.File("pipe.fen").c_str(), 0600), 0);
  struct Case {
    std::string file;
    std::string reason;
  };
  const Case cases[] = {
      {dir.File("missing.fen"), "could not open file"},
      {dir.File("pipe.fen"), "could not open file"},
      {"/dev/zero", "could not open file"},
      {dir.File(""), "could not open file"},
      {dir.File("empty.fen"), "could not read FEN file"},
      {dir.File("short.fen"), "could not read FEN file"},
      {dir.File("garbage.fen"), "could not read FEN file"},
      {dir.File("endless.fen"), "could not read FEN file"},
      {dir.File("kings.fen"), "Illegal position"},
  };
  alarm(30);  // a FIFO that blocks fails the test instead of hanging it
  for (const Case& c : cases) {
    E().game.NewGame();
    Play({"e2e4"});
    log.clear();
    // The reason sits in parentheses after "Error", and the command's own line follows the colon.
    EXPECT_EQ(Exec(new Command_ReadFEN(c.file, "read_fen f")),
              "ErrorCommand Error (" + c.reason + "): read_fen f")
        << c.file;
    // Each refusal leaves the one-move game in place.
    EXPECT_EQ(E().game.moves.size(), 1u) << "the game stays: " << c.file;
    EXPECT_TRUE(log.empty()) << "no board is shown: " << c.file;
  }
  // Cancels the pending alarm so it cannot fire in a later test.
  alarm(0);
}

// The file "none" does not exist, so getting the force-mode refusal instead of "could not open
// file" shows the mode is checked first.
TEST_F(FileCommands, ReadingNeedsForceModeAndChecksItBeforeTheFile) {
  for (const bool pgn : {false, true}) {
    E().settings.game_mode = GAME_MODE_ONE_SIDE;
    Command* command = pgn ? static_cast<Command*>(new Command_ReadPGN(dir.File("none"), "read_pgn none"))
                           : static_cast<Command*>(new Command_ReadFEN(dir.File("none"), "read_fen none"));
    EXPECT_EQ(Exec(command), std::string("ErrorCommand Error (must be in force mode): ") +
                                 (pgn ? "read_pgn none" : "read_fen none"));
  }
}

TEST_F(FileCommands, PgnShapesMetInPractice) {
  // 1500 characters, long enough that a comment cannot sit in one short buffer.
  const std::string long_text(1500, 'c');
  const std::string tags = "[Event \"Club\"]\n[White \"A\"]\n[Black \"B\"]\n\n";
  struct Case {
    std::string name;
    std::string text;
    // A refused case must say "could not read PGN file" or "Illegal move".
    std::size_t moves;  // -1 for a refusal
    std::string reason;
  };
  // -1 cast to size_t is its largest value, which no real move count reaches, so it marks a
  // refusal.
  const std::size_t REFUSED = static_cast<std::size_t>(-1);
  // Counts are the moves after redoing. The FEN-tag case begins with Black's move, written "30.
  // ... Ke7". Variations and numeric glyphs are refused and reported as an illegal move.
  const Case cases[] = {
      {"crlf", "[Event \"Club\"]\r\n[White \"A\"]\r\n\r\n1. e4 e5\r\n2. Nf3 *\r\n", 3, ""},
      {"brace comments", tags + "1. e4 {best by test} e5 {a comment over\nseveral lines} 2. Nf3 1-0\n", 3,
       ""},
      {"long brace comment", tags + "1. e4 {" + long_text + "} e5 1/2-1/2\n", 2, ""},
      {"long semicolon comment", tags + "1. e4 ; " + long_text + "\ne5 0-1\n", 2, ""},
      {"black wins", tags + "1. e4 e5 0-1\n", 2, ""},
      {"unknown result", tags + "1. d4 *\n", 1, ""},
      {"from a FEN tag", "[SetUp \"1\"]\n[FEN \"" + ENDGAME_FEN + "\"]\n\n30. ... Ke7 31. bxa8=Q *\n", 2, ""},
      {"variation", tags + "1. e4 (1. d4) e5 *\n", REFUSED, "Illegal move"},
      {"glyph", tags + "1. e4 $1 e5 *\n", REFUSED, "Illegal move"},
      {"an illegal move", tags + "1. e4 e5 2. Ke3 *\n", REFUSED, "Illegal move"},
      {"bad FEN tag", "[FEN \"not a fen\"]\n\n1. e4 *\n", REFUSED, "could not read PGN file"},
      {"no result", tags + "1. e4 e5\n", REFUSED, "could not read PGN file"},
      {"endless line", std::string(1 << 20, '['), REFUSED, "could not read PGN file"},
  };
  for (const Case& c : cases) {
    Force();
    E().game.NewGame();
    // Two moves of history, so a refusal that harmed the old game shows as a different count.
    Play({"h2h3", "h7h6"});
    const std::string path = dir.File("shape.pgn");
    WriteText(path, c.text);
    const std::string outcome = Exec(new Command_ReadPGN(path, "read_pgn f"));
    if (c.moves == REFUSED) {
      EXPECT_EQ(outcome, "ErrorCommand Error (" + c.reason + "): read_pgn f") << c.name;
      EXPECT_EQ(E().game.moves.size(), 2u) << "the old game stays with its history: " << c.name;
      continue;
    }
    EXPECT_EQ(outcome, "") << c.name;
    E().game.RedoAllMoves();
    EXPECT_EQ(E().game.moves.size(), c.moves) << c.name;
  }
  // With no writer on the FIFO, reading it could block, so the alarm turns a hang into a failed
  // test.
  ASSERT_EQ(mkfifo(dir.File("pipe.pgn").c_str(), 0600), 0);
  alarm(30);
  EXPECT_EQ(Exec(new Command_ReadPGN(dir.File("pipe.pgn"), "read_pgn p")),
            "ErrorCommand Error (could not open file): read_pgn p");
  alarm(0);
}

using test_common::FileSizeLimit;

// A file-size limit makes a write fail part way, as a full disk would; the
// old file stays, also under the longest name a folder takes (whose
// temporary file once found no room for its name).
TEST_F(FileCommands, AFailedWriteKeepsTheOldFileAndSaysSo) {
  // Leaves room for the four characters of ".fen" or ".pgn", so the full name is exactly NAME_MAX
  // long: with NAME_MAX 255, 251 'g' plus ".fen" is 255.
  const std::string long_name(NAME_MAX - 4, 'g');
  struct Case {
    std::string name;
    bool pgn;
    std::string reason;
  };
  const Case cases[] = {
      {"keep.fen", false, "could not write FEN file"},
      {"keep.pgn", true, "could not write PGN file"},
      {long_name + ".fen", false, "could not write FEN file"},
      {long_name + ".pgn", true, "could not write PGN file"},
  };
  Force();
  // The full opening gives both files more text than the 8-byte limit allows.
  Play(OPENING_COORDINATES);
  for (const Case& c : cases) {
    const std::string path = dir.File(c.name);
    // Written before the limit is set, so the old file itself is complete.
    WriteText(path, "old file\n");
    const std::string line = (c.pgn ? "write_pgn " : "write_fen ") + c.name;
    std::string outcome;
    {
      // The limit lasts only for this block, so reading back the old file and the following cases
      // run without it.
      FileSizeLimit limit(8);
      outcome = Exec(c.pgn ? static_cast<Command*>(new Command_WritePGN(path, line))
                           : static_cast<Command*>(new Command_WriteFEN(path, line)));
    }
    // The reason itself says the old file was kept, inside the error's parentheses.
    EXPECT_EQ(outcome, "ErrorCommand Error (" + c.reason + " (the old file is kept)): " + line);
    EXPECT_EQ(ReadWholeFile(path), "old file\n") << c.name;
  }
  // Only the four case files remain in the folder; a temporary file left behind by a failed write
  // would make it five.
  EXPECT_EQ(
      std::distance(std::filesystem::directory_iterator(dir.File("")), std::filesystem::directory_iterator()),
      4)
      << "no temporary file is left";

  // A path whose folders do not exist fails at opening, with the same reason as read_fen's missing
  // file.
  EXPECT_EQ(Exec(new Command_WriteFEN(dir.File("no/such/dir.fen"), "write_fen x")),
            "ErrorCommand Error (could not open file): write_fen x");
  EXPECT_EQ(Exec(new Command_WritePGN(dir.File("no/such/dir.pgn"), "write_pgn x")),
            "ErrorCommand Error (could not open file): write_pgn x");
}

TEST_F(FileCommands, WritesRunInAnyModeAlsoDuringASearchAndStopNothing) {
  E().settings.game_mode = GAME_MODE_ONE_SIDE;
  // With a ponder search marked as running, an empty outcome shows the writes threw no abort.
  E().settings.search_state = SEARCH_STATE_PONDERING;
  Play({"e2e4"});
  EXPECT_EQ(Exec(new Command_WriteFEN(dir.File("a.fen"), "write_fen a.fen")), "");
  EXPECT_EQ(Exec(new Command_WritePGN(dir.File("a.pgn"), "write_pgn a.pgn")), "");
  EXPECT_EQ(ReadWholeFile(dir.File("a.fen")), E().game.ToFen() + "\n");
  EXPECT_EQ(SanWordsOf(ReadWholeFile(dir.File("a.pgn"))), std::vector<std::string>{"e4"});
  // Back to idle, the state a freshly made driver has.
  E().settings.search_state = SEARCH_STATE_IDLE;
}

}  // namespace
}  // namespace engine_test
