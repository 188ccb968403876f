/*
 * Tests the PGN writer and reader together with the game record GameInfo. The writing tests cover
 * tag lines, SAN move text with move numbers and lines of at most 70 characters, result words, and
 * a failing stream reported as io_error with the caller's exception mask given back. Round trips
 * write random legal games from RandomGame's seeded generator and read them back with ReadPgn. The
 * read game must stand at its start with every move on the redo list, so RedoAllMoves reproduces
 * the written game and its text. Reading tests feed hand-made and randomly damaged texts and
 * expect either a game or one of UserBoard's exceptions; a refused read must leave the game, the
 * record and the stream mask untouched.
 */
#include "game/pgn.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "core/move_generator.h"
#include "game/edit_board.h"
#include "game/game_info.h"
#include "game/game_test_helpers.h"
#include "game/move_text.h"
#include "game/user_board.h"

namespace {

// The first six tag lines written for a default record. The writer follows them with Result and
// TimeControl, and with SetUp and FEN only for a custom start.
const std::string DEFAULT_TAGS =
    "[Event \"?\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"-\"]\n"
    "[White \"?\"]\n[Black \"?\"]\n";

std::string WriteGame(const UserBoard& game, const GameInfo& info = GameInfo()) {
  std::ostringstream out;
  WritePgn(game, out, info);
  return out.str();
}

// The text between the empty line after the tags and the result line.
std::string MoveTextOf(const std::string& pgn) {
  // Assumes a tag section, ended by the first blank line. The end is the newline before the last
  // line, found by starting the backward search before the final newline. For a new game ending
  // "]\n\n\n*\n", start and end land on the same newline and the move text is empty.
  const std::size_t start = pgn.find("\n\n") + 2;
  const std::size_t end = pgn.rfind('\n', pgn.size() - 2);
  return pgn.substr(start, end - start);
}

std::string ReadWholeFile(const std::string& path) {
  // Binary mode hands back the bytes with no newline translation.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Coordinate texts of the moves a read game holds on its redo list, first
// move first.
std::vector<std::string> RedoListTexts(const UserBoard& game) {
  // next_moves keeps the first move to replay at its back, hence the reverse walk. Each text is
  // written against the position before its move, so a board copy is advanced after each one.
  std::vector<std::string> texts;
  Board board = game.current.board;
  for (auto it = game.next_moves.rbegin(); it != game.next_moves.rend(); ++it) {
    std::string text;
    MoveToCoordinateText(board, *it, text);
    texts.push_back(text);
    board.MakeMove(*it);
    board.RebaseHistory();
  }
  return texts;
}

UserBoard ReadGame(const std::string& text, GameInfo& info) {
  UserBoard game;
  std::istringstream in(text);
  ReadPgn(game, in, info);
  return game;
}

// Deterministic pseudo-random legal game of up to max_plies moves.
UserBoard RandomGame(uint64_t seed, int max_plies, const std::string& fen = std::string()) {
  // An empty fen keeps the standard start. Each step advances a 64-bit linear congruential
  // generator and uses its high bits to pick among the legal moves, so a given seed gives the same
  // game on every run. The loop stops once the game no longer runs, before an empty move list
  // could be indexed.
  UserBoard game;
  if (!fen.empty()) game.SetFen(fen);
  for (int i = 0; i < max_plies && game.IsRunning(); ++i) {
    std::vector<Move> moves;
    GenerateLegalMoves(game.current.board, moves);
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    game.MakeMove(moves[(seed >> 33) % moves.size()]);
  }
  return game;
}

}  // namespace

// ---- Game information

TEST(GameInfoTest, DefaultsAndPrintedLines) {
  // Print writes each field as its name, a tab and the quoted value on its own line, with
  // TimeControl last and the FEN field left out. Reset puts back the "?" defaults and an empty
  // FEN.
  GameInfo info;
  info.white = "Orvex";
  info.fen = "8/8/8/8/8/8/8/8 w - - 0 1";
  CoutCapture out;
  info.Print();
  EXPECT_EQ(out.Text(),
            "Event\t\"?\"\nSite\t\"?\"\nDate\t\"????.??.??\"\nRound\t\"-\"\nWhite\t\"Orvex\"\n"
            "Black\t\"?\"\nTimeControl\t\"?\"\n");
  info.Reset();
  EXPECT_EQ(info.white, "?");
  EXPECT_EQ(info.fen, "");
}

// ---- Writing

TEST(PgnWriteTest, NewGameWithDefaultRecord) {
  // A new game with no moves still gets a blank line after the tags, an empty move-text line and
  // the result line.
  EXPECT_EQ(WriteGame(UserBoard()), DEFAULT_TAGS + "[Result \"*\"]\n[TimeControl \"?\"]\n\n\n*\n");
}

// SAN texts are checked against a table written by hand, not against the
// engine's own reader: castling, promotion with capture and check, en
// passant, disambiguation by file, rank and square, mate, and the numbering
// of a game that Black begins.
TEST(PgnWriteTest, MoveTextMatchesReferenceSan) {
  struct Case {
    const char* fen;  // empty: the standard start
    std::vector<std::string> moves;
    const char* move_text;
    const char* result;
  };
  // The Result tag and the last line follow the position after the last move: the mates give 1-0
  // or 0-1, the lone knight and the 40. Qg6 stalemate give 1/2-1/2, and anything else gives *.
  // Every move, the last included, is followed by a space.
  const Case cases[] = {
      {"", {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6"}, "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 ", "*"},
      {"",
       {"e2e4", "e7e5", "f1c4", "b8c6", "d1h5", "g8f6", "h5f7"},
       "1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# ",
       "1-0"},
      {"", {"f2f3", "e7e5", "g2g4", "d8h4"}, "1. f3 e5 2. g4 Qh4# ", "0-1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {"e1g1", "e8c8"}, "1. O-O O-O-O ", "*"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {"e1c1", "e8g8"}, "1. O-O-O O-O ", "*"},
      {"1r5k/P7/8/8/8/8/8/K7 w - - 0 1", {"a7b8q", "h8h7"}, "1. axb8=Q+ Kh7 ", "*"},
      {"7k/P7/8/8/8/8/7P/K7 w - - 0 1", {"a7a8n"}, "1. a8=N ", "*"},
      {"7k/P7/8/8/8/8/8/K7 w - - 0 1", {"a7a8n"}, "1. a8=N ", "1/2-1/2"},  // lone knight
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", {"e5d6"}, "2. exd6 ", "*"},
      {"4k3/8/8/8/8/8/4K3/R6R w - - 0 1", {"a1d1"}, "1. Rad1 ", "*"},
      {"4k3/8/8/R7/8/8/4K3/R7 w - - 0 1", {"a1a3"}, "1. R1a3 ", "*"},
      {"4k3/8/8/8/8/2N1N3/4K3/2N5 w - - 0 1", {"e3d5"}, "1. Ned5 ", "*"},
      {"4k3/4N3/8/8/8/2N1N3/4K3/8 w - - 0 1", {"e3d5"}, "1. Ne3d5 ", "*"},
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 12",
       {"g8f6", "b1c3", "f6e4"},
       "12. ... Nf6 13. Nc3 Nxe4 ",
       "*"},
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 30", {"a1a8"}, "30. Ra8# ", "1-0"},
      {"7k/8/6QK/8/8/8/8/8 w - - 0 50", {"g6g7"}, "50. Qg7# ", "1-0"},
      {"k7/8/1QK5/8/8/8/8/8 w - - 0 9", {"b6b7"}, "9. Qb7# ", "1-0"},
      {"7k/8/5K2/8/8/8/8/6Q1 w - - 0 40", {"g1g6"}, "40. Qg6 ", "1/2-1/2"},
      // Move numbers past the largest int ply count.
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1073741824",
       {"a1a2", "e8d8", "a2a3", "d8e8"},
       "1073741824. Ra2 Kd8 1073741825. Ra3 Ke8 ",
       "*"},
  };
  for (const Case& c : cases) {
    UserBoard game;
    // An empty fen keeps UserBoard's standard start instead of calling SetFen.
    if (*c.fen) game.SetFen(c.fen);
    PlayCoordinates(game, c.moves);
    const std::string pgn = WriteGame(game);
    EXPECT_EQ(MoveTextOf(pgn), c.move_text) << c.fen;
    EXPECT_NE(pgn.find(std::string("[Result \"") + c.result + "\"]\n"), std::string::npos) << c.fen;
    // The text must end with the result word on its own line.
    EXPECT_EQ(pgn.substr(pgn.size() - std::string(c.result).size() - 1), std::string(c.result) + "\n")
        << c.fen;
  }
}

TEST(PgnWriteTest, SetUpAndFenTagsOnlyForAnotherStart) {
  UserBoard standard;
  PlayCoordinates(standard, {"e2e4"});
  // A game from the standard start writes neither tag.
  EXPECT_EQ(WriteGame(standard).find("SetUp"), std::string::npos);
  EXPECT_EQ(WriteGame(standard).find("FEN"), std::string::npos);

  // The FEN is the start position's (with its move number), not the
  // current one's, and the record's own FEN field does not matter.
  UserBoard game = GameFromFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 12");
  PlayCoordinates(game, {"g8f6", "b1c3"});
  GameInfo info;
  info.fen = "garbage";
  EXPECT_EQ(WriteGame(game, info),
            DEFAULT_TAGS +
                "[Result \"*\"]\n[TimeControl \"?\"]\n[SetUp \"1\"]\n"
                "[FEN \"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 12\"]\n\n"
                "12. ... Nf6 13. Nc3 \n*\n");
}

// Tag values go out exactly as stored, with quotes and backslashes left unescaped, and an empty
// value stays an empty pair of quotes.
TEST(PgnWriteTest, TagValuesAreWrittenUnchanged) {
  GameInfo info;
  info.event = "The \"Big\" \\ Open";
  info.white = "A. Player";
  info.black = "";
  info.time_control = "40/7200";
  const std::string pgn = WriteGame(UserBoard(), info);
  EXPECT_NE(pgn.find("[Event \"The \"Big\" \\ Open\"]\n"), std::string::npos);
  EXPECT_NE(pgn.find("[White \"A. Player\"]\n[Black \"\"]\n"), std::string::npos);
  EXPECT_NE(pgn.find("[TimeControl \"40/7200\"]\n"), std::string::npos);
}

// After the mate is undone, only the moves up to the current position are written, and the result
// word is that of the current position.
TEST(PgnWriteTest, OnlyMovesUpToTheCurrentPositionAndItsResult) {
  UserBoard game;
  PlayCoordinates(game, {"f2f3", "e7e5", "g2g4", "d8h4"});
  ASSERT_EQ(game.current.result, RESULT_BLACK_WON);
  game.UndoMove();
  const std::string pgn = WriteGame(game);
  EXPECT_EQ(MoveTextOf(pgn), "1. f3 e5 2. g4 ");
  EXPECT_NE(pgn.find("[Result \"*\"]"), std::string::npos);
  EXPECT_EQ(pgn.substr(pgn.size() - 2), "*\n");
}

// The result is set directly on the current state, so the written word depends only on it;
// RESULT_NONE writes * like a running game.
TEST(PgnWriteTest, ResultWordsOfEveryStatus) {
  const std::pair<int, const char*> cases[] = {{RESULT_RUNNING, "*"},
                                               {RESULT_WHITE_WON, "1-0"},
                                               {RESULT_BLACK_WON, "0-1"},
                                               {RESULT_DRAWN, "1/2-1/2"},
                                               {RESULT_NONE, "*"}};
  for (const auto& [result, text] : cases) {
    UserBoard game;
    PlayCoordinates(game, {"d2d4"});
    game.current.result = result;
    game.current.reason = REASON_UNSPECIFIED;
    const std::string pgn = WriteGame(game);
    EXPECT_NE(pgn.find(std::string("[Result \"") + text + "\"]"), std::string::npos) << result;
    EXPECT_EQ(pgn.substr(pgn.size() - std::string(text).size() - 1), std::string(text) + "\n") << result;
  }
}

// Twenty seeded games of up to 300 plies each must all need more than one line.
TEST(PgnWriteTest, LongGamesKeepLinesWithinSeventyCharacters) {
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    const UserBoard game = RandomGame(seed, 300);
    const std::vector<std::string> lines = Lines(MoveTextOf(WriteGame(game)));
    ASSERT_GT(lines.size(), 1u);
    std::size_t total = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_LE(lines[i].size(), 70u) << seed;
      // Every line, the last included, ends in the space that follows each token.
      EXPECT_EQ(lines[i].back(), ' ') << seed;
      // A line is broken only when the next token would not fit.
      if (i + 1 < lines.size()) {
        // The next token is the move with its number, when it has one.
        const std::string& next = lines[i + 1];
        // A token ending in "." is a move number, so the move after it joins the token. For a next
        // line "12. Nf3 ...", the first space is at 3, next[2] is '.', and the token grows to "12.
        // Nf3 ", 8 characters.
        std::size_t end = next.find(' ') + 1;
        if (next[end - 2] == '.') end = next.find(' ', end) + 1;
        const std::string next_token = next.substr(0, end);
        EXPECT_GT(lines[i].size() + next_token.size(), 70u) << seed;
      }
      total += lines[i].size();
    }
    EXPECT_GT(total, 0u);
  }
}

