/*
 * Tests the pin and perpetual-check detectors. The pin-line tests play moves from a FEN and call
 * DetectPinThreat after each one with that move and the move before it. They check the codes
 * returned and the record left at the final ply. Two tables check which pins are worth following
 * and when a recorded pin counts as a winning threat. The perpetual-check tests feed checked
 * positions at rising even plies, raised by null moves, and count how many checks the detector
 * needs before it marks a perpetual; they also cover how records reset and clear.
 */
#include "search/pin_threats.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/core_test_util.h"
#include "core/move_generator.h"
#include "settings/search_parameters.h"

namespace {

// File plus eight times rank, so "a1" is 0 and "h8" is 63; nothing is validated, so the name must
// be two in-range characters.
int Sq(const std::string& name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

// The legal move from-to ("e2e4") with its generated check kind.
Move FindMove(const Board& board, const std::string& text) {
  Move moves[MAX_MOVES];
  const Move* end = GenerateMoves(moves, board, GEN_ALL);
  // Underpromotions are skipped, so a text such as "b7b8" finds the queen promotion.
  for (const Move* m = moves; m != end; ++m)
    if (MoveFrom(*m) == Sq(text.substr(0, 2)) && MoveTo(*m) == Sq(text.substr(2, 2)) &&
        (MovePromotion(*m) == 0 || MovePromotion(*m) == QUEEN))
      return *m;
  return INVALID;
}

// ---------------------------------------------------------------------------
// Pin threats along a line of play

struct PinLineCase {
  const char* name;
  const char* fen;
  std::vector<std::string> moves;  // "--" is a null move
  std::vector<int> codes;          // the detector's answer after each move
  const char* pinned;              // the last record; nullptr when empty
  const char* pinner;
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const PinLineCase& c, std::ostream* os) { *os << c.name; }

class PinLineTest : public testing::TestWithParam<PinLineCase> {};

TEST_P(PinLineTest, FollowsThePinAlongTheLine) {
  const PinLineCase& c = GetParam();
  Board board;
  ASSERT_TRUE(core_test::SetFen(board, c.fen));
  PinThreatRecords records;
  // The records must be initialised from the starting board before the first DetectPinThreat call.
  InitPinThreats(records, board);
  Move before = INVALID;
  for (size_t i = 0; i < c.moves.size(); ++i) {
    Move m = INVALID;
    if (c.moves[i] == "--") {
      // A null move goes to the detector as INVALID and then becomes the next call's previous
      // move.
      board.MakeNullMove();
    } else {
      m = FindMove(board, c.moves[i]);
      ASSERT_NE(m, INVALID) << c.moves[i];
      board.MakeMove(m);
    }
    EXPECT_EQ(DetectPinThreat(records, m, before, board), c.codes[i]) << "after " << c.moves[i];
    before = m;
  }
  // Records are indexed by ply, so the one checked is at the board's ply after the whole line; an
  // empty record has pinned_square -1.
  const PinThreatRecord& r = records[board.ply];
  if (c.pinned == nullptr) {
    EXPECT_EQ(r.pinned_square, -1);
  } else {
    EXPECT_EQ(r.pinned_square, Sq(c.pinned));
    EXPECT_EQ(r.pinner_square, Sq(c.pinner));
    EXPECT_EQ(r.pinner_side, WHITE);
  }
}

// Bf1-b5 pins the d7 knight to the e8 king along the c6 diagonal. c7 can interpose on c6, e5-e6
// attacks d7, and the c2 queen can reach c6 and take over the line.
constexpr const char* BISHOP_PIN = "4k3/p1pn4/8/4P3/8/8/2Q5/4KB2 w - - 0 1";
// Ra1-a8 checks along the eighth rank; the b6 knight can interpose on c8, and so become pinned, or
// take on a8.
constexpr const char* ROOK_CHECK = "4k3/8/1n6/8/8/8/8/R6K w - - 0 1";

// Each case's name becomes its test name, so names must be unique identifiers. In the castling
// cases the pinner is recorded on the rook's new square.
INSTANTIATE_TEST_SUITE_P(
    Lines, PinLineTest,
    testing::Values(
        PinLineCase{"BishopPinsKnight", BISHOP_PIN, {"f1b5"}, {PIN_CREATED}, "d7", "b5"},
        PinLineCase{
            "UnrelatedReplyKeepsThePin", BISHOP_PIN, {"f1b5", "a7a6"}, {1, PIN_CONTINUES}, "d7", "b5"},
        PinLineCase{
            "PawnRenewsTheAttack", BISHOP_PIN, {"f1b5", "a7a6", "e5e6"}, {1, 0, PIN_RENEWED}, "d7", "b5"},
        PinLineCase{"UnrelatedPinningSideMove", BISHOP_PIN, {"f1b5", "a7a6", "e1d1"}, {1, 0, 0}, "d7", "b5"},
        PinLineCase{"QueenTakesOverThePin", BISHOP_PIN, {"f1b5", "a7a6", "c2c6"}, {1, 0, 2}, "d7", "c6"},
        PinLineCase{"KingStepsOut", BISHOP_PIN, {"f1b5", "e8f8"}, {1, PIN_ENDED}, nullptr, nullptr},
        PinLineCase{"PinnedSideInterposes", BISHOP_PIN, {"f1b5", "c7c6"}, {1, PIN_ENDED}, nullptr, nullptr},
        PinLineCase{"PinnedPieceTaken",
                    BISHOP_PIN,
                    {"f1b5", "a7a6", "b5d7"},
                    {1, 0, PIN_PIECE_CAPTURED},
                    nullptr,
                    nullptr},
        PinLineCase{
            "PinnerLeaves", BISHOP_PIN, {"f1b5", "a7a6", "b5a4"}, {1, 0, PIN_ENDED}, nullptr, nullptr},
        PinLineCase{"PinnedSideTakesThePinner",
                    BISHOP_PIN,
                    {"f1b5", "a7a6", "e1d1", "a6b5"},
                    {1, 0, 0, PIN_ENDED},
                    nullptr,
                    nullptr},
        PinLineCase{"PinningSideBlocksTheKingLine",
                    "4k3/7p/2n5/4N3/8/8/8/4KB2 w - - 0 1",
                    {"f1b5", "h7h6", "e5d7"},
                    {1, 0, PIN_ENDED},
                    nullptr,
                    nullptr},
        PinLineCase{"KnightCannotTakeOverThePin",
                    "4k3/p1pn4/8/N3P3/8/8/2Q5/4KB2 w - - 0 1",
                    {"f1b5", "a7a6", "a5c6"},
                    {1, 0, PIN_ENDED},
                    nullptr,
                    nullptr},
        PinLineCase{"NullMoveCopiesTheRecord", BISHOP_PIN, {"f1b5", "--"}, {1, PIN_NONE}, "d7", "b5"},
        PinLineCase{"BishopCannotPinBishop",
                    "4k3/3b4/8/8/8/8/8/4KB2 w - - 0 1",
                    {"f1b5"},
                    {PIN_NONE},
                    nullptr,
                    nullptr},
        PinLineCase{
            "BishopPinsRook", "4k3/3r4/8/8/8/8/8/4KB2 w - - 0 1", {"f1b5"}, {PIN_CREATED}, "d7", "b5"},
        PinLineCase{"RookCannotPinRookOnFile",
                    "4k3/4r3/8/8/8/8/R7/K7 w - - 0 1",
                    {"a2e2"},
                    {PIN_NONE},
                    nullptr,
                    nullptr},
        PinLineCase{"KnightInterposedAgainstRookCheck",
                    ROOK_CHECK,
                    {"a1a8", "b6c8"},
                    {PIN_NONE, PIN_CREATED},
                    "c8",
                    "a8"},
        PinLineCase{
            "KingAnswersRookCheck", ROOK_CHECK, {"a1a8", "e8e7"}, {PIN_NONE, PIN_NONE}, nullptr, nullptr},
        PinLineCase{
            "CaptureAnswersRookCheck", ROOK_CHECK, {"a1a8", "b6a8"}, {PIN_NONE, PIN_NONE}, nullptr, nullptr},
        PinLineCase{"ShortCastlingCheckInterposed",
                    "5k2/8/8/3n4/8/8/8/4K2R w K - 0 1",
                    {"e1g1", "d5f4"},
                    {PIN_NONE, PIN_CREATED},
                    "f4",
                    "f1"},
        PinLineCase{"LongCastlingCheckInterposed",
                    "3k4/8/8/4n3/8/8/8/R3K3 w Q - 0 1",
                    {"e1c1", "e5d7"},
                    {PIN_NONE, PIN_CREATED},
                    "d7",
                    "d1"},
        PinLineCase{"DiscoveredCheckInterposed",
                    "4k3/8/8/6n1/4N3/8/8/4R2K w - - 0 1",
                    {"e4c5", "g5e6"},
                    {PIN_NONE, PIN_CREATED},
                    "e6",
                    "e1"}),
    [](const testing::TestParamInfo<PinLineCase>& param_info) { return std::string(param_info.param.name); });

// ---------------------------------------------------------------------------
// Which pins are worth following

struct AttackableCase {
  const char* fen;
  const char* pinner;
  const char* pinned;
  bool expected;
};

TEST(PinnedPieceAttackable, DependsOnWhetherThePinnedPieceCanTakeItsPinner) {
  // A pin is expected to count unless the pinned piece can take its pinner along the pin line
  // without loss. A bishop can take a pinning bishop and a queen a free pinner, so those do not
  // count. A queen taking a covered pinner would be lost, so that pin counts.
  const AttackableCase cases[] = {
      {"4k3/3n4/8/1B6/8/8/8/4K3 w - - 0 1", "b5", "d7", true},   // knight
      {"4k3/3b4/8/1B6/8/8/8/4K3 w - - 0 1", "b5", "d7", false},  // bishop by bishop
      {"4k3/4b3/8/8/8/8/8/4RK2 w - - 0 1", "e1", "e7", true},    // bishop by rook
      {"4k3/4b3/8/8/8/8/8/4QK2 w - - 0 1", "e1", "e7", true},    // bishop by queen on the file
      {"4k3/3b4/8/1Q6/8/8/8/4K3 w - - 0 1", "b5", "d7", false},  // bishop by queen on the diagonal
      {"4k3/3r4/8/1B6/8/8/8/4K3 w - - 0 1", "b5", "d7", true},   // rook by bishop
      {"4k3/4r3/8/8/8/8/8/4RK2 w - - 0 1", "e1", "e7", false},   // rook by rook
      {"4k3/3r4/8/1Q6/8/8/8/4K3 w - - 0 1", "b5", "d7", true},   // rook by queen on the diagonal
      {"4k3/4r3/8/8/8/8/8/4QK2 w - - 0 1", "e1", "e7", false},   // rook by queen on the file
      {"4k3/3q4/8/1Q6/8/8/8/4K3 w - - 0 1", "b5", "d7", false},  // queen by queen
      {"4k3/3q4/8/1B6/8/8/8/4K3 w - - 0 1", "b5", "d7", false},  // queen by a free bishop
      {"4k3/3q4/8/1B6/P7/8/8/4K3 w - - 0 1", "b5", "d7", true},  // queen by a pawn-covered bishop
      {"4k3/4q3/8/8/8/8/8/4RK2 w - - 0 1", "e1", "e7", true},    // queen by a king-covered rook
      {"4k3/4q3/8/8/8/8/8/K3R3 w - - 0 1", "e1", "e7", false},   // queen by a free rook
      {"4k3/3p4/2B5/8/8/8/8/4K3 w - - 0 1", "c6", "d7", false},  // pawn that can take its pinner
      {"4k3/3p4/8/1B6/8/8/8/4K3 w - - 0 1", "b5", "d7", true},   // pawn pinned from afar
      {"4k3/4p3/8/8/8/8/8/4RK2 w - - 0 1", "e1", "e7", true},    // pawn pinned on its file
  };
  for (const auto& c : cases) {
    Board board;
    ASSERT_TRUE(core_test::SetFen(board, c.fen)) << c.fen;
    EXPECT_EQ(IsPinnedPieceAttackable(Sq(c.pinner), Sq(c.pinned), board, WHITE), c.expected) << c.fen;
  }
}

TEST(WinningPinThreat, CountsGainedUnitsOrARenewedPin) {
  // The flag is global, so it is saved here and restored after the loop for later tests.
  const bool saved = search_parameters.consider_only_winning_pins_as_threats;
  // Across these cases a positive gain is a threat for both codes and either flag setting. A gain
  // of 0 or -2 counts only with code 2, and only while the flag is off.
  const struct {
    const char* fen;
    bool only_winning;
    int code;
    bool expected;
  } cases[] = {
      {"4k3/3r4/8/1B6/8/8/8/4K3 w - - 0 1", false, 1, true},  // rook by bishop: 5 - 3
      {"4k3/3r4/8/1B6/8/8/8/4K3 w - - 0 1", true, 1, true},
      {"4k3/3r4/8/1B6/8/8/8/4K3 w - - 0 1", true, 2, true},
      {"4k3/3n4/8/1B6/8/8/8/4K3 w - - 0 1", false, 2, true},  // knight by bishop: 0
      {"4k3/3n4/8/1B6/8/8/8/4K3 w - - 0 1", false, 1, false},
      {"4k3/3n4/8/1B6/8/8/8/4K3 w - - 0 1", true, 2, false},
      {"4k3/4n3/8/8/8/8/8/4RK2 w - - 0 1", false, 2, true},  // knight by rook: -2
      {"4k3/4n3/8/8/8/8/8/4RK2 w - - 0 1", true, 2, false},
  };
  for (const auto& c : cases) {
    Board board;
    ASSERT_TRUE(core_test::SetFen(board, c.fen));
    PinThreatRecords records;
    InitPinThreats(records, board);
    EXPECT_FALSE(IsWinningPinThreat(records, board, 2)) << "an empty record holds no threat";
    const Bitboard pinner = board.pieces[WHITE].bishops | board.pieces[WHITE].rooks;
    const Bitboard pinned = board.pieces[BLACK].all & ~SquareBit(board.pieces[BLACK].king_square);
    // The record is filled by hand in the order pinned, pinner, side. Pinned is Black's lowest
    // non-king piece and pinner White's lowest bishop or rook; each position has exactly one of
    // each.
    records[board.ply] = {int16_t(LowestSquare(pinned)), int16_t(LowestSquare(pinner)), WHITE};
    search_parameters.consider_only_winning_pins_as_threats = c.only_winning;
    EXPECT_EQ(IsWinningPinThreat(records, board, c.code), c.expected) << c.fen << " code " << c.code;
  }
  search_parameters.consider_only_winning_pins_as_threats = saved;
}

// ---------------------------------------------------------------------------
// Perpetual check

// The position with Black, the checked side, to move at an even ply; null
// moves lift the ply without changing the position or its material.
Board CheckedBoardAtPly(const char* fen, int ply) {
  Board board;
  EXPECT_TRUE(core_test::SetFen(board, fen));
  // Each null move raises the ply by one without changing position or material, so an even count
  // leaves Black to move.
  for (int i = 0; i < ply; ++i) board.MakeNullMove();
  return board;
}

// Runs the detector at ply 2 on `first` (the series' first counted check),
// then on `later` at plies 4, 6, ...; returns the check count at which it
// first recognises a perpetual check, 0 if never within ten checks.
int ChecksNeeded(const char* first, const char* later) {
  PerpetualCheckRecords records;
  ClearPerpetualCheckRecords(records);
  Board board = CheckedBoardAtPly(first, 2);
  EXPECT_FALSE(DetectPerpetualCheck(records, board));
  EXPECT_EQ(records[2].check_count, 1);
  // Plies 4 to 20 give nine more checks, ten in all. Any call that does not detect must leave the
  // perpetual mark at 0.
  for (int ply = 4; ply <= 20; ply += 2) {
    board = CheckedBoardAtPly(later, ply);
    if (DetectPerpetualCheck(records, board)) {
      EXPECT_EQ(records[ply].perpetual, 1);
      return records[ply].check_count;
    }
    EXPECT_EQ(records[ply].perpetual, 0);
  }
  return 0;
}

TEST(PerpetualCheck, ChecksNeededGrowWithGainAndKingEscape) {
  constexpr const char* G8 = "6k1/8/8/8/8/8/8/K5Q1 b - - 0 1";
  constexpr const char* H8 = "7k/8/8/8/8/8/8/K6Q b - - 0 1";
  const struct {
    const char* name;
    const char* first;
    const char* later;
    int checks;
  } cases[] = {
      {"king shuffles, material kept", G8, H8, 2},
      {"won a rook", "6k1/8/8/8/8/8/8/KR4Q1 b - - 0 1", H8, 4},
      {"won a bishop", "6k1/8/8/8/8/8/8/KB4Q1 b - - 0 1", H8, 3},
      {"won a knight", "6k1/8/8/8/8/8/8/KN4Q1 b - - 0 1", H8, 2},
      {"king walked two squares", G8, "4k3/8/8/8/8/8/8/K3Q3 b - - 0 1", 3},
      {"king walked three squares", G8, "3k4/8/8/8/8/8/8/K2Q4 b - - 0 1", 3},
      {"king walked four squares", G8, "2k5/8/8/8/8/8/8/K1Q5 b - - 0 1", 4},
      {"won a rook and walked four", "6k1/8/8/8/8/8/8/KR4Q1 b - - 0 1", "2k5/8/8/8/8/8/8/K1Q5 b - - 0 1", 6},
      {"cover from none to two", G8, "Q6k/6pp/8/8/8/8/8/K7 b - - 0 1", 3},
      {"cover from one to three", "6k1/7p/8/8/8/8/8/K5Q1 b - - 0 1", "8/5pkp/7p/8/8/8/8/K5Q1 b - - 0 1", 3},
      {"cover from one to two", "6k1/7p/8/8/8/8/8/K5Q1 b - - 0 1", "8/5pkp/8/8/8/8/8/K5Q1 b - - 0 1", 2},
      {"cover kept at two", "6k1/5p1p/8/8/8/8/8/K5Q1 b - - 0 1", "8/5pkp/8/8/8/8/8/K5Q1 b - - 0 1", 2},
  };
  // Seen from Black, more material won, a longer king walk or more king cover need more checks. A
  // plain shuffle needs 2, a won rook 4, and a won rook plus a four-square walk 6.
  for (const auto& c : cases) EXPECT_EQ(ChecksNeeded(c.first, c.later), c.checks) << c.name;
}

TEST(PerpetualCheck, RecordDescribesTheCheckedSide) {
  PerpetualCheckRecords records;
  ClearPerpetualCheckRecords(records);
  // Six null moves put this check at ply 6; with no earlier record it starts a new series.
  const Board board = CheckedBoardAtPly("8/5pkp/7p/8/8/8/8/K5Q1 b - - 0 1", 6);
  EXPECT_FALSE(DetectPerpetualCheck(records, board));
  const PerpetualCheckRecord& r = records[6];
  EXPECT_EQ(r.check_count, 1);
  EXPECT_EQ(r.king_square, Sq("g7"));
  // The cover is the bitboard of Black's pawns on f7, h7 and h6 around the g7 king.
  EXPECT_EQ(r.king_cover, SquareBit(Sq("f7")) | SquareBit(Sq("h7")) | SquareBit(Sq("h6")));
  EXPECT_EQ(r.material, 300 - 1020);
}

TEST(PerpetualCheck, SeriesLongerThanTheLineReadsNothingBeforeTheFirstRecord) {
  constexpr const char* H8 = "7k/8/8/8/8/8/8/K6Q b - - 0 1";
  PerpetualCheckRecords records;
  ClearPerpetualCheckRecords(records);
  // A stale count two plies back would put the series' start at ply -6.
  records[2].check_count = 5;
  // A count of 6 at ply 4 puts the series' start at 4 - 2 × 5 = -6, before the first record, so
  // nothing is read and no perpetual is marked.
  EXPECT_FALSE(DetectPerpetualCheck(records, CheckedBoardAtPly(H8, 4)));
  EXPECT_EQ(records[4].check_count, 6);
  EXPECT_EQ(records[4].perpetual, 0);

  // A series starting exactly at ply 0 is still judged.
  ClearPerpetualCheckRecords(records);
  const Board root = CheckedBoardAtPly(H8, 0);
  EXPECT_FALSE(DetectPerpetualCheck(records, root));
  // Copying ply 0's record to ply 2 with count 2 makes ply 4 the third check, whose series starts
  // at 4 - 2 × 2 = 0. The detector may read that record and finds a perpetual.
  records[2] = records[0];
  records[2].check_count = 2;
  EXPECT_TRUE(DetectPerpetualCheck(records, CheckedBoardAtPly(H8, 4)));
  EXPECT_EQ(records[4].check_count, 3);
}

TEST(PerpetualCheck, ResetRestartsTheSeriesAndFailedTestClearsTheMark) {
  constexpr const char* G8 = "6k1/8/8/8/8/8/8/K5Q1 b - - 0 1";
  constexpr const char* H8 = "7k/8/8/8/8/8/8/K6Q b - - 0 1";
  PerpetualCheckRecords records;
  ClearPerpetualCheckRecords(records);
  DetectPerpetualCheck(records, CheckedBoardAtPly(G8, 2));
  ASSERT_TRUE(DetectPerpetualCheck(records, CheckedBoardAtPly(H8, 4)));

  // The same ply reached again with a rook won: the old mark goes.
  records[2].material = int16_t(records[2].material - 500);
  // The ply 2 material no longer matches ply 4, so the detector answers false. It must also clear
  // the perpetual mark its earlier call set at ply 4.
  EXPECT_FALSE(DetectPerpetualCheck(records, CheckedBoardAtPly(H8, 4)));
  EXPECT_EQ(records[4].perpetual, 0);

  // The reset zeroes ply 4's count, so the check at ply 6 starts a new series at 1 instead of
  // continuing.
  ResetPerpetualCheckRecord(records, 4);
  EXPECT_EQ(records[4].check_count, 0);
  EXPECT_FALSE(DetectPerpetualCheck(records, CheckedBoardAtPly(G8, 6)));
  EXPECT_EQ(records[6].check_count, 1);

  // Plies outside the records are ignored.
  ResetPerpetualCheckRecord(records, -1);
  ResetPerpetualCheckRecord(records, PLY_RECORD_COUNT);
}

}  // namespace
