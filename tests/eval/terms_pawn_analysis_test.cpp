// Pawn classes, wing majorities and openness.

#include <gtest/gtest.h>

#include "core/hash.h"
#include "eval/terms_internal.h"
#include "terms_test_fixture.h"

using terms_test::MakeBoard;
using terms_test::Prepare;

namespace {

Bitboard Squares(std::initializer_list<const char*> names) {
  Bitboard set = 0;
  for (const char* n : names) set |= SquareBit((n[0] - 'a') + 8 * (n[1] - '1'));
  return set;
}

TEST(TermsPawnAnalysis, Openness) {
  struct Case {
    const char* fen;
    int openness;
  };
  const Case cases[] = {
      // 12 - 2 (no fully open file) - 16 / 8 - 8 / 2.
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4},
      // 12 + 2 + 2 = 16, clamped.
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 15},
      // Rammed e4/e5 pair on a centre file counts twice in k and kc:
      // 12 + 2 + 2 - 2 / 8 - 2 / 2 + 2 - 2 - 4 = 11.
      {"4k3/8/8/4p3/4P3/8/8/4K3 w - - 0 1", 11},
      // A closed French-like chain stays at the bottom.
      {"4k3/pp3ppp/4p3/2ppP3/3P4/2P5/PP3PPP/4K3 w - - 0 1", 1},
  };
  for (const Case& c : cases) {
    Evaluator ev;
    Prepare(ev, MakeBoard(c.fen));
    EXPECT_EQ(ev.openness, c.openness) << c.fen;
  }
}

TEST(TermsPawnAnalysis, AttackMapsDoNotWrapAcrossTheBoard) {
  Evaluator ev;
  Prepare(ev, MakeBoard("4k3/p6p/8/8/8/8/P6P/4K3 w - - 0 1"));
  EXPECT_EQ(ev.pawns[0].pawn_attacks, Squares({"b3", "g3"}));
  EXPECT_EQ(ev.pawns[1].pawn_attacks, Squares({"b6", "g6"}));
  EXPECT_EQ(ev.pawns[0].isolated_pawns, Squares({"a2", "h2"}));
  EXPECT_EQ(ev.side[0].attacks & Squares({"b3", "g3"}), Squares({"b3", "g3"}));
}

// The lazy exit reads the passed pawns off the board before any pawn list
// exists; the set must be the lists' own, edge files, pawns side by side
// and more pawns than a list holds (which no position reaches) included.
TEST(TermsPawnAnalysis, PassedPawnsReadOffTheBoardMatchTheLists) {
  const char* const fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "4k3/p6p/8/1P4P1/8/8/P6P/4K3 w - - 0 1",
      "4k3/1p4p1/8/P6P/p6p/8/1P4P1/4K3 b - - 0 1",
      "4k3/8/3pP3/3Pp3/8/8/8/4K3 w - - 0 1",
      "8/2k5/p1p5/P1Pp4/1P1P2p1/6P1/5K2/8 w - - 0 1",
  };
  for (const char* fen : fens) {
    const Board board = MakeBoard(fen);
    Evaluator ev;
    ev.Clear();
    ev.FindPassedPawns(board);
    for (int c = 0; c < 2; ++c)
      EXPECT_EQ(eval_terms::PassedPawnSet(c, board.pieces[c].pawns, board.pieces[c ^ 1].pawns),
                ev.pawns[c].passed)
          << fen << " colour " << c;
  }
  // 21 pawns on ranks 5 to 7 behind a lone enemy pawn: the list keeps the
  // 18 lowest, a5 to e7.
  const Bitboard crowd = (RankMask(4) & FILES_UP_TO[4]) | RankMask(5) | RankMask(6);
  EXPECT_EQ(eval_terms::PassedPawnSet(WHITE, crowd, Squares({"a2"})), crowd & ~Squares({"f7", "g7", "h7"}));

  const Board board = MakeBoard("4k3/p6p/8/1P4P1/8/8/P6P/4K3 w - - 0 1");
  EXPECT_EQ(eval_terms::PassedPawnSet(WHITE, board.pieces[WHITE].pawns, board.pieces[BLACK].pawns), 0u);
  EXPECT_EQ(eval_terms::PassedPawnSet(BLACK, board.pieces[BLACK].pawns, board.pieces[WHITE].pawns), 0u);
}

TEST(TermsPawnAnalysis, SideWithoutPawnsHasEmptyClasses) {
  Evaluator ev;
  Prepare(ev, MakeBoard("4k3/8/8/8/8/8/PP6/4K3 w - - 0 1"));
  const SidePawnInfo& black = ev.pawns[1];
  EXPECT_EQ(black.pawn_attacks | black.protected_pawns | black.free_path | black.isolated_pawns |
                black.backward_with_duo | black.doubled_pawns | black.pawn_attack_span,
            0u);
  for (int f = 0; f < 8; ++f) EXPECT_EQ(black.file_pawn_count[f], 0);
  EXPECT_EQ(ev.wing_majority[0].side, MAJORITY_WHITE);
}