// A stream buffer that accepts a fixed number of characters and then fails.
class FailingBuffer : public std::streambuf {
 public:
  // With no put area set, std::streambuf sends every character through overflow. room_ counts the
  // characters down, and once it is used up overflow returns eof, which makes the ostream set
  // badbit.
  explicit FailingBuffer(int room) : room_(room) {}

 protected:
  int overflow(int c) override { return room_-- > 0 ? c : traits_type::eof(); }

 private:
  int room_;
};

// Failures at different points of the output, from the very first character on, must each come out
// as UserBoard::io_error, and the badbit mask set by the caller must be back afterwards.
TEST(PgnWriteTest, StreamFailureIsAnIoErrorAndTheMaskComesBack) {
  UserBoard game = RandomGame(7, 80);
  for (const int room : {0, 10, 200, 400}) {
    FailingBuffer buffer(room);
    std::ostream out(&buffer);
    out.exceptions(std::ios::badbit);
    EXPECT_THROW(WritePgn(game, out, GameInfo()), UserBoard::io_error) << room;
    EXPECT_EQ(out.exceptions(), std::ios::badbit) << room;
  }
  // An ofstream that was never opened fails every write; with no mask set, the writer still throws
  // io_error and leaves the mask at goodbit.
  std::ofstream closed;
  EXPECT_THROW(WritePgn(game, closed, GameInfo()), UserBoard::io_error);
  EXPECT_EQ(closed.exceptions(), std::ios::goodbit);

  // A good stream is written without throwing and keeps its empty mask.
  std::ostringstream ok;
  WritePgn(game, ok, GameInfo());
  EXPECT_EQ(ok.exceptions(), std::ios::goodbit);
}

