// Knights: placement in the opening and the middlegame (square tables, pawns
// left on the board, protection, outposts, chasing pawns) and the mobility
// term that runs once every side's attack set is known.

#include "core/bitboard_tables.h"
#include "core/board.h"
#include "eval/evaluator.h"
#include "eval/terms_internal.h"
#include "eval/weights.h"
#include "util/byte_pair_list.h"

using namespace eval_terms;

namespace {

using Table = std::array<int16_t, 64>;

// Indexed by the knight's square as its own side sees it, so one table serves both colours; each
// half is read separately and gets the same pawn-count bonus added.
constexpr PairSquareTable KNIGHT_PST_OPENING = {
    // positional half
    FromPrintedRows<int16_t>({
        -260, -40, -40, -40, -40, -40, -40, -260,  //
        -40,  0,   14,  18,  18,  14,  0,   -40,   //
        -19,  7,   18,  24,  24,  18,  7,   -19,   //
        -18,  6,   15,  22,  22,  15,  6,   -18,   //
        -18,  6,   14,  20,  20,  14,  6,   -18,   //
        -20,  4,   11,  10,  10,  12,  7,   -20,   //
        -22,  -8,  8,   9,   8,   8,   -8,  -22,   //
        -50,  -20, -20, -20, -20, -20, -20, -50,
    }),
    // attacking half
    FromPrintedRows<int16_t>({
        -260, -45, -45, -45, -45, -45, -45, -260,  //
        -45,  12,  26,  36,  36,  26,  12,  -45,   //
        -25,  26,  34,  42,  42,  34,  26,  -25,   //
        -25,  20,  32,  38,  38,  32,  20,  -25,   //
        -25,  20,  26,  34,  34,  26,  20,  -25,   //
        -29,  14,  18,  22,  22,  20,  14,  -29,   //
        -33,  -2,  10,  15,  14,  10,  -2,  -33,   //
        -71,  -25, -25, -25, -25, -25, -25, -71,
    }),
};
// Same indexing as the opening table; reached only through the middlegame phase's table pointer.
constexpr PairSquareTable KNIGHT_PST_MIDDLEGAME = {
    // positional half
    FromPrintedRows<int16_t>({
        -250, -40, -40, -40, -40, -40, -40, -250,  //
        -42,  8,   15,  16,  16,  15,  8,   -42,   //
        -20,  11,  20,  28,  28,  20,  11,  -20,   //
        -20,  12,  18,  26,  26,  18,  12,  -20,   //
        -20,  12,  18,  24,  24,  18,  12,  -20,   //
        -20,  9,   15,  18,  18,  15,  10,  -20,   //
        -22,  -8,  8,   10,  10,  8,   -8,  -22,   //
        -45,  -20, -16, -14, -14, -12, -20, -45,
    }),
    // attacking half
    FromPrintedRows<int16_t>({
        -250, -50, -50, -50, -50, -50, -50, -250,  //
        -54,  18,  28,  36,  36,  34,  28,  -54,   //
        -30,  30,  40,  48,  48,  40,  30,  -30,   //
        -30,  27,  38,  44,  44,  38,  27,  -30,   //
        -30,  26,  34,  40,  40,  34,  26,  -30,   //
        -34,  16,  24,  30,  30,  26,  16,  -34,   //
        -38,  8,   10,  16,  16,  10,  8,   -38,   //
        -65,  -30, -26, -24, -24, -24, -30, -65,
    }),
};
// Added, by the same side-relative square, to the attack counter of the wing that holds the
// knight's file.
constexpr Table KNIGHT_ATTACK_WEIGHT = FromPrintedRows<int16_t>({
    -8,  4,  4,  5,  5,  4,  4,  -8,  //
    -4,  7,  10, 12, 12, 10, 7,  -4,  //
    4,   8,  10, 12, 12, 10, 8,  4,   //
    2,   7,  8,  10, 10, 8,  7,  2,   //
    -2,  6,  7,  8,  8,  7,  6,  -2,  //
    -5,  1,  4,  5,  5,  4,  1,  -5,  //
    -7,  -2, 0,  0,  0,  0,  -2, -7,  //
    -13, -7, -7, -7, -7, -7, -7, -13,
});

// Indexed by half the evaluator's openness, so these eight entries cover openness 0 to 15; read
// only in the middlegame, into the attacking half.
constexpr int KNIGHT_OPENNESS_ATTACKING[8] = {15, 12, 6, 3, 2, 0, -2, -5};
constexpr int KNIGHT_OPENNESS_WING[8] = {6, 5, 3, 2, 1, 1, 0, 0};
// Indexed by a knight's count of safe squares, which is 0 to 8 since a knight attacks at most
// eight squares.
constexpr int KNIGHT_MOBILITY_WING[9] = {-6, -3, 0, 1, 2, 2, 2, 2, 2};

// The two placement terms differ only in their tables, weights, a few wing
// counter steps and the middlegame's king-distance rule.
struct KnightPhase {
  // Each pointer below selects one phase's member of evaluation_weights, so one template body
  // scores both phases.
  const PairSquareTable* pst;
  // The phase's own members of evaluation_weights.
  const ScorePair* protects_knight;
  const ScorePair* outpost;
  const ScorePair* strong_outpost_one;
  const ScorePair* strong_outpost_two;
  const ScorePair* deep_outpost_one;
  const ScorePair* deep_outpost_two;
  const ScorePair* chased;
  const ScorePair* chasers_stopped;
  const ScorePair* pawn_defended;
  // The int members are the steps added to the knight's wing attack and defence counters in the
  // matching case.
  int protects_attack;
  int protects_defence;
  int strong_attack;
  int strong_defence;
  int deep_attack;
  int deep_defence;
  int stopped_attack;
  // Turns on the king-distance penalty and the openness terms.
  bool middlegame;
};

// With protects_attack at 0, a knight guarding another knight here only raises the wing's defence.
constexpr KnightPhase OPENING = {
    .pst = &KNIGHT_PST_OPENING,
    .protects_knight = &evaluation_weights.knight_protects_knight_opening,
    .outpost = &evaluation_weights.knight_outpost_opening,
    .strong_outpost_one = &evaluation_weights.knight_strong_outpost_one_opening,
    .strong_outpost_two = &evaluation_weights.knight_strong_outpost_two_opening,
    .deep_outpost_one = &evaluation_weights.knight_deep_outpost_one_opening,
    .deep_outpost_two = &evaluation_weights.knight_deep_outpost_two_opening,
    .chased = &evaluation_weights.knight_chased_opening,
    .chasers_stopped = &evaluation_weights.knight_chasers_stopped_opening,
    .pawn_defended = &evaluation_weights.knight_pawn_defended_opening,
    .protects_attack = 0,
    .protects_defence = 1,
    .strong_attack = 6,
    .strong_defence = 3,
    .deep_attack = 4,
    .deep_defence = 2,
    .stopped_attack = 3,
    .middlegame = false,
};

// Here a knight guarding another knight lowers the wing's attack by 2 and raises its defence by 4.
constexpr KnightPhase MIDDLEGAME = {
    .pst = &KNIGHT_PST_MIDDLEGAME,
    .protects_knight = &evaluation_weights.knight_protects_knight,
    .outpost = &evaluation_weights.knight_outpost,
    .strong_outpost_one = &evaluation_weights.knight_strong_outpost_one,
    .strong_outpost_two = &evaluation_weights.knight_strong_outpost_two,
    .deep_outpost_one = &evaluation_weights.knight_deep_outpost_one,
    .deep_outpost_two = &evaluation_weights.knight_deep_outpost_two,
    .chased = &evaluation_weights.knight_chased,
    .chasers_stopped = &evaluation_weights.knight_chasers_stopped,
    .pawn_defended = &evaluation_weights.knight_pawn_defended,
    .protects_attack = -2,
    .protects_defence = 4,
    .strong_attack = 7,
    .strong_defence = 4,
    .deep_attack = 4,
    .deep_defence = 3,
    .stopped_attack = 2,
    .middlegame = true,
};

// Tags a listed square with its colour, so both colours can share one extra list.
constexpr int KnightListCode(int side) { return side == 0 ? KNIGHT : -KNIGHT; }

// The first two knights of a colour go into the fixed array, and any further ones go into the
// shared pair list under the colour's code.
void ListKnight(KnightAttackList& list, int side, int square) {
  KnightAttackList::ColourKnights& mine = list.by_colour[side];
  if (mine.count < 2)
    mine.first_squares[mine.count] = static_cast<int16_t>(square);
  else
    AppendBytePair(list.extra_knights, KnightListCode(side), square);
  // Counts every knight, listed in either place, so the count is the index range for
  // ListedKnightSquare.
  ++mine.count;
}

// Takes the same index order ListKnight used: 0 and 1 from the array, and from 2 on the (index -
// 2)-th pair carrying this colour's code.
int ListedKnightSquare(const KnightAttackList& list, int side, int index) {
  if (index < 2) return list.by_colour[side].first_squares[index];
  return FindBytePair(list.extra_knights, KnightListCode(side), index - 2);
}

// Placement of one side's knights; the side's own view. The side and the
// phase are template arguments so that every colour-relative square and
// every phase weight folds into the code.
template <int side, const KnightPhase& phase>
ScorePair ScoreKnightPlacement(Evaluator& ev, const Board& board, KnightAttackList& list) {
  constexpr int enemy = OtherSide(side);
  const PieceSet& own = board.pieces[side];
  const PieceSet& them = board.pieces[enemy];
  // Depends on the pawns of both sides and is the same for every knight of this call.
  const int pawn_bonus = KnightPawnCountBonus(ev.pawns[0].pawn_count + ev.pawns[1].pawn_count);
  ScoreAccumulator sum;

  for (Bitboard knights = own.knights; knights;) {
    const int s = PopLowestSquare(knights);
    const int r = Relative(side, s);
    const int wing = PIECE_WING_OF_FILE[FileOf(s)];
    // The per-wing counters that the king-safety and blend terms later read; every step below
    // lands on the wing of this knight's file.
    AttackDefence& counters = ev.wings[side].wing[wing];

    // Recorded so the mobility term, which runs after every side's attacks are known, can find
    // this knight and its attack set.
    ListKnight(list, side, s);
    sum.Add(phase.pst->positional[r] + pawn_bonus, phase.pst->attacking[r] + pawn_bonus);
    counters.attack += KNIGHT_ATTACK_WEIGHT[r];

    if (phase.middlegame) {
      // A knight far from the enemy king, or on another wing, adds little.
      const int d = bitboard_tables.king_distance[s][them.king_square];
      // Only a knight within distance 4 of the enemy king and on that king's wing escapes this; at
      // distance 5 it costs 5 positional and 40 attacking.
      if (!(d <= 4 && wing == static_cast<int>(ev.side[enemy].king_wing))) sum.Add(-d, -8 * d);
      sum.Add(0, KNIGHT_OPENNESS_ATTACKING[ev.openness / 2]);
      counters.attack += KNIGHT_OPENNESS_WING[ev.openness / 2];
    }

    const Bitboard attacks = bitboard_tables.knight_attacks[s];
    // Adds to the side's attack set that the mobility term's safe area is built from.
    ev.side[side].attacks |= attacks;
    // Stored by square, so each knight keeps its own entry.
    list.attacks_by_square[s] = attacks;

    if (attacks & own.knights) {
      sum.Subtract(*phase.protects_knight);
      counters.attack += phase.protects_attack;
      counters.defence += phase.protects_defence;
    }

    // Own pawns standing where an enemy pawn on this square would attack, which are the own pawns
    // guarding the square.
    const Bitboard defenders = own.pawns & bitboard_tables.pawn_attacks[enemy][s];
    if (defenders) {
      sum.Add(*phase.pawn_defended);
      counters.defence += 1;
    }

    // Knights on the side's first three ranks get no outpost, chase or stopped-chaser term.
    if (RelativeRank(side, s) < 3) continue;
    const Bitboard chasers = them.pawns & bitboard_tables.pawn_attack_sources[enemy][s];
    if (chasers == 0) {
      sum.Add(*phase.outpost);
      // On the fourth rank an unchased knight gets only the plain outpost bonus.
      if (RelativeRank(side, s) < 4) continue;
      // A square has at most two pawn guards, so k is 0, 1 or 2.
      const int k = PopCount(defenders);
      const bool no_pawn_ahead = (them.pawns & bitboard_tables.passed_pawn_mask[side][s]) == 0;
      // Strong needs no enemy pawn in the square's passed-pawn mask and at least one guard that is
      // not passed, so k is then 1 or 2; k still counts passed guards, so one passed and one plain
      // guard take the two-guard weight.
      if (no_pawn_ahead && (defenders & ~ev.pawns[side].passed)) {
        sum.Add(k == 1 ? *phase.strong_outpost_one : *phase.strong_outpost_two);
        counters.attack += phase.strong_attack;
        counters.defence += phase.strong_defence;
      } else {
        // With k at 0 no outpost weight is added, but the wing counters below still step.
        if (k == 2) sum.Add(*phase.deep_outpost_two);
        if (k == 1) sum.Add(*phase.deep_outpost_one);
        counters.attack += phase.deep_attack;
        counters.defence += phase.deep_defence;
      }
    } else if ((chasers & ~ev.pawns[enemy].stopped_pawns) == 0) {
      sum.Add(*phase.chasers_stopped);
      counters.attack += phase.stopped_attack;
    } else {
      sum.Add(*phase.chased);
    }
  }
  return sum.Packed();
}

}  // namespace

