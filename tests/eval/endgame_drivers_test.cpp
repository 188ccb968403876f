// The endgame bodies through the bound test: lazy margins, rule endings,
// the draw-score caps, colour symmetry, and pawn-hash behaviour (cold and
// warm tables must agree, rule answers must leave no pawn entry behind).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/attacks.h"
#include "core/bitboard_tables.h"
#include "core/board.h"
#include "core/core_test_util.h"
#include "core/hash.h"
#include "eval/endgame_internal.h"
#include "eval/evaluator.h"
#include "eval/position_type.h"
#include "terms_test_fixture.h"

using terms_test::MakeBoard;
using terms_test::MirrorFen;

namespace {

int Exact(const Board& board) {
  Evaluator ev;
  return ev.ExactScore(board, ClassifyPositionType(board, POSITION_TYPE_NONE));
}

// Endgames of every body and several position types.
const char* const ENDGAME_CORPUS[] = {
    "8/5k2/8/3p4/3P4/4K3/8/8 w - -",        // pawns only
    "8/5k2/1p6/8/6P1/2K5/8/8 b - -",        // pawn race
    "8/pp3k2/8/8/8/8/5PPP/6K1 w - -",       // wing majorities
    "6k1/5ppp/8/8/8/8/1r3PPP/R5K1 w - -",   // rook endgame
    "4K3/4P3/8/8/3R4/k7/8/5r2 w - -",       // rook and pawn against rook
    "6k1/5ppp/8/3q4/8/8/5PPP/3Q2K1 w - -",  // queen endgame
    "6k1/5ppp/4n3/8/8/2N5/5PPP/6K1 b - -",  // knight against knight
    "6k1/5ppp/4b3/8/8/2N5/5PPP/6K1 w - -",  // knight against bishop
    "6k1/5ppp/4b3/8/8/3B4/5PPP/6K1 w - -",  // opposite bishops
    "6k1/5ppp/8/8/8/3B4/1b3PPP/6K1 w - -",  // same-coloured bishops
    "6k1/5ppp/8/8/8/2N5/r4PPP/6K1 w - -",   // rook against knight
    "6k1/5pp1/7p/8/8/8/5PPP/3Q1rK1 w - -",  // queen against rook
    "8/8/4k3/8/8/2N5/5PPP/6K1 w - -",       // pawnless side behind
    "8/8/8/3k4/8/1p6/8/1B4K1 w - -",        // lone bishop, pawnless side
    "7k/8/8/7P/8/8/8/3K1B2 w - -",          // bishop and rook pawn
    "3k4/8/3K4/4P3/2P5/8/1P6/8 w - -",      // three winning pawns
    "4k3/8/8/8/8/8/PPPP4/4K3 b - -",        // pawns only, one side
};

std::vector<std::string> LegalCorpus() {
  std::vector<std::string> fens;
  for (const char* fen : ENDGAME_CORPUS) {
    Board board;
    if (core_test::SetFen(board, fen)) fens.push_back(fen);
  }
  return fens;
}

class EndgameDrivers : public ::testing::Test {
 protected:
  void SetUp() override { ClearTables(); }
  static void ClearTables() {
    pawn_hash_table.Clear();
    evaluation_hash_table.Clear();
  }
};

TEST_F(EndgameDrivers, LazyMargins) {
  // Blocked centre pawns and a knight each: every estimate term is 0.
  const Board knights = MakeBoard("1n2k3/8/8/4p3/4P3/8/8/1N2K3 w - -");
  ASSERT_EQ(ClassifyPositionType(knights, POSITION_TYPE_NONE), POSITION_KNIGHT_KNIGHT);
  const Board pawns = MakeBoard("4k3/8/8/4p3/4P3/8/8/4K3 w - -");
  ASSERT_EQ(ClassifyPositionType(pawns, POSITION_TYPE_NONE), POSITION_PAWN_ENDGAME);

  struct Case {
    const Board* board;
    int margin;
  };
  for (const Case c : {Case{&knights, 701}, Case{&pawns, 3001}}) {
    const int type = ClassifyPositionType(*c.board, POSITION_TYPE_NONE);
    Evaluator ev;
    const int exact = Exact(*c.board);
    ASSERT_LT(std::abs(exact), 100);
    ClearTables();
    // At the margin the answer is lazy: exactly the bound or bound - 1.
    EXPECT_EQ(ev.Evaluate(*c.board, c.margin, type), c.margin - 1);
    EXPECT_EQ(ev.Evaluate(*c.board, -c.margin, type), -c.margin);
    // Just inside it the body runs in full and returns the exact score.
    EXPECT_EQ(ev.Evaluate(*c.board, c.margin - 1, type), exact);
    ClearTables();
    EXPECT_EQ(ev.Evaluate(*c.board, 1 - c.margin, type), exact);
  }
}

TEST_F(EndgameDrivers, RuleEndingsAnswerBeforeAnyLazyTest) {
  // King, bishop and pawn against king: the rule, whatever the bound.
  const Board bishop = MakeBoard("7k/8/8/7P/8/8/8/3KB3 b - -");
  const int type = ClassifyPositionType(bishop, POSITION_TYPE_NONE);
  Evaluator ev;
  EXPECT_EQ(ev.Evaluate(bishop, 5000, type), -(835 + 62));

  // Rook and pawn against rook: the rule, stored as an exact score.
  const Board rook = MakeBoard("4K3/4P3/8/8/3R4/k7/8/5r2 b - -");
  const int rook_type = ClassifyPositionType(rook, POSITION_TYPE_NONE);
  ASSERT_EQ(rook_type, POSITION_ROOK_ENDGAME);
  EXPECT_EQ(ev.Evaluate(rook, -5000, rook_type), -366);
  EXPECT_EQ(ev.Evaluate(rook, -365, rook_type), -366);  // from the evaluation hash
  EXPECT_EQ(ev.Evaluate(rook, -366, rook_type), -366);
}

TEST_F(EndgameDrivers, RuleAnswersLeaveNoPawnEntry) {
  // A rule answer runs no pawn analysis, so it must not store a pawn entry
  // that later positions with the same pawns and type would restore.
  const struct {
    const char* rule;
    const char* full;
  } pairs[] = {
      {"8/8/8/2k5/8/8/1PP5/2B1K3 w - -", "8/8/8/2k5/8/8/1PP5/2N1K3 w - -"},    // type 17
      {"4K3/4P3/8/8/3R4/k7/8/5r2 w - -", "r3K3/4P3/8/8/3R4/k7/8/5r1R w - -"},  // type 3
  };
  for (const auto& p : pairs) {
    const Board rule = MakeBoard(p.rule);
    const Board full = MakeBoard(p.full);
    const int type = ClassifyPositionType(rule, POSITION_TYPE_NONE);
    ASSERT_EQ(type, ClassifyPositionType(full, POSITION_TYPE_NONE)) << p.full;
    ClearTables();
    const int cold = Exact(full);
    ClearTables();
    Exact(rule);
    Evaluator probe;
    probe.Clear();
    EXPECT_FALSE(pawn_hash_table.Probe(rule.State().pawn_key, type, probe, rule.pieces[WHITE].pawns,
                                       rule.pieces[BLACK].pawns))
        << p.rule;
    EXPECT_EQ(Exact(full), cold) << p.full;
  }
}

TEST_F(EndgameDrivers, ColdAndWarmPawnHashAgree) {
  const std::vector<std::string> corpus = LegalCorpus();
  ASSERT_EQ(corpus.size(), std::size(ENDGAME_CORPUS));
  std::vector<int> cold;
  for (const std::string& fen : corpus) {
    ClearTables();
    cold.push_back(Exact(MakeBoard(fen)));
  }
  // Warm: the pawn hash keeps what every earlier position stored.
  pawn_hash_table.Clear();
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t i = 0; i < corpus.size(); ++i) {
      evaluation_hash_table.Clear();
      EXPECT_EQ(Exact(MakeBoard(corpus[i])), cold[i]) << corpus[i] << " pass " << pass;
    }
}