// ---- Round trips

TEST(PgnRoundTripTest, GamesReadBackAsWritten) {
  struct Case {
    const char* fen;
    uint64_t seed;
    int plies;
  };
  // Zero plies writes no moves, and the 400-ply case plays until the game ends. The custom starts
  // include Black to move with a move number, an en passant square and a high halfmove clock.
  const Case cases[] = {
      {"", 3, 0},
      {"", 11, 40},
      {"", 12, 400},  // to the end of the game, whatever ends it
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 12", 5, 31},
      {"r3k2r/pppq1ppp/2n2n2/3pp3/3PP3/2N2N2/PPPQ1PPP/R3K2R w KQkq - 4 9", 8, 60},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", 2, 20},
      {"8/5k2/8/8/8/8/2K5/7R b - - 57 80", 4, 100},
  };
  for (const Case& c : cases) {
    GameInfo info;
    // The event value holds quotes, which must survive writing and reading unchanged.
    info.event = "Round \"trip\"";
    info.site = "Here";
    info.date = "2026.12.14";
    info.round = "3";
    info.white = "Orvex";
    info.black = "Incognito";
    info.time_control = "40/300";
    const UserBoard written = RandomGame(c.seed, c.plies, c.fen);
    GameInfo read_info;
    const UserBoard read = ReadGame(WriteGame(written, info), read_info);

    // The game stands at its start with every move on the redo list.
    EXPECT_TRUE(read.moves.empty()) << c.fen;
    // The read game stands at its start, with nothing played, every written move waiting on the
    // redo list, and ply_offset taken from the start FEN.
    EXPECT_EQ(read.next_moves.size(), written.moves.size()) << c.fen;
    EXPECT_EQ(read.ToFen(), StartPositionFen(written)) << c.fen;
    EXPECT_EQ(read.ply_offset, written.ply_offset) << c.fen;
    UserBoard replayed = read;
    replayed.RedoAllMoves();
    EXPECT_EQ(replayed.moves, written.moves) << c.fen;
    EXPECT_EQ(replayed.current.result, written.current.result) << c.fen;
    EXPECT_EQ(replayed.current.reason, written.current.reason) << c.fen;
    EXPECT_EQ(replayed.ToFen(), written.ToFen()) << c.fen;
    // Writing the read game again gives the same text.
    EXPECT_EQ(WriteGame(replayed, read_info), WriteGame(written, info)) << c.fen;

    EXPECT_EQ(read_info.event, info.event);
    EXPECT_EQ(read_info.site, info.site);
    EXPECT_EQ(read_info.date, info.date);
    EXPECT_EQ(read_info.round, info.round);
    EXPECT_EQ(read_info.white, info.white);
    EXPECT_EQ(read_info.black, info.black);
    EXPECT_EQ(read_info.time_control, info.time_control);
    // The record's FEN field is filled only when the file had a FEN tag, which is written only for
    // a custom start.
    EXPECT_EQ(read_info.fen, *c.fen ? StartPositionFen(written) : std::string());
  }
}

