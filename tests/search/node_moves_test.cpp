// Node move generation (mate, stalemate, single moves, the quiescence kinds of
// moves by distance and bound), the quiescence move filter, and the enhanced
// transposition cutoff.
#include <gtest/gtest.h>

#include <string>

#include "core/hash.h"
#include "core/move_generator.h"
#include "game/move_text.h"
#include "search/fresh_state.h"
#include "search/search.h"
#include "search/search_tree.h"
#include "search_test_util.h"
#include "settings/search_parameters.h"

namespace {

using search_test::GameFromFen;

class NodeMoves : public ::testing::Test {
 protected:
  void SetPosition(const std::string& fen, int passes = 0) {
    ResetToFreshSearchState();
    search.game = GameFromFen(fen);
    tree().board = search.game.current.board;
    // Passing pairs move the node down the tree with the same side to move.
    for (int i = 0; i < passes; ++i) {
      tree().ply_moves[tree().board.ply] = 0;
      tree().board.MakeNullMove();
    }
  }
  SearchTree& tree() { return search.Tree(); }
  void Play(const std::string& coordinate) {
    const Move m = Find(coordinate);
    tree().ply_moves[tree().board.ply] = m;
    tree().board.MakeMove(m);
  }
  int Generate(int distance, int bound, int* score = nullptr) {
    int s = 12345;
    const int r = tree().GenerateNodeMoves(tree().move_stack, &end, distance, bound, &s);
    if (score) *score = s;
    return r;
  }
  int Count() const { return int(end - search.Tree().move_stack); }
  Move Find(const std::string& coordinate) {
    Move buffer[MAX_MOVES];
    Move* e = GenerateMoves(buffer, tree().board, GEN_ALL);
    for (Move* p = buffer; p != e; ++p) {
      std::string text;
      MoveToCoordinateText(tree().board, *p, text);
      if (text == coordinate) return *p;
    }
    ADD_FAILURE() << "no move " << coordinate;
    return 0;
  }
  bool Worth(const std::string& move, int distance, int bound = 0, int type = 1) {
    return IsMoveWorthSearchingInQuiescence(Find(move), distance, bound, type, tree());
  }