TEST_F(EndgameDrivers, ScoresAreColourSymmetric) {
  for (const std::string& fen : LegalCorpus()) {
    ClearTables();
    const int score = Exact(MakeBoard(fen));
    ClearTables();
    EXPECT_EQ(Exact(MakeBoard(MirrorFen(fen))), score) << fen;
  }
}

TEST_F(EndgameDrivers, SideWithoutMatingMaterialIsCappedAtTheDrawScore) {
  // A lone knight against king and pawns: White cannot win.
  const Board board = MakeBoard("8/8/8/3k4/8/1p6/p7/4K1N1 w - -");
  const int type = ClassifyPositionType(board, POSITION_TYPE_NONE);
  ASSERT_NE(type, POSITION_PAWNLESS);
  for (int draw_score : {0, -20, 35}) {
    ClearTables();
    Evaluator ev;
    ev.settings->draw_score = static_cast<int16_t>(draw_score);
    EXPECT_LE(ev.ExactScore(board, type), draw_score);
  }
}

TEST_F(EndgameDrivers, PawnEndingCapsOnlyTheEstimate) {
  // White has no pawn: the estimate is capped at the draw score, the final
  // score is not (the king's placement alone may favour White).
  const Board board = MakeBoard("8/8/8/8/3K4/8/p7/7k w - -");
  Evaluator ev;
  const int type = ClassifyPositionType(board, POSITION_TYPE_NONE);
  ASSERT_EQ(type, POSITION_PAWN_ENDGAME);
  const int score = ev.ExactScore(board, type);
  EXPECT_LT(score, 0);  // the a-pawn runs
}