// A position set up without a move number (from the editor, Black to move)
// comes back as the same position through the FEN tag.
TEST(PgnRoundTripTest, EditedStartPosition) {
  // SetPosition takes only the board, so the game has ply_offset 0; the FEN tag then ends in "0 1"
  // and reads back as the same Black-to-move position.
  UserBoard source = GameFromFen("4k3/8/8/8/8/8/4P3/4K3 b - - 0 1");
  UserBoard game;
  game.SetPosition(source.current.board);
  ASSERT_EQ(game.ply_offset, 0);
  PlayCoordinates(game, {"e8d7", "e2e4", "d7e6"});
  GameInfo info;
  UserBoard read = ReadGame(WriteGame(game), info);
  EXPECT_EQ(info.fen, "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1");
  read.RedoAllMoves();
  EXPECT_EQ(read.moves, game.moves);
  EXPECT_EQ(read.current.board.Key(), game.current.board.Key());
}

TEST(PgnRoundTripTest, FileOnDiskRoundTrip) {
  std::string dir = (std::filesystem::temp_directory_path() / "orvex_pgn_XXXXXX").string();
  // mkdtemp replaces the trailing X's in place, writing through dir.data(), and returns null on
  // failure.
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const std::string path = dir + "/game.pgn";
  const UserBoard written = RandomGame(21, 120);
  // Through the game's own members this time.
  {
    // The ofstream is closed, and so flushed, at the end of this block, before the read opens the
    // file.
    std::ofstream out(path);
    written.WritePgn(out, GameInfo());
  }
  GameInfo info;
  UserBoard read;
  {
    std::ifstream in(path);
    read.ReadPgn(in, info);
  }
  std::ostringstream moves;
  // WritePgnMoves writes only the move text, which must equal what lies between the tags and the
  // result line in the file.
  written.WritePgnMoves(moves);
  EXPECT_EQ(MoveTextOf(ReadWholeFile(path)), moves.str());
  read.RedoAllMoves();
  EXPECT_EQ(read.moves, written.moves);
  std::filesystem::remove_all(dir);
}

