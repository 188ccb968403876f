// Move ordering: the keys of tactical moves, the staged picker's blocks, the
// hash move and killers, history keys, and the quiescence orderer.
#include "search/move_ordering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/move_generator.h"
#include "game/move_text.h"
#include "search/fresh_state.h"
#include "search/history.h"
#include "search/search.h"
#include "search/search_tree.h"
#include "search_test_util.h"

namespace {

using search_test::GameFromFen;

// Loads a position into the search tree, starts a new history generation so counts from earlier
// tests cannot leak in, and generates all legal moves once. Each test then works on the list from
// tree().move_stack to list_end.
class Ordering : public ::testing::Test {
 protected:
  void SetPosition(const std::string& fen) {
    ResetToFreshSearchState();
    search.game = GameFromFen(fen);
    tree().board = search.game.current.board;
    HistoryTable::NewGeneration(*tree().history);
    list_end = GenerateMoves(tree().move_stack, tree().board, GEN_ALL);
  }
  SearchTree& tree() { return search.Tree(); }
  // Compares and returns PlainMove, so the result matches what PickAll records, whatever key bits
  // the picker has already written into the list.
  Move Find(const std::string& coordinate) {
    for (Move* p = tree().move_stack; p != list_end; ++p) {
      std::string text;
      MoveToCoordinateText(tree().board, PlainMove(*p), text);
      if (text == coordinate) return PlainMove(*p);
    }
    ADD_FAILURE() << "no move " << coordinate;
    return 0;
  }
  int Key(const std::string& coordinate, int bound = 0) {
    return TacticalMoveKey(Find(coordinate), bound, tree().board);
  }

  // Every move the picker hands out, in order, with the codes it gave.
  std::vector<Move> PickAll(Move hash, NodeKind kind, Move k1, Move k2, std::vector<int>* codes = nullptr) {
    // Calls PickNextMove until its code is no longer PICK_IN_ORDER_MORE. Each call hands back a
    // block from block_begin to block_end. With PICK_BEST_LAST the block is selection-sorted here,
    // largest word first; with any other code it is taken as it stands.
    MovePicker picker;
    Move* begin = tree().move_stack;
    Move* end = list_end;
    Move* block_begin = begin;
    Move* block_end = begin;
    std::vector<Move> order;
    for (;;) {
      const PickResult code = PickNextMove(picker, begin, end, block_begin, block_end, 0, hash, kind, k1, k2,
                                           *tree().history, POSITION_MIDDLEGAME, tree());
      if (codes) codes->push_back(code);
      for (Move* c = block_begin; c < block_end; ++c) {
        // max_element compares whole words, and the ordering key sits in the top bits, so the move
        // with the highest key comes first.
        if (code == PICK_BEST_LAST) std::swap(*c, *std::max_element(c, block_end));
        order.push_back(PlainMove(*c));
      }
      if (code != PICK_IN_ORDER_MORE) break;
    }
    return order;
  }

  Search search;
  Move* list_end = nullptr;
};

TEST_F(Ordering, TacticalKeysFollowTheirWorkedExamples) {
  // A pawn takes an undefended knight.
  SetPosition("4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1");
  EXPECT_EQ(Key("e4d5"), 383);
  // A queen takes a pawn defended by a pawn.
  SetPosition("4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1");
  EXPECT_EQ(Key("d1d5"), 264);
  // A safe quiet knight check without further threat.
  SetPosition("4k3/8/8/8/4N3/8/8/4K3 w - - 0 1");
  EXPECT_EQ(Key("e4d6"), 344);
  // A rook promotion without check: no capture bonus, no exchange.
  SetPosition("8/P6k/8/8/8/8/8/4K3 w - - 0 1");
  EXPECT_EQ(Key("a7a8R"), 285);
  // Playing for mate switches the check bonuses.
  SetPosition("4k3/8/8/8/4N3/8/8/4K3 w - - 0 1");
  // A bound of 31767 switches to the mate-seeking check bonuses: the same knight check loses 15
  // and gains 70 against its plain key of 344.
  EXPECT_EQ(Key("e4d6", 31767), 344 - 15 + 70);
}

TEST_F(Ordering, AHashMoveOrAShortListIsOrderedInOneBlock) {
  SetPosition("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
  const Move hash = Find("a1a7");
  std::vector<int> codes;
  const std::vector<Move> with_hash = PickAll(hash, CUT_NODE, 0, 0, &codes);
  // With a hash move the picker returns one block and leaves the hash move out, so the block holds
  // every other generated move.
  EXPECT_EQ(codes.size(), 1u);
  EXPECT_EQ(std::count(with_hash.begin(), with_hash.end(), hash), 0);
  EXPECT_EQ(with_hash.size(), std::size_t(list_end - tree().move_stack) - 1);

  // Seven moves or more without a hash move at a CUT node: staged.
  SetPosition("4k3/8/3p4/8/8/8/8/R3K3 w - - 0 1");
  codes.clear();
  const long moves = list_end - tree().move_stack;
  ASSERT_GE(moves, 7);
  const std::vector<Move> staged = PickAll(0, CUT_NODE, 0, 0, &codes);
  EXPECT_GT(codes.size(), 1u);
  // The staged blocks together must still cover the whole list.
  EXPECT_EQ(long(staged.size()), moves);
  // At an ALL node the same list comes in one block.
  codes.clear();
  SetPosition("4k3/8/3p4/8/8/8/8/R3K3 w - - 0 1");
  PickAll(0, ALL_NODE, 0, 0, &codes);
  EXPECT_EQ(codes.size(), 1u);
}

TEST_F(Ordering, EveryMoveComesOutOnceAndTheHashMoveNever) {
  for (const char* fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                          "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"}) {
    SCOPED_TRACE(fen);
    for (NodeKind kind : {PV_NODE, CUT_NODE, ALL_NODE}) {
      for (bool with_hash : {false, true}) {
        SetPosition(fen);
        std::vector<Move> all;
        for (Move* p = tree().move_stack; p != list_end; ++p) all.push_back(*p);
        const Move hash = with_hash ? all[all.size() / 2] : 0;
        // The killers are arbitrary list entries here, so this only checks that killers and hash
        // move neither add nor drop a move.
        std::vector<Move> order = PickAll(hash, kind, all[3], all[5]);
        if (with_hash) all.erase(std::find(all.begin(), all.end(), hash));
        // Sorting both sides turns the check into a multiset comparison: order is ignored, but
        // duplicates and omissions are not.
        std::sort(all.begin(), all.end());
        std::sort(order.begin(), order.end());
        EXPECT_EQ(order, all);
      }
    }
  }
}

TEST_F(Ordering, QuietKillersLeadTheFrontBlockWithoutPromisingMoves) {
  // No captures or checks: the front block is killer 1, then killer 2.
  SetPosition("4k3/8/8/8/8/8/PPP5/R3K3 w - - 0 1");
  const Move k1 = Find("a2a4");
  const Move k2 = Find("e1d2");
  std::vector<int> codes;
  const std::vector<Move> order = PickAll(0, CUT_NODE, k1, k2, &codes);
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[0], k1);
  EXPECT_EQ(order[1], k2);
  EXPECT_EQ(codes[0], PICK_IN_ORDER_MORE);
  // A killer equal to the hash move is ignored, the other one still used.
  const std::vector<Move> hashed = PickAll(k1, CUT_NODE, k1, k2);
  EXPECT_EQ(hashed[0], k2);
}