TEST_F(EndgameDrivers, PawnEndingRaceSeesThePassedPawnsOfThisPosition) {
  // The race term reads the leading passed pawns that the passed-pawn term
  // records, so it must run after it: a2 against the king on g8 runs with
  // White to move (2 x 640) and is caught with Black to move (a draw); the
  // king regions are the only other term that depends on the side to move.
  const Board white = MakeBoard("6k1/8/8/8/8/8/P7/4K3 w - -");
  const Board black = MakeBoard("6k1/8/8/8/8/8/P7/4K3 b - -");
  const auto regions = [](const Board& board) {
    Bitboard white_region = 0, black_region = 0;
    FillKingRegions(board, board.pieces[WHITE].pawns, 0, white_region, black_region);
    return ThreeTimesCountDifference(white_region, black_region);
  };
  EXPECT_EQ(Exact(white) + Exact(black), 2 * 640 + regions(white) - regions(black));
}

// The queen-ending body on top of the general one: r from the general body,
// the queen squares and passed-pawn ranks written out for these positions.
TEST_F(EndgameDrivers, QueenEndingWorseSideAndItsSafeChecks) {
  struct Case {
    const char* fen;
    int q;  // White's view: queen squares (each half truncated) + passed pawns
    bool safe_check;
  };
  // White is two pawns up (a2, b2 passed: -50 for the b2 pawn; Black has no
  // passed pawn: +45); Black, to move, stands worse.
  const Case cases[] = {
      // Qa4 (-8 / 2) against Qe5 (14 / 2): the check on e1 is safe; White's
      // queen is away from its king and f2, g2 shelter it: x 3/8, x 8/8.
      {"6k1/5ppp/8/4q3/Q7/8/PP3PPP/6K1 b - -", -4 - 7 - 50 + 45, true},
      // Qb8 (-9 / 2 = -4) only reaches h2, which the king guards.
      {"1q4k1/5ppp/8/8/Q7/8/PP3PPP/6K1 b - -", -4 + 4 - 50 + 45, false},
  };
  for (const Case& c : cases) {
    const Board board = MakeBoard(c.fen);
    ASSERT_EQ(ClassifyPositionType(board, POSITION_TYPE_NONE), POSITION_QUEEN_ENDGAME) << c.fen;
    ClearTables();
    Evaluator general;
    general.Clear();
    general.PreparePawns(board, POSITION_QUEEN_ENDGAME);
    bool lazy = false;
    const int r = general.EvaluateEndgame(board, 0, lazy);
    ASSERT_FALSE(lazy);

    ClearTables();
    Evaluator queens;
    queens.Clear();
    queens.PreparePawns(board, POSITION_QUEEN_ENDGAME);
    const int v = queens.EvaluateQueenEndgame(board, 0, lazy);
    ASSERT_FALSE(lazy);

    const int total = r - board.State().material / 2 + 24 - c.q;  // Black to move
    ASSERT_LT(total, 0) << c.fen;
    EXPECT_EQ(v, c.safe_check ? total * 3 / 8 * 8 / 8 : total) << c.fen;
  }
}