// ---- Reading

TEST(PgnReadTest, StripMoveNumber) {
  // A leading number with one to three dots is dropped only when a move follows it. "1." and
  // "12..." stay, four dots stay, and result words and castling pass through unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"1.e4", "e4"}, {"12...Nf6", "Nf6"}, {"3..c5", "c5"},  {"1.", "1."},           {"12...", "12..."},
      {"e4", "e4"},   {"1-0", "1-0"},      {"0-1", "0-1"},   {"1/2-1/2", "1/2-1/2"}, {"10....e5", "10....e5"},
      {"...", "..."}, {"O-O", "O-O"},      {"7.O-O", "O-O"}, {"123.a8=Q+", "a8=Q+"}};
  for (const auto& [word, stripped] : cases) EXPECT_EQ(StripMoveNumber(word), stripped) << word;
}

// Shapes met in real files: every result word, move numbers in all their
// forms, comments of every kind and length, CRLF line ends.
TEST(PgnReadTest, AcceptedShapes) {
  const std::string long_word(1500, 'x');
  std::string long_words;  // 1,800 characters over many words and lines
  // Every tenth word ends with a newline, so the 300 words span 30 lines.
  for (int i = 0; i < 300; ++i) long_words += i % 10 == 9 ? "lorem\n" : "lorem ";
  std::string braces;  // closing braces inside a semicolon comment
  // A semicolon comment runs to the end of its line, so these braces must not close anything.
  for (int i = 0; i < 300; ++i) braces += "word} ";
  struct Case {
    std::string text;
    std::vector<std::string> moves;
  };
  // The ";" after e4 hides "2. d4", so the next move read is e5. The result word need not fit the
  // game (Qxf7# followed by 0-1), and words after it are not taken as moves.
  const Case cases[] = {
      {"[Event \"a\"]\n\n1. e4 e5 2. Nf3 1-0\n", {"e2e4", "e7e5", "g1f3"}},
      {"1.e4 1...e5 2. Nf3 2. ... Nc6 0-1", {"e2e4", "e7e5", "g1f3", "b8c6"}},
      {"1. e4 e5 1/2-1/2", {"e2e4", "e7e5"}},
      {"1. e4 e5 *", {"e2e4", "e7e5"}},
      {"*", {}},
      {"1. e4 {book} e5 {a comment over\nseveral lines} 2. Nf3 { spaced } *", {"e2e4", "e7e5", "g1f3"}},
      {"1. e4 ; to the end of the line 2. d4\ne5 *", {"e2e4", "e7e5"}},
      {"1. e4 {" + long_word + "} e5 {" + long_words + long_word + " ; e4\n} 2. Nf3 *",
       {"e2e4", "e7e5", "g1f3"}},
      {"1. e4 ;" + braces + long_word + "\ne5 *", {"e2e4", "e7e5"}},
      {"1. e4 { " + std::string(3000, ' ') + "words }\n e5 *", {"e2e4", "e7e5"}},
      {"[Event \"crlf\"]\r\n[Site \"s\"]\r\n\r\n1. e4 e5 ; note\r\n2. Nf3 {x\r\ny}\r\n1-0\r\n",
       {"e2e4", "e7e5", "g1f3"}},
      {"1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0",
       {"e2e4", "e7e5", "d1h5", "b8c6", "f1c4", "g8f6", "h5f7"}},
      {"1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# {mate} 0-1 trailing words",
       {"e2e4", "e7e5", "d1h5", "b8c6", "f1c4", "g8f6", "h5f7"}},
  };
  for (const Case& c : cases) {
    GameInfo info;
    UserBoard game;
    std::istringstream in(c.text);
    ASSERT_NO_THROW(ReadPgn(game, in, info)) << c.text.substr(0, 80);
    // A read game keeps its moves on the redo list, so they are compared there while the played
    // list must stay empty.
    EXPECT_EQ(RedoListTexts(game), c.moves) << c.text.substr(0, 80);
    EXPECT_TRUE(game.moves.empty());
    // The reader must hand back the stream's empty exception mask.
    EXPECT_EQ(in.exceptions(), std::ios::goodbit);
  }
}