TEST(TermsPawnAnalysis, BackwardPawns) {
  // e2 can step to e3, but e4 is held by Black's d5 and f5 and no White
  // pawn can ever cover e3: backward through its step square.
  {
    Evaluator ev;
    Prepare(ev, MakeBoard("4k3/8/8/3p1p2/8/8/4P3/4K3 w - - 0 1"));
    EXPECT_EQ(ev.pawns[0].backward_pawns, Squares({"e2"}));
    EXPECT_EQ(ev.pawns[0].backward_with_duo, Squares({"e2"}));
    // The free path stops before the Black-controlled e4.
    EXPECT_EQ(ev.pawns[0].free_path, Squares({"e3"}));
  }
  // The duo c3 d3 with c4 and d4 held twice by Black pawns: only in
  // backward_with_duo.
  {
    Evaluator ev;
    Prepare(ev, MakeBoard("4k3/8/8/1pppp3/8/2PP4/8/4K3 w - - 0 1"));
    EXPECT_EQ(ev.pawns[0].backward_pawns, 0u);
    EXPECT_EQ(ev.pawns[0].backward_with_duo, Squares({"c3", "d3"}));
  }
  // The same duo on the fourth rank is not backward at all.
  {
    Evaluator ev;
    Prepare(ev, MakeBoard("4k3/8/1pppp3/8/2PP4/8/8/4K3 w - - 0 1"));
    EXPECT_EQ(ev.pawns[0].backward_with_duo, 0u);
  }
  // Black mirrored: e7 behind the White d4 and f4 pawns.
  {
    Evaluator ev;
    Prepare(ev, MakeBoard("4k3/4p3/8/8/3P1P2/8/8/4K3 w - - 0 1"));
    EXPECT_EQ(ev.pawns[1].backward_pawns, Squares({"e7"}));
  }
}

TEST(TermsPawnAnalysis, ClassesOfAPawnChain) {
  Evaluator ev;
  Prepare(ev, MakeBoard("4k3/8/8/3p4/2pP4/2P1P3/8/4K3 w - - 0 1"));
  const SidePawnInfo& w = ev.pawns[0];
  EXPECT_EQ(w.protected_pawns, Squares({"d4"}));
  EXPECT_EQ(w.blocked_pawns, Squares({"c3", "d4"}));
  // e3 is not blocked but its front square e4 is attacked by d5.
  EXPECT_EQ(w.stopped_pawns, Squares({"c3", "d4", "e3"}));
  EXPECT_EQ(ev.pawns_blocked_by_pawn, Squares({"c3", "d4", "c4", "d5"}));
  EXPECT_EQ(w.double_pawn_attacks, Squares({"d4"}));
  EXPECT_EQ(w.pawn_controlled & Squares({"d4"}), Squares({"d4"}));
}

TEST(TermsPawnAnalysis, WingMajorities) {
  {
    Evaluator ev;
    Prepare(ev, MakeBoard("4k3/p7/8/8/8/8/PP6/4K3 w - - 0 1"));
    const WingMajority& m = ev.wing_majority[0];
    EXPECT_EQ(m.side, MAJORITY_WHITE);
    EXPECT_EQ(m.majority_files, 2);
    EXPECT_EQ(m.minority_pawns, 1);
    EXPECT_EQ(m.files, FILES_UP_TO[1]);
  }
  {
    // One pawn a side on files a to e: no majority.
    Evaluator ev;
    Prepare(ev, MakeBoard("4k3/1p6/8/8/8/8/P7/4K3 w - - 0 1"));
    EXPECT_EQ(ev.wing_majority[0].side, MAJORITY_NONE);
  }
  {
    // Black's kingside majority h7 g7 f7 against White's h2 g2.
    Evaluator ev;
    Prepare(ev, MakeBoard("4k3/5ppp/8/8/8/8/6PP/4K3 w - - 0 1"));
    const WingMajority& m = ev.wing_majority[1];
    EXPECT_EQ(m.side, MAJORITY_BLACK);
    EXPECT_EQ(m.majority_files, 3);
    EXPECT_EQ(m.minority_pawns, 2);
    EXPECT_EQ(m.files, FILES_FROM[5]);
  }
}

// Centre squares free of pawns that a side's pawns can never attack, now or
// after advancing along their free paths.
TEST(TermsPawnAnalysis, CentreHoles) {
  struct Case {
    const char* fen;
    Bitboard white_holes;
    Bitboard black_holes;
  };
  const Case cases[] = {
      // Every centre square is within reach of both sides' pawns.
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, 0},
      // Edge pawns reach only the b- and g-files; no pawns at all is all holes.
      {"4k3/8/8/8/8/8/P6P/4K3 w - - 0 1", Squares({"d4", "e4", "d5", "e5"}),
       Squares({"d4", "e4", "d5", "e5"})},
      // Occupied squares are no holes; e4 never reaches d4 or e5, nor d5 them.
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", Squares({"d4", "e5"}), Squares({"d4", "e5"})},
      // An e-pawn with a free path reaches d4 and d5 but never its own file...
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", Squares({"e4", "e5"}), Squares({"d4", "e4", "d5", "e5"})},
      // ...and when f4 holds e3 it reaches nothing in the centre.
      {"4k3/8/8/8/5p2/8/4P3/4K3 w - - 0 1", Squares({"d4", "e4", "d5", "e5"}),
       Squares({"d4", "e4", "d5", "e5"})},
  };
  for (const Case& c : cases) {
    Evaluator ev;
    Prepare(ev, MakeBoard(c.fen));
    EXPECT_EQ(ev.pawns[0].centre_holes, c.white_holes) << c.fen;
    EXPECT_EQ(ev.pawns[1].centre_holes, c.black_holes) << c.fen;
  }
}