ScorePair Evaluator::EvaluateKnightsOpening(int side_index, const Board& board, KnightAttackList& list) {
  return side_index == WHITE ? ScoreKnightPlacement<WHITE, OPENING>(*this, board, list)
                             : ScoreKnightPlacement<BLACK, OPENING>(*this, board, list);
}

ScorePair Evaluator::EvaluateKnightsMiddlegame(int side_index, const Board& board, KnightAttackList& list) {
  return side_index == WHITE ? ScoreKnightPlacement<WHITE, MIDDLEGAME>(*this, board, list)
                             : ScoreKnightPlacement<BLACK, MIDDLEGAME>(*this, board, list);
}

// Safe squares: empty, not attacked by an enemy pawn, and either not attacked
// by the enemy's pieces before the queens or covered by an own pawn.
ScorePair Evaluator::EvaluateKnightMobility(const Board& board, const KnightAttackList& list) {
  ScoreAccumulator sum;
  for (int c = 0; c < 2; ++c) {
    const int enemy = OtherSide(c);
    // An own pawn's cover makes a square safe from enemy pieces, but never from enemy pawns, and
    // occupied squares never count.
    const Bitboard safe_area = ~pawns[enemy].pawn_attacks & ~board.occupied &
                               (~side[enemy].attacks_before_queens | pawns[c].pawn_attacks);
    AttackDefence& centre = wings[c].wing[WING_CENTRE];
    // The list must hold this evaluation's knights, filled by the placement terms after a reset.
    for (int i = 0; i < list.by_colour[c].count; ++i) {
      const int s = ListedKnightSquare(list, c, i);
      // Counts at most eight squares, matching both mobility tables.
      const int m = PopCount(list.attacks_by_square[s] & safe_area);
      // Adds for White and takes away for Black, so the packed result is White's less Black's.
      sum.AddFor(c, evaluation_weights.knight_mobility[m]);
      centre.attack += KNIGHT_MOBILITY_WING[m];
      centre.defence += KNIGHT_MOBILITY_WING[m];
    }
  }
  return sum.Packed();
}
