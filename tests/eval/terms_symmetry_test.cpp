// Every per-colour term gives Black, on the colour-flipped position, exactly
// what it gives White. The one stated exception is the rook term, whose
// rooks are scanned from a1 upwards for both colours (see the rook tests);
// the corpus keeps rooks where that order changes nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/attacks.h"
#include "terms_test_fixture.h"

using terms_test::MakeBoard;
using terms_test::MirrorFen;
using terms_test::Prepare;

namespace {

// Opening, middlegame and endgame positions, some holding only knights, only bishops, or a queen
// and rook, so each term runs with and without the others present.
const char* const CORPUS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP3PPP/R2QKB1R w KQ - 0 1",
    "r2q1rk1/1b2bppp/p2p1n2/npp1p3/3PP3/2P2N1P/PPBN1PP1/R1BQR1K1 w - - 0 1",
    "2r2rk1/pp1q1pbp/3p1np1/4n3/3NP3/1BN1B3/PPPQ2PP/2KR3R w - - 0 1",
    "r4rk1/1pp2ppp/p1np1q2/4p1B1/2B1P1b1/2NP1N2/PPP2PPP/R2Q1RK1 w - - 0 1",
    "8/5pk1/6p1/3P4/1p6/1P3KP1/8/8 w - - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "rnbq1rk1/ppp1ppbp/3p1np1/8/2PPP3/2N5/PP2BPPP/R1BQK1NR w KQ - 0 1",
    "r1bq1rk1/pp2bppp/2n1pn2/8/3P4/2NB1N2/PP3PPP/R1BQ1RK1 w - - 0 1",
    "4k3/1n3n2/8/3n4/3N4/8/1N3N2/4K3 w - - 0 1",
    "6k1/5ppp/6B1/8/8/1b6/PPP5/1K6 w - - 0 1",
    "1k6/1pp5/p7/8/3P4/6P1/5PBP/6K1 w - - 0 1",
    "2k5/ppp5/8/8/8/8/4Q3/4K2R w K - 0 1",
};

// Everything the terms leave behind for one position, seen from White.
struct TermResults {
  // Indexed by colour: what each side's own terms returned, in the order RunTerms pushed them, so
  // index i for White matches index i for Black on the flipped board.
  std::vector<ScorePair> own_pairs[2];  // per-colour terms, side's own view
  // Terms that score both colours at once as White minus Black; on the flipped board each must
  // change sign.
  std::vector<ScorePair> white_minus_black;
  WingPressure wings[2];
  AttackDefence pawn_wing_pressure[2][3];
  KingSafetyInfo king[2];
  int phase_scaled_score = 0;
  int openness = 0;
};