// A repeated tag keeps its last value, and tag names match case-sensitively, so "white" leaves
// White at "?". Result and Annotator change no field, and quotes inside a value are kept.
TEST(PgnReadTest, TagSemantics) {
  GameInfo info;
  ReadGame(
      "[Event \"first\"]\n[Site \"The \"Q\" club \\ x\"]\n[Result \"1-0\"]\n[Annotator \"me\"]\n"
      "[Event \"second\"]\n[white \"lower case is another tag\"]\n[Black \"B\"]\n[Date \"2026.01.02\"]\n"
      "[Round \"7\"]\n[TimeControl \"40/60\"]\n\n*\n",
      info);
  EXPECT_EQ(info.event, "second");
  EXPECT_EQ(info.site, "The \"Q\" club \\ x");
  EXPECT_EQ(info.white, "?");
  EXPECT_EQ(info.black, "B");
  EXPECT_EQ(info.date, "2026.01.02");
  EXPECT_EQ(info.round, "7");
  EXPECT_EQ(info.time_control, "40/60");
  EXPECT_EQ(info.fen, "");

  // A read resets every record field, so a stale value becomes the default when the file has no
  // tag for it.
  GameInfo defaults;
  defaults.event = "stale";
  ReadGame("1. d4 *", defaults);
  EXPECT_EQ(defaults.event, "?");
  EXPECT_EQ(defaults.date, "????.??.??");
  EXPECT_EQ(defaults.round, "-");
}