  Search search;
  Move* end = nullptr;
};

TEST_F(NodeMoves, CheckmateAndStalemateAnswerAtOnce) {
  // Black is mated at ply 3, after a passing pair and the mating move.
  SetPosition("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 2);
  Play("a1a8");
  const int mated = 3 - 32767;
  int score = 0;
  EXPECT_EQ(Generate(64, mated + 2, &score), 1);
  EXPECT_EQ(score, mated + 1);
  EXPECT_EQ(Generate(64, mated, &score), 1);
  EXPECT_EQ(score, mated);
  EXPECT_EQ(Count(), 0);
  // In check, a quiescence node is a full-width node.
  EXPECT_EQ(Generate(-200, mated, &score), 1);

  // Stalemate, contempt 0: bound 0 is reached, bound 1 is not.
  SetPosition("k7/2Q5/1K6/8/8/8/8/8 b - - 0 1");
  EXPECT_EQ(Generate(64, 0, &score), 1);
  EXPECT_EQ(score, 0);
  EXPECT_EQ(Generate(64, 1, &score), 1);
  EXPECT_EQ(score, 0);
  // The side to move is not the root side: contempt 20 counts -20 here.
  search.game = GameFromFen("k7/8/1K6/8/8/8/8/2Q5 w - - 0 1");
  search.contempt = 20;
  EXPECT_EQ(Generate(64, -20, &score), 1);
  EXPECT_EQ(score, -20);
  EXPECT_EQ(Generate(64, -19, &score), 1);
  EXPECT_EQ(score, -20);
  search.contempt = 0;
}

TEST_F(NodeMoves, ASingleLegalMoveIsReportedOnlyAtFullWidth) {
  SetPosition("7k/8/6K1/8/8/8/8/R7 b - - 0 1");
  EXPECT_EQ(Generate(64, 0), 2);
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(Generate(0, 0), 0);
}

TEST_F(NodeMoves, QuiescenceGeneratesByDistanceAndBound) {
  // Captures, a queen promotion, quiet checks and castling are all available.
  SetPosition("r3k3/1P6/8/3p4/4P3/8/8/R3K2R w KQq - 0 1");
  auto has = [&](int, Move m) {
    for (Move* p = tree().move_stack; p != end; ++p)
      if (*p == m) return true;
    return false;
  };
  const Move capture = Find("e4d5");
  const Move promotion = Find("b7a8");
  const Move castle = Find("e1g1");
  for (int distance : {0, -64, -128}) {
    SCOPED_TRACE(distance);
    EXPECT_EQ(Generate(distance, 0), 0);
    EXPECT_TRUE(has(0, capture));
    EXPECT_TRUE(has(0, promotion));
    EXPECT_FALSE(has(0, castle));
  }
  // A quiet check comes with the checks mask only down to -128.
  const Move quiet_check = Find("h1h8");
  Generate(-128, 0);
  EXPECT_TRUE(has(0, quiet_check));
  Generate(-192, 0);
  EXPECT_FALSE(has(0, quiet_check));
  EXPECT_TRUE(has(0, capture));
  // Near a mate bound only checks.
  Generate(0, 31767);
  EXPECT_TRUE(has(0, quiet_check));
  EXPECT_FALSE(has(0, capture));
  Generate(-192, 31767);
  EXPECT_EQ(Count(), 0);
}

TEST_F(NodeMoves, QuiescenceFilterTakesPromotionsChecksAndSoundCaptures) {
  SetPosition("r3k3/1P6/8/3p4/4P3/8/8/R3K2R w KQq - 0 1");
  EXPECT_TRUE(Worth("b7a8", -300));
  EXPECT_FALSE(Worth("b7a8R", 0));
  EXPECT_FALSE(Worth("b7a8B", 0));
  // a8=N does not check the king on e8.
  EXPECT_FALSE(Worth("b7a8N", 0));
  // Direct checks: unconditionally down to -16.
  EXPECT_TRUE(Worth("h1h8", -16));
  // Pawn capture: no exchange needed.
  EXPECT_TRUE(Worth("e4d5", -300));
  // Far above the material: rejected; a mate bound rejects every capture.
  EXPECT_FALSE(Worth("e4d5", -300, 2000));
  EXPECT_FALSE(Worth("e4d5", -300, 31768));

  // A knight promotion with check is searched.
  SetPosition("8/1P2k3/8/8/8/8/8/4K3 w - - 0 1");
  EXPECT_FALSE(Worth("b7b8N", 0));
  SetPosition("8/1P6/2k5/8/8/8/8/4K3 w - - 0 1");
  EXPECT_TRUE(Worth("b7b8N", 0));

  // A knight taking a pawn defended by a pawn loses material.
  SetPosition("4k3/8/2p5/3p4/8/4N3/8/4K3 w - - 0 1");
  EXPECT_FALSE(Worth("e3d5", -300, -400));
  SetPosition("4k3/8/8/3p4/8/4N3/8/4K3 w - - 0 1");
  EXPECT_TRUE(Worth("e3d5", -300, -400));
}

TEST_F(NodeMoves, EnhancedCutoffOnSingleMovesAndMates) {
  SetPosition("7k/8/6K1/8/8/8/8/R7 b - - 0 1", 2);
  Move hash = 0;
  int score = 0, threats = 0;
  EXPECT_FALSE(tree().EnhancedTranspositionCutoff(tree().move_stack, &end, &hash, &score, &threats, 0, 128));
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(hash, tree().move_stack[0]);
  EXPECT_EQ(threats & NODE_SINGLE_MOVE, NODE_SINGLE_MOVE);

  SetPosition("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 2);
  Play("a1a8");
  hash = 5;
  threats = 0;
  EXPECT_FALSE(tree().EnhancedTranspositionCutoff(tree().move_stack, &end, &hash, &score, &threats, 0, 128));
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(hash, 0u);
  EXPECT_EQ(score, -1);
}

TEST_F(NodeMoves, EnhancedCutoffStrikesRefutedMovesAndFindsCutoffs) {
  SetPosition("4k3/8/8/8/8/8/3P4/R3K3 w - - 0 1", 2);
  Move all[MAX_MOVES];
  Move* all_end = GenerateMoves(all, tree().board, GEN_ALL);
  const int ply = tree().board.ply;
  // Every child stored as reaching its own bound: each move is refuted.
  auto store_child = [&](Move m, bool child_reaches) {
    TRANSPOSITION_ENTRY e;
    e.key = tree().board.KeyAfterMove(m);
    e.data = 0;
    if (child_reaches) {
      e.lower_bound = 5000;
      e.lower_depth = 1000;
      e.upper_bound = 32767;
      e.upper_depth = -32767;
      e.data |= uint64_t(1) << TRANSPOSITION_ENTRY::LOWER_IS_DEEPER_SHIFT;
    } else {
      e.lower_bound = -32767;
      e.lower_depth = -32767;
      e.upper_bound = -5000;
      e.upper_depth = 1000;
    }
    transposition_table.Store(e);
  };
  for (Move* p = all; p != all_end; ++p) store_child(*p, true);
  Move hash = 0;
  int score = 0, threats = 0;
  EXPECT_FALSE(tree().EnhancedTranspositionCutoff(tree().move_stack, &end, &hash, &score, &threats, 0, 128));
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(score, -1);

  // The hash move is never struck.
  hash = all[1];
  EXPECT_FALSE(tree().EnhancedTranspositionCutoff(tree().move_stack, &end, &hash, &score, &threats, 0, 128));
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(tree().move_stack[0], all[1]);

  // With striking off nothing is struck.
  search_parameters.ettc_should_remove_refuted_moves = false;
  hash = 0;
  EXPECT_FALSE(tree().EnhancedTranspositionCutoff(tree().move_stack, &end, &hash, &score, &threats, 0, 128));
  EXPECT_EQ(Count(), int(all_end - all));
  search_parameters.ettc_should_remove_refuted_moves = true;

  // One child stored below its bound: a cutoff with that move; the child's
  // (empty) move becomes the first killer of the next ply.
  store_child(all[4], false);
  tree().killers[ply + 1][0] = all[0];
  hash = 0;
  EXPECT_TRUE(tree().EnhancedTranspositionCutoff(tree().move_stack, &end, &hash, &score, &threats, 0, 128));
  EXPECT_EQ(hash, all[4]);
  EXPECT_EQ(score, 0);
  EXPECT_EQ(tree().killers[ply + 1][0], 0u);
  EXPECT_EQ(tree().killers[ply + 1][1], all[0]);
}

}  // namespace