// Runs the terms on a freshly prepared evaluator and copies out what they return and the state
// they leave; middlegame selects the middlegame pawn-square tables and the middlegame knight and
// queen terms.
TermResults RunTerms(const Board& board, bool middlegame) {
  TermResults r;
  Evaluator ev;
  Prepare(ev, board);
  r.openness = ev.openness;

  ev.ScorePawnStructure(board, middlegame ? PAWN_SQUARE_MIDDLEGAME_FIRST : PAWN_SQUARE_OPENING_FIRST,
                        middlegame ? PAWN_SQUARE_MIDDLEGAME_SECOND : PAWN_SQUARE_OPENING_SECOND);
  r.white_minus_black.push_back(ev.AddPawnWingPressure());
  r.white_minus_black.push_back(ev.ScorePawnsWithPieces(board));

  // One list is shared by both colours' knight terms and read afterwards by
  // EvaluateKnightMobility, so it is reset once, before the loop.
  KnightAttackList list;
  list.Reset();
  for (int c = 0; c < 2; ++c) {
    const PieceSet& p = board.pieces[c];
    // A term is pushed only when the side has that piece, so vector lengths depend on the
    // position; the flipped board has the same counts with colours swapped.
    if (p.knights)
      r.own_pairs[c].push_back(middlegame ? ev.EvaluateKnightsMiddlegame(c, board, list)
                                          : ev.EvaluateKnightsOpening(c, board, list));
  }
  for (int c = 0; c < 2; ++c)
    if (board.pieces[c].bishops) r.own_pairs[c].push_back(ev.EvaluateBishops(c, board));
  for (int c = 0; c < 2; ++c)
    if (board.pieces[c].rooks) r.own_pairs[c].push_back(ev.EvaluateRooks(c, board));
  // Taken after the knight, bishop and rook terms have run and before any queen term.
  ev.SnapshotAttacksBeforeQueens();
  for (int c = 0; c < 2; ++c)
    if (board.pieces[c].queens)
      r.own_pairs[c].push_back(middlegame ? ev.EvaluateQueensMiddlegame(c, board)
                                          : ev.EvaluateQueensOpening(c, board));
  r.white_minus_black.push_back(ev.EvaluateKnightMobility(board, list));

  for (int c = 0; c < 2; ++c) {
    const int k = board.pieces[c].king_square;
    r.own_pairs[c].push_back(ev.KingShelterWithoutCastling(c, board, k));
    r.own_pairs[c].push_back(ev.BackRank(c, board));
    // Copied after shelter and back rank have run for this side and before the castling-square
    // shelters.
    r.king[c] = ev.king[c];
    // Both castling destinations of the side, as the king-safety term asks.
    r.own_pairs[c].push_back(ev.KingShelter(c, board, c == 0 ? 6 : 62));
    r.own_pairs[c].push_back(ev.KingShelter(c, board, c == 0 ? 1 : 57));
  }

  for (int c = 0; c < 2; ++c) {
    r.wings[c] = ev.wings[c];
    for (int w = 0; w < 3; ++w) r.pawn_wing_pressure[c][w] = ev.pawn_wing_pressure[c][w];
  }
  r.phase_scaled_score = ev.phase_scaled_score;
  return r;
}

void ExpectSameAttackDefence(const AttackDefence& a, const AttackDefence& b, const std::string& what) {
  EXPECT_EQ(a.attack, b.attack) << what;
  EXPECT_EQ(a.defence, b.defence) << what;
}

TEST(TermsSymmetry, ColourFlippedPositionsMirrorEveryTerm) {
  for (const char* fen : CORPUS) {
    for (const bool middlegame : {false, true}) {
      const std::string flipped = MirrorFen(fen);
      const TermResults white = RunTerms(MakeBoard(fen), middlegame);
      const TermResults black = RunTerms(MakeBoard(flipped), middlegame);
      const std::string where = std::string(fen) + (middlegame ? " (middlegame)" : " (opening)");

      EXPECT_EQ(white.openness, black.openness) << where;
      for (int c = 0; c < 2; ++c) {
        // Sizes must agree before the element loop, or the indexing below would read past the
        // shorter vector.
        ASSERT_EQ(white.own_pairs[c].size(), black.own_pairs[1 - c].size()) << where;
        for (size_t i = 0; i < white.own_pairs[c].size(); ++i)
          EXPECT_EQ(white.own_pairs[c][i], black.own_pairs[1 - c][i])
              << where << " colour " << c << " term " << i;
        for (int w = 0; w < 3; ++w) {
          // Colour c on the original board is colour 1 - c on the flipped one.
          ExpectSameAttackDefence(white.wings[c].wing[w], black.wings[1 - c].wing[w], where + " wings");
          ExpectSameAttackDefence(white.pawn_wing_pressure[c][w], black.pawn_wing_pressure[1 - c][w],
                                  where + " pawn pressure");
        }
        EXPECT_EQ(white.king[c].pressure, black.king[1 - c].pressure) << where;
        EXPECT_EQ(white.king[c].cover, black.king[1 - c].cover) << where;
      }
      ASSERT_EQ(white.white_minus_black.size(), black.white_minus_black.size());
      for (size_t i = 0; i < white.white_minus_black.size(); ++i)
        EXPECT_EQ(white.white_minus_black[i], SubtractPairs(0, black.white_minus_black[i]))
            << where << " term " << i;
      EXPECT_EQ(white.phase_scaled_score, -black.phase_scaled_score) << where;
    }
  }
}

}  // namespace