// The classes found for all pawns at once against the rules for one pawn:
// it walks its file up to the first pawn or enemy-held square, it is doubled
// with another own pawn on its file, isolated with none on a file beside.
TEST(TermsPawnAnalysis, ClassesMatchTheRulesPawnByPawn) {
  const char* fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "4k3/p1p3pp/1p1p4/1P1P1p2/P3pP2/4P1P1/7P/4K3 w - - 0 1",
      "4k3/pp4p1/2p3p1/6p1/P7/P1P5/P4P2/4K3 b - - 0 1",
      "4k3/8/3p4/8/2P1P3/8/8/4K3 w - - 0 1",
      "4k3/7p/8/8/8/8/P7/4K3 w - - 0 1",
  };
  for (const char* fen : fens) {
    Evaluator ev;
    const Board board = MakeBoard(fen);
    Prepare(ev, board);
    const Bitboard all_pawns = board.pieces[0].pawns | board.pieces[1].pawns;
    for (int c = 0; c < 2; ++c) {
      const Bitboard own = board.pieces[c].pawns;
      const Bitboard stops = all_pawns | ev.pawns[1 - c].pawn_controlled;
      const int step = c == 0 ? 8 : -8;
      Bitboard path = 0, doubled = 0, isolated = 0;
      int per_file[8] = {};
      for (int s = 0; s < 64; ++s) {
        if (!(own & SquareBit(s))) continue;
        for (int t = s + step; t >= 0 && t < 64 && !(stops & SquareBit(t)); t += step) path |= SquareBit(t);
        const int file = s % 8;
        ++per_file[file];
        if (own & FileMask(file) & ~SquareBit(s)) doubled |= SquareBit(s);
        const Bitboard beside = (file > 0 ? FileMask(file - 1) : 0) | (file < 7 ? FileMask(file + 1) : 0);
        if (!(own & beside)) isolated |= SquareBit(s);
      }
      EXPECT_EQ(ev.pawns[c].free_path, path) << fen;
      EXPECT_EQ(ev.pawns[c].doubled_pawns, doubled) << fen;
      EXPECT_EQ(ev.pawns[c].isolated_pawns, isolated) << fen;
      for (int file = 0; file < 8; ++file)
        EXPECT_EQ(ev.pawns[c].file_pawn_count[file], per_file[file]) << fen;
    }
  }
}

// Restoring the hashed classes gives what a fresh analysis computes.
TEST(TermsPawnAnalysis, PawnHashRestoreMatchesFreshAnalysis) {
  const char* fens[] = {
      "r1bqkb1r/pp3ppp/2n1pn2/3p4/2PP4/2N2N2/PP3PPP/R1BQKB1R w KQkq - 0 1",
      "4k3/pp3ppp/4p3/2ppP3/3P4/2P5/PP3PPP/4K3 w - - 0 1",
      "4k3/8/8/3p1p2/8/8/4P3/4K3 w - - 0 1",
  };
  for (const char* fen : fens) {
    const Board board = MakeBoard(fen);
    Evaluator fresh;
    Prepare(fresh, board);
    const PAWN_HASH_ENTRY entry = PAWN_HASH_ENTRY::Construct(board.State().pawn_key, 1, fresh);

    Evaluator restored;
    restored.Clear();
    ASSERT_TRUE(
        entry.Restore(board.State().pawn_key, 1, restored, board.pieces[0].pawns, board.pieces[1].pawns));
    restored.MarkBishopPairs(board);
    restored.PrepareTerms(board);
    EXPECT_EQ(restored.openness, fresh.openness) << fen;
    for (int c = 0; c < 2; ++c) {
      EXPECT_EQ(restored.pawns[c].backward_with_duo, fresh.pawns[c].backward_with_duo) << fen;
      EXPECT_EQ(restored.pawns[c].backward_pawns, fresh.pawns[c].backward_pawns) << fen;
      EXPECT_EQ(restored.pawns[c].isolated_pawns, fresh.pawns[c].isolated_pawns) << fen;
      EXPECT_EQ(restored.pawns[c].free_path, fresh.pawns[c].free_path) << fen;
      EXPECT_EQ(restored.pawns[c].centre_holes, fresh.pawns[c].centre_holes) << fen;
      EXPECT_EQ(restored.pawns[c].stopped_pawns, fresh.pawns[c].stopped_pawns) << fen;
      EXPECT_EQ(restored.pawns[c].doubled_pawns, fresh.pawns[c].doubled_pawns) << fen;
      EXPECT_EQ(restored.side[c].attacks, fresh.side[c].attacks) << fen;
    }
  }
}

}  // namespace