TEST_F(Ordering, AQuietKiller1FollowsAtMostTwoPromisingMoves) {
  // Five winning pawn captures, then the quiet killer.
  SetPosition("4k3/8/8/n1n1n1n1/1P1P1P1P/8/8/4K3 w - - 0 1");
  const Move killer = Find("e1f2");
  const std::vector<Move> order = PickAll(0, CUT_NODE, killer, 0);
  ASSERT_GE(order.size(), 3u);
  EXPECT_NE(MoveCaptured(order[0]), 0);
  EXPECT_NE(MoveCaptured(order[1]), 0);
  EXPECT_EQ(order[2], killer);
}

TEST_F(Ordering, HistoryKeysScaleTheCountAndKeepAtLeastOne) {
  SetPosition("4k3/8/8/8/8/8/PPP5/R3K3 w - - 0 1");
  const Move low = Find("a2a3");
  const Move high = Find("b2b4");
  HistoryTable& history = *tree().history;
  HistoryTable::Update(history, low, WHITE, 0, 1);  // count 1
  for (int i = 0; i < 1000; ++i) HistoryTable::Update(history, high, WHITE, 640, 1);
  Move* first = tree().move_stack;
  // Only the two moves given counts land before history_end. low's count of 1 still gets key 1,
  // and high's saturated count, 1000 bonuses of 101, maps to the top key 511.
  Move* history_end = OrderByHistory(first, list_end, history, tree());
  ASSERT_EQ(history_end - first, 2);
  const Move a = first[0], b = first[1];
  EXPECT_EQ(PlainMove(a) == low ? OrderKey(a) : OrderKey(b), 1);
  EXPECT_EQ(PlainMove(a) == high ? OrderKey(a) : OrderKey(b), 511);
}

TEST(OrderingWords, KeysCompareAsUnsignedWords) {
  // Keys 300 and 511 set bit 31, because 300 ≥ 256 at a shift of 23, so a signed comparison would
  // put them last. The expected order 511, 300, 255, 0 therefore needs unsigned words.
  Move words[] = {WithOrderKey(MakeMoveWord(1, 2, KNIGHT), 255),
                  WithOrderKey(MakeMoveWord(3, 4, KNIGHT), 300), WithOrderKey(MakeMoveWord(5, 6, KNIGHT), 0),
                  WithOrderKey(MakeMoveWord(7, 8, KNIGHT), 511)};
  SortMovesDescending(std::begin(words), std::end(words));
  EXPECT_EQ(OrderKey(words[0]), 511);
  EXPECT_EQ(OrderKey(words[1]), 300);
  EXPECT_EQ(OrderKey(words[2]), 255);
  EXPECT_EQ(OrderKey(words[3]), 0);
}

TEST_F(Ordering, QuiescenceKeysLieInRangeAndDropTheHashMove) {
  SetPosition("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  list_end = GenerateMoves(tree().move_stack, tree().board, GEN_CAPTURES | GEN_QUEEN_PROMOTIONS);
  const long count = list_end - tree().move_stack;
  const Move hash = PlainMove(tree().move_stack[2]);
  Move* end = list_end;
  // Scoring removes the hash move by moving end back by one, and gives every remaining capture or
  // queen promotion a key from 247 to 511.
  ScoreTacticalMoves(tree().move_stack, end, hash, 0, 0, 0, tree());
  EXPECT_EQ(end - tree().move_stack, count - 1);
  for (Move* p = tree().move_stack; p != end; ++p) {
    EXPECT_NE(PlainMove(*p), hash);
    EXPECT_GE(OrderKey(*p), 247);
    EXPECT_LE(OrderKey(*p), 511);
  }
}

}  // namespace
