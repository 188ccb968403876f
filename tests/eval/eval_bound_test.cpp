// The bound test as a whole: its answers, its caches, bisection, settings
// and colour symmetry, over a corpus that reaches every evaluation body.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/core_test_util.h"
#include "core/hash.h"
#include "core/move_generator.h"
#include "eval/evaluator.h"
#include "eval/position_type.h"
#include "game/user_board.h"
#include "terms_test_fixture.h"

// Counts allocations so the tests can show that an evaluation makes none.
// (The sanitizer build keeps its own allocator; the count runs in the plain
// builds.)
#if !defined(__SANITIZE_ADDRESS__)
#define ORVEX_COUNT_ALLOCATIONS 1

namespace {
std::atomic<long> allocation_count{0};
}
void* operator new(std::size_t size) {
  ++allocation_count;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

using terms_test::MakeBoard;

namespace {

const char* const CORPUS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2Q1RK1 b - - 0 10",
    "2r2rk1/1b2qppp/p3pn2/1p6/3P4/P1NB1N2/1P2QPPP/2RR2K1 w - - 0 18",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "1k1r3r/pp2qpp1/2p1bn1p/4p3/4P3/2N1BQ1P/PPP2PP1/2KR3R w - - 0 16",
    "r1b2rk1/2q1bppp/p2ppn2/1p6/3BPP2/2N2B2/PPPQ2PP/2KR3R b - - 0 13",
    "8/5pk1/6p1/8/3R4/6P1/r4PK1/8 w - - 0 40",
    "8/5pk1/6p1/8/3R4/6P1/4rPK1/8 b - - 0 40",
    "8/8/4k3/8/2p5/8/1P3K2/8 w - - 0 50",
    "8/8/1k6/8/8/8/5PPP/6K1 b - - 0 50",
    "6k1/5ppp/8/8/8/8/1q3PPP/3Q2K1 b - - 0 30",
    "8/3b4/4k3/4p3/4P3/3BK3/8/8 w - - 0 45",
    "8/3b4/4k3/4p3/4P3/4K3/3B4/8 w - - 0 45",
    "8/4n3/3k4/8/3K4/4N3/3P4/8 w - - 0 50",
    "8/4n3/3k4/8/3K4/4B3/3P4/8 b - - 0 50",
    "3r2k1/5ppp/8/8/8/8/5PPP/1B4K1 w - - 0 35",
    "4k3/8/8/8/8/8/4P3/4KR2 w - - 0 1",
    "4kr2/8/8/8/8/8/4P3/4KR2 w - - 0 1",
    "4k3/4p3/8/8/8/8/8/4KN2 w - - 0 1",
    "4k3/4p3/8/8/8/8/8/4KB2 b - - 0 1",
    "4k3/4p3/8/8/8/8/8/3QK3 w - - 0 1",
    "r3k3/8/8/8/8/8/4P3/4K2Q w - - 0 1",
    "4k3/4p3/8/8/8/8/4P3/3QK3 w - - 0 1",
    "4k3/8/8/8/8/8/4P3/4KRN1 b - - 0 1",
    "4k3/8/8/8/8/8/8/R3K2r w - - 0 1",
    "8/8/8/4k3/8/8/8/KBN5 w - - 0 1",
};

// The same position with the colours exchanged and the board mirrored.
Board Flipped(const Board& board) {
  int8_t squares[64];
  for (int s = 0; s < 64; ++s) squares[s] = static_cast<int8_t>(-board.squares[s ^ 56]);
  const unsigned rights = board.State().castling_rights;
  const unsigned flipped_rights = ((rights & 3u) << 2) | ((rights >> 2) & 3u);
  const int ep = board.State().en_passant_square;
  Board flipped;
  EXPECT_TRUE(flipped.SetPosition(squares, 1 - board.side_to_move, ep ? ep ^ 56 : 0, flipped_rights));
  return flipped;
}

int TypeOf(const Board& board) { return ClassifyPositionType(board, POSITION_TYPE_NONE); }

void ClearTables() {
  evaluation_hash_table.Clear();
  pawn_hash_table.Clear();
}

// Runs the body with the tables at the given sizes and puts the start-up
// sizes of the test program back afterwards.
class EvaluationTables : public ::testing::Test {
 protected:
  void TearDown() override {
    evaluation_hash_table.Resize(0);
    pawn_hash_table.Resize(0);
  }
};

// Every position of the corpus and every position one non-pawn move away
// (same pawns, so the pawn hash is exercised).
std::vector<Board> CorpusWithSiblings() {
  std::vector<Board> boards;
  for (const char* fen : CORPUS) {
    Board board = MakeBoard(fen);
    boards.push_back(board);
    Move moves[MAX_MOVES];
    Move* end = GenerateMoves(moves, board, GEN_ALL);
    for (Move* m = moves; m != end; ++m) {
      if (MovePiece(*m) == PAWN || MoveCaptured(*m) == PAWN) continue;
      Board sibling = board;
      sibling.MakeMove(*m);
      sibling.RebaseHistory();
      boards.push_back(sibling);
    }
  }
  return boards;
}

// ---------------------------------------------------------------------------

TEST_F(EvaluationTables, MateRangeBoundsAnswerAtOnce) {
  ClearTables();
  Evaluator ev;
  const Board board = MakeBoard(CORPUS[3]);
  EXPECT_EQ(ev.Evaluate(board, 31767, 1), 31766);
  EXPECT_EQ(ev.Evaluate(board, 32767, 1), 32766);
  EXPECT_EQ(ev.Evaluate(board, -31767, 1), -31767);
  EXPECT_EQ(evaluation_hash_table.NumberOfFreeSlots(), evaluation_hash_table.NumberOfSlots());
  EXPECT_EQ(pawn_hash_table.NumberOfFreeSlots(), pawn_hash_table.NumberOfSlots());
}

TEST_F(EvaluationTables, PawnlessPositionsAreExactAndNeverCached) {
  ClearTables();
  Evaluator ev;
  const Board board = MakeBoard("4k3/8/8/8/8/8/8/R3K2r w - - 0 1");
  ASSERT_EQ(TypeOf(board), POSITION_PAWNLESS);
  const int score = ev.Evaluate(board, 0, POSITION_PAWNLESS);
  for (int bound : {-30000, -500, score, score + 1, 500, 30000})
    EXPECT_EQ(ev.Evaluate(board, bound, POSITION_PAWNLESS), score) << bound;
  EXPECT_EQ(evaluation_hash_table.NumberOfFreeSlots(), evaluation_hash_table.NumberOfSlots());
}

// A type outside 0..17 has no body: the board's own type is used.
TEST_F(EvaluationTables, UnknownTypeIsClassifiedAgain) {
  Evaluator ev;
  for (const char* fen : {CORPUS[4], CORPUS[11], CORPUS[19]}) {
    const Board board = MakeBoard(fen);
    ClearTables();
    const int expected = ev.Evaluate(board, 0, TypeOf(board));
    for (int type : {18, -1, 99}) {
      ClearTables();
      EXPECT_EQ(ev.Evaluate(board, 0, type), expected) << fen << " " << type;
    }
  }
}

// The lazy margins are exact: a bound 286 (opening) or 276 (middlegame)
// away from an estimate of 0 answers lazily, one closer evaluates in full.
TEST_F(EvaluationTables, LazyMarginsOfTheOpeningAndMiddlegame) {
  struct Case {
    const char* fen;
    int type;
    int margin;
  };
  const Case cases[] = {
      {CORPUS[0], POSITION_OPENING, 286},
      {"r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2Q1RK1 b - - 0 10", POSITION_MIDDLEGAME, 276},
  };
  for (const Case& c : cases) {
    const Board board = MakeBoard(c.fen);
    ASSERT_EQ(TypeOf(board), c.type);
    Evaluator ev;
    ClearTables();
    const int exact = ev.ExactScore(board, c.type);
    ASSERT_LT(std::abs(exact), c.margin - 1);
    for (int sign : {1, -1}) {
      ClearTables();
      const int far = sign * c.margin;
      EXPECT_EQ(ev.Evaluate(board, far, c.type), sign > 0 ? far - 1 : far) << c.fen;
      ClearTables();
      EXPECT_EQ(ev.Evaluate(board, far - sign, c.type), exact) << c.fen;
    }
  }
}

// A lazy answer needs both halves decided: a rook up, the imbalance pair
// (400, 180) puts the positional estimate at 900 and the attacking one at
// 680. A bound 286 above the attacking estimate but close to the positional
// one is evaluated in full (and stored); 286 above both is lazy.
TEST_F(EvaluationTables, LazyExitNeedsBothHalves) {
  const Board board = MakeBoard("1nbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQk - 0 1");
  ASSERT_EQ(TypeOf(board), POSITION_OPENING);
  ASSERT_EQ(MaterialImbalance(board), MakeScorePair(400, 180));
  Evaluator ev;
  ClearTables();
  EXPECT_EQ(ev.Evaluate(board, 1186, POSITION_OPENING), 1185);
  EXPECT_EQ(evaluation_hash_table.Probe(board.Key(), 0), 0);
  EXPECT_EQ(ev.Evaluate(board, 394, POSITION_OPENING), 394);
  EXPECT_EQ(evaluation_hash_table.Probe(board.Key(), 0), 0);
  ev.Evaluate(board, 966, POSITION_OPENING);
  EXPECT_NE(evaluation_hash_table.Probe(board.Key(), 0), 0);
}

TEST_F(EvaluationTables, LazyAnswerStoresNothing) {
  ClearTables();
  Evaluator ev;
  const Board board = MakeBoard(CORPUS[0]);
  // Balanced material, no passed pawns, both bishop pairs: both halves of
  // the estimate sit 300 below the bound.
  EXPECT_EQ(ev.Evaluate(board, 300, 0), 299);
  EXPECT_EQ(ev.Evaluate(board, -300, 0), -300);
  EXPECT_EQ(evaluation_hash_table.NumberOfFreeSlots(), evaluation_hash_table.NumberOfSlots());
  EXPECT_EQ(pawn_hash_table.NumberOfFreeSlots(), pawn_hash_table.NumberOfSlots());
}

// The answer is the bound, bound - 1 or the exact score, and always on the
// right side of the bound; with a bound at the score no lazy exit can be
// taken, and the full evaluation agrees with bisection.
TEST_F(EvaluationTables, BoundTestAgreesWithBisection) {
  for (const char* fen : CORPUS) {
    SCOPED_TRACE(fen);
    const Board board = MakeBoard(fen);
    const int type = TypeOf(board);
    Evaluator ev;
    ClearTables();
    const int exact = ev.ExactScore(board, type);
    if (type != POSITION_PAWNLESS) {
      EXPECT_EQ(evaluation_hash_table.Probe(board.Key(), exact), 2);
      EXPECT_EQ(evaluation_hash_table.Probe(board.Key(), exact + 1), 1);
    }
    for (int offset : {-3000, -702, -300, -287, -100, -1, 0, 1, 2, 100, 287, 300, 702, 3000}) {
      const int bound = exact + offset;
      if (bound <= -MATE_THRESHOLD || bound >= MATE_THRESHOLD) continue;
      ClearTables();
      const int answer = ev.Evaluate(board, bound, type);
      EXPECT_EQ(answer >= bound, exact >= bound) << "bound " << bound;
      EXPECT_TRUE(answer == bound || answer == bound - 1 || answer == exact)
          << "bound " << bound << " answer " << answer;
      if (offset == 0 || offset == 1) {
        EXPECT_EQ(answer, exact) << "full evaluation at bound " << bound;
      }
      // A second test with another bound comes from the evaluation hash.
      if (answer == exact && type != POSITION_PAWNLESS) {
        EXPECT_EQ(ev.Evaluate(board, bound + 5, type), exact >= bound + 5 ? bound + 5 : bound + 4);
      }
    }
  }
}

// Cold tables, warm tables, minimal and start-up sizes: the same scores.
TEST_F(EvaluationTables, CachesChangeNothing) {
  const std::vector<Board> boards = CorpusWithSiblings();
  std::vector<int> cold;
  Evaluator ev;
  for (const Board& board : boards) {
    ClearTables();
    cold.push_back(ev.ExactScore(board, TypeOf(board)));
  }
  const uint64_t sizes[][2] = {{0, 0}, {4u << 20, 4u << 20}};
  for (const auto& size : sizes) {
    ASSERT_TRUE(evaluation_hash_table.Resize(size[0]));
    ASSERT_TRUE(pawn_hash_table.Resize(size[1]));
    // Warm pawn hash: every structure was seen under other pieces before.
    for (int pass = 0; pass < 2; ++pass) {
      for (size_t i = 0; i < boards.size(); ++i) {
        if (pass == 1) evaluation_hash_table.Clear();
        EXPECT_EQ(ev.ExactScore(boards[i], TypeOf(boards[i])), cold[i])
            << "position " << i << " pass " << pass;
      }
    }
  }
}

// A score computed under one draw score or personality is never served to
// an evaluator with other settings.
TEST_F(EvaluationTables, EvaluationHashKeepsSettingsApart) {
  for (const char* fen : {CORPUS[3], CORPUS[9], CORPUS[11], CORPUS[21]}) {
    SCOPED_TRACE(fen);
    const Board board = MakeBoard(fen);
    const int type = TypeOf(board);
    Evaluator plain, attacking, contempt;
    attacking.settings->personality = 1000;
    contempt.settings->draw_score = 150;
    ClearTables();
    const int attacking_cold = attacking.ExactScore(board, type);
    ClearTables();
    const int contempt_cold = contempt.ExactScore(board, type);
    ClearTables();
    const int plain_cold = plain.ExactScore(board, type);
    // Now the table holds the default settings' score.
    EXPECT_EQ(attacking.ExactScore(board, type), attacking_cold);
    EXPECT_EQ(contempt.ExactScore(board, type), contempt_cold);
    EXPECT_EQ(plain.ExactScore(board, type), plain_cold);
  }
}

// A body that answers by a rule before the pawn analysis (rook and pawn
// against rook) must not leave an empty pawn entry for the next position
// with those pawns.
TEST_F(EvaluationTables, RuleAnswersLeaveNoEmptyPawnEntry) {
  const Board rule = MakeBoard("4kr2/8/8/8/8/8/4P3/4KR2 w - - 0 1");
  const Board two_rooks = MakeBoard("r3kr2/8/8/8/8/8/4P3/R3KR2 w - - 0 1");
  ASSERT_EQ(TypeOf(rule), POSITION_ROOK_ENDGAME);
  ASSERT_EQ(TypeOf(two_rooks), POSITION_ROOK_ENDGAME);
  Evaluator ev;
  ClearTables();
  const int cold = ev.ExactScore(two_rooks, POSITION_ROOK_ENDGAME);
  ClearTables();
  ev.ExactScore(rule, POSITION_ROOK_ENDGAME);
  EXPECT_EQ(ev.ExactScore(two_rooks, POSITION_ROOK_ENDGAME), cold);
}

TEST_F(EvaluationTables, PersonalityExtremesUseOneHalf) {
  // Through the whole evaluation the extremes must differ from each other
  // in a position with attacking chances, and each must be reproducible.
  const Board board = MakeBoard(CORPUS[7]);
  const int type = TypeOf(board);
  Evaluator attacking, positional;
  attacking.settings->personality = 1000;
  positional.settings->personality = -1000;
  ClearTables();
  const int a = attacking.ExactScore(board, type);
  const int p = positional.ExactScore(board, type);
  ClearTables();
  EXPECT_EQ(attacking.ExactScore(board, type), a);
  EXPECT_EQ(positional.ExactScore(board, type), p);
  EXPECT_NE(a, p);
}

// Mirrored with the colours exchanged, a position scores the same from its
// side to move's view.
TEST_F(EvaluationTables, ColourFlipKeepsTheScore) {
  for (const Board& board : CorpusWithSiblings()) {
    const Board flipped = Flipped(board);
    ASSERT_EQ(TypeOf(board), TypeOf(flipped));
    Evaluator ev;
    ClearTables();
    const int score = ev.ExactScore(board, TypeOf(board));
    ClearTables();
    EXPECT_EQ(ev.ExactScore(flipped, TypeOf(flipped)), score) << BoardToFen(board);
  }
}

// The draw score is the one stated asymmetry: it is kept from White's view,
// so the flipped position needs it negated.
TEST_F(EvaluationTables, ColourFlipWithNegatedDrawScore) {
  for (const char* fen : CORPUS) {
    const Board board = MakeBoard(fen);
    const Board flipped = Flipped(board);
    Evaluator white_view, black_view;
    white_view.settings->draw_score = 40;
    black_view.settings->draw_score = -40;
    ClearTables();
    const int score = white_view.ExactScore(board, TypeOf(board));
    ClearTables();
    EXPECT_EQ(black_view.ExactScore(flipped, TypeOf(flipped)), score) << fen;
  }
}

#if defined(ORVEX_COUNT_ALLOCATIONS)
TEST_F(EvaluationTables, EvaluationAllocatesNothing) {
  Evaluator ev;
  std::vector<Board> boards = CorpusWithSiblings();
  const long before = allocation_count.load();
  for (const Board& board : boards) {
    ClearTables();
    ev.ExactScore(board, TypeOf(board));
  }
  EXPECT_EQ(allocation_count.load(), before);
}
#endif

}  // namespace