// A loose pawn that both sides' rooks look at along its lines costs 30;
// pawns beside their king or protected by a pawn are left alone.
TEST_F(EndgameDrivers, RookEndingLoosePawnBetweenTheRooks) {
  struct Case {
    const char* fen;
    int white_view;
  };
  const Case cases[] = {
      {"r5k1/6pp/8/8/P7/8/6PP/R5K1 w - -", -30},  // a4 between Ra1 and Ra8
      {"r5k1/6pp/8/8/P7/8/6PP/R5K1 b - -", -30},  // the same, Black to move
      {"r5k1/6pp/8/8/P7/1P6/7P/R5K1 w - -", 0},   // a4 protected by b3
      {"6k1/r5pp/8/p7/8/8/6PP/R5K1 w - -", 30},   // Black's a5 between Ra7 and Ra1
      {"6k1/6pp/8/p7/8/8/r5PP/R5K1 w - -", 0},    // only the Black rook sees a5
  };
  for (const Case& c : cases) {
    const Board board = MakeBoard(c.fen);
    ASSERT_EQ(ClassifyPositionType(board, POSITION_TYPE_NONE), POSITION_ROOK_ENDGAME) << c.fen;
    bool lazy = false;
    ClearTables();
    Evaluator general;
    general.Clear();
    general.PreparePawns(board, POSITION_ROOK_ENDGAME);
    const int r = general.EvaluateEndgame(board, 0, lazy);
    ClearTables();
    Evaluator rooks;
    rooks.Clear();
    rooks.PreparePawns(board, POSITION_ROOK_ENDGAME);
    const int v = rooks.EvaluateRookEndgame(board, 0, lazy);
    ASSERT_FALSE(lazy);
    EXPECT_EQ(v - r, board.side_to_move == WHITE ? c.white_view : -c.white_view) << c.fen;
  }
}

// The pawn-ending body: its own terms (pawns that can still use the double
// step, passed pawns on both wings) read the pawn analysis; the whole body's
// score is pinned, so dropping or doubling a term shows.
TEST_F(EndgameDrivers, PawnEndingDoubleStepsAndWidePassedPawns) {
  struct Case {
    const char* fen;
    int own_terms;  // White's view
    int whole;      // the body's score, side to move's view
  };
  const Case cases[] = {
      // a2 and h2 may still double-step (+16 each) and are passed on both
      // wings (+60); Black's d7 may double-step too (-16).
      {"4k3/3p4/8/8/8/8/P6P/4K3 w - -", 16 + 16 + 60 - 16, 676},
      // b2 is held by the c4 pawn (not passed, b3 controlled), a3 has used
      // its step, h2 has not; a3 and h2 are passed on both wings.
      {"4k3/3p4/8/8/2p5/P7/1P5P/4K3 b - -", 16 + 60 - 16, -579},
      // Only the queenside: no wide passed pawns.
      {"4k3/3p4/8/8/8/8/PP6/4K3 w - -", 16 + 16 - 16, 784},
  };
  for (const Case& c : cases) {
    const Board board = MakeBoard(c.fen);
    ASSERT_EQ(ClassifyPositionType(board, POSITION_TYPE_NONE), POSITION_PAWN_ENDGAME) << c.fen;
    ClearTables();
    Evaluator parts;
    parts.Clear();
    parts.PreparePawns(board, POSITION_PAWN_ENDGAME);
    parts.PrepareTerms(board);
    EXPECT_EQ(parts.EvaluateDoubleStepsAndWidePassers(board), c.own_terms) << c.fen;

    ClearTables();
    Evaluator whole;
    whole.Clear();
    whole.PreparePawns(board, POSITION_PAWN_ENDGAME);
    bool lazy = false;
    const int v = whole.EvaluatePawnEndgame(board, 0, lazy);
    ASSERT_FALSE(lazy);
    EXPECT_EQ(v, c.whole) << c.fen;
  }
}

}  // namespace