TEST(PgnReadTest, FenTagSetsStartAndMoveNumber) {
  GameInfo info;
  const UserBoard game = ReadGame(
      "[SetUp \"1\"]\n[FEN \"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 12\"]\n\n"
      "12. ... Nf6 13. Nc3 *\n",
      info);
  // ply_offset counts the half-moves before the start: move 12 with Black to move gives 2 × (12 −
  // 1) + 1 = 23.
  EXPECT_EQ(game.ply_offset, 23);
  EXPECT_EQ(game.ToFen(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 12");
  // The game stands at its start, so its initial and current boards match.
  EXPECT_EQ(game.initial.board.Key(), game.current.board.Key());
  EXPECT_EQ(RedoListTexts(game), (std::vector<std::string>{"g8f6", "b1c3"}));
}

// Every refused file throws the documented exception and leaves the game,
// the record and the stream's mask exactly as they were.
TEST(PgnReadTest, RefusedFilesChangeNothing) {
  enum Kind { IO, MOVE, POSITION };
  struct Case {
    std::string text;
    Kind kind;
  };
  // IO covers texts that break the file's form: a missing result word, an unclosed comment,
  // malformed or overlong tag lines, and a FEN with missing fields. An empty board is a
  // well-formed FEN but no position, so it raises invalid_position. Variations, annotation glyphs,
  // suffixes such as "!", illegal moves, moves after mate, and tags read as moves after a leading
  // blank line all raise invalid_move.
  const Case cases[] = {
      {"", IO},
      {"1. e4 e5", IO},  // no result word
      {"1. e4 e5 {never closed *", IO},
      {"[Event \"x\"] \n\n*", IO},     // blank after the bracket
      {"[Event \"x\"]\r\r\n\n*", IO},  // a lone carriage return is no line end
      {"[Event x]\n\n*", IO},
      {"[Event \"x\"\n\n*", IO},
      {"[Event \"" + std::string(70000, 'v') + "\"]\n\n*", IO},  // far longer than any real tag line
      {"[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\"]\n\n*", IO},
      {"[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]\n\n*", POSITION},
      {"1. e4 e5 2. Ke3 *", MOVE},      // not a legal move
      {"1. e4 (1. d4 d5) e5 *", MOVE},  // variation
      {"1. e4 e5 (2... Nc6) *", MOVE},
      {"1. e4 $1 e5 *", MOVE},  // annotation glyph
      {"1. e4! $14 *", MOVE},
      {"1. f3 e5 2. g4 Qh4# 3. Nc3 0-1", MOVE},  // a move after mate
      {"\n[Event \"x\"]\n\n1. e4 *", MOVE},      // blank line first: tags read as moves
      {"1. e4 e5 2. " + std::string(10000, 'N') + " *", MOVE},
  };
  for (const Case& c : cases) {
    UserBoard game;
    // The game holds one played move and one undone move, so both lists must survive a refused
    // read.
    PlayCoordinates(game, {"d2d4", "d7d5"});
    game.UndoMove();
    const UserBoard before = game;
    GameInfo info;
    info.event = "kept";
    std::istringstream in(c.text);
    // badbit is set so that the test can check the reader hands back the caller's own mask, not
    // just an empty one.
    in.exceptions(std::ios::badbit);
    const std::string label = c.text.substr(0, 60);
    switch (c.kind) {
      case IO:
        EXPECT_THROW(ReadPgn(game, in, info), UserBoard::io_error) << label;
        break;
      case MOVE:
        EXPECT_THROW(ReadPgn(game, in, info), UserBoard::invalid_move) << label;
        break;
      case POSITION:
        EXPECT_THROW(ReadPgn(game, in, info), UserBoard::invalid_position) << label;
        break;
    }
    EXPECT_EQ(in.exceptions(), std::ios::badbit) << label;
    EXPECT_EQ(info.event, "kept") << label;
    EXPECT_EQ(game.moves, before.moves) << label;
    EXPECT_EQ(game.next_moves, before.next_moves) << label;
    EXPECT_EQ(game.keys, before.keys) << label;
    EXPECT_EQ(game.ToFen(), before.ToFen()) << label;
    EXPECT_EQ(game.ply_offset, before.ply_offset) << label;
  }
}

// The draw must be found after 5. Nf3, with REASON_REPETITION, and any further move is then
// refused as invalid_move.
TEST(PgnReadTest, DrawsFoundWhileReadingEndTheMoveText) {
  // Threefold repetition by knight moves, then one more move.
  const std::string repetition = "1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 5. Nf3 ";
  GameInfo info;
  UserBoard drawn = ReadGame(repetition + "1/2-1/2", info);
  drawn.RedoAllMoves();
  EXPECT_EQ(drawn.current.result, RESULT_DRAWN);
  EXPECT_EQ(drawn.current.reason, REASON_REPETITION);
  EXPECT_THROW(ReadGame(repetition + "Nf6 *", info), UserBoard::invalid_move);
  // Fifty-move rule from the FEN's counter.
  const std::string fifty = "[FEN \"8/5k2/8/8/8/8/2K5/7R w - - 99 80\"]\n\n80. Rh2 ";
  // The FEN's halfmove counter of 99 reaches 100 with the quiet rook move, ending the game by the
  // fifty-move rule, so Kf6 after it is refused.
  EXPECT_NO_THROW(ReadGame(fifty + "*", info));
  EXPECT_THROW(ReadGame(fifty + "Kf6 *", info), UserBoard::invalid_move);
}

TEST(PgnReadTest, OnlyTheFirstGameOfAStreamIsRead) {
  std::istringstream in("[Event \"one\"]\n\n1. e4 1-0 {rest of line}\n[Event \"two\"]\n\n1. d4 0-1\n");
  UserBoard game;
  GameInfo info;
  ReadPgn(game, in, info);
  EXPECT_EQ(info.event, "one");
  EXPECT_EQ(RedoListTexts(game), std::vector<std::string>{"e2e4"});
  // A second ReadPgn on the same stream continues after the first game and reads the next one,
  // replacing the first game and record.
  ReadPgn(game, in, info);
  EXPECT_EQ(info.event, "two");
  EXPECT_EQ(RedoListTexts(game), std::vector<std::string>{"d2d4"});
}

// The earlier custom start, its move and its move number all go: the game becomes a fresh standard
// start with the read move only on the redo list.
TEST(PgnReadTest, ReadingReplacesTheWholeGame) {
  UserBoard game = GameFromFen("4k3/8/8/8/8/8/4P3/4K3 w - - 0 40");
  PlayCoordinates(game, {"e2e4"});
  GameInfo info;
  std::istringstream in("1. e4 *");
  ReadPgn(game, in, info);
  EXPECT_EQ(game.ply_offset, 0);
  EXPECT_TRUE(game.moves.empty());
  EXPECT_TRUE(game.keys.empty());
  EXPECT_EQ(game.ToFen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  EXPECT_EQ(game.current.result, RESULT_RUNNING);
}

// Damaged copies of a real file: the reader either reads a game or refuses
// with one of its own exceptions, and a refusal changes nothing.
TEST(PgnReadTest, DamagedFilesAreReadOrRefusedCleanly) {
  GameInfo info;
  info.event = "Damage";
  // The source is a written random game from a castling position, with a brace comment and a CRLF
  // semicolon comment appended.
  const std::string original = WriteGame(RandomGame(33, 60, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"), info) +
                               "{ a comment }\r\n; and another\r\n";
  const char noise[] = "[]{};\"\r\n .$()0123456789-/*abcdefghNBRQKOx=+#";
  uint64_t seed = 99;
  // The same generator step as RandomGame, seeded once, so the 400 damaged texts are the same on
  // every run; next(range) returns a value below range.
  auto next = [&seed](uint64_t range) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::size_t>((seed >> 33) % range);
  };
  int refused = 0;
  for (int round = 0; round < 400; ++round) {
    std::string text = original;
    // One to four edits per round: replace a character with noise, erase one to eight characters,
    // or insert a noise character. sizeof(noise) − 1 leaves out the string's terminating null.
    for (int edits = 1 + static_cast<int>(next(4)); edits > 0; --edits) {
      const std::size_t at = next(text.size());
      switch (next(3)) {
        case 0:
          text[at] = noise[next(sizeof(noise) - 1)];
          break;
        case 1:
          text.erase(at, 1 + next(8));
          break;
        default:
          text.insert(at, 1, noise[next(sizeof(noise) - 1)]);
      }
    }
    UserBoard game;
    // One played move lets a refusal show as a move list still of size one.
    PlayCoordinates(game, {"g1f3"});
    GameInfo read_info;
    std::istringstream in(text);
    try {
      ReadPgn(game, in, read_info);
    } catch (const UserBoard::user_exception&) {
      ++refused;
      EXPECT_EQ(game.moves.size(), 1u);
      EXPECT_EQ(read_info.event, "?");
    }
    EXPECT_EQ(in.exceptions(), std::ios::goodbit);
  }
  // At least one damaged text must be refused, so the damage really reaches the reader's checks.
  EXPECT_GT(refused, 0);

  // A stream that has already failed is an io_error, its mask unchanged.
  std::istringstream failed("*");
  // A stream already in a failed state must be refused before anything is read.
  failed.setstate(std::ios::failbit);
  UserBoard game;
  EXPECT_THROW(ReadPgn(game, failed, info), UserBoard::io_error);
  EXPECT_EQ(failed.exceptions(), std::ios::goodbit);
}
