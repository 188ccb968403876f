// Bishops: square table, mobility toward the centre and the enemy camp,
// the fianchetto, bishops hemmed in by their own fixed pawns or pieces, the
// trapped a7/h7 bishop, and after the last bishop the pair or its absence.

#include "core/attacks.h"
#include "core/board.h"
#include "eval/evaluator.h"
#include "eval/terms_internal.h"
#include "eval/weights.h"

using namespace eval_terms;

namespace {

constexpr PairSquareTable BISHOP_PST = {
    // positional half
    FromPrintedRows<int16_t>({
        -15, -4, -4, -4, -4, -4, -4, -15,  //
        -2,  -2, -2, 0,  0,  -2, -2, -2,   //
        4,   8,  10, 12, 12, 10, 8,  4,    //
        4,   10, 10, 18, 18, 10, 10, 4,    //
        8,   10, 16, 18, 18, 16, 10, 8,    //
        6,   12, 15, 16, 16, 15, 12, 6,    //
        3,   20, 10, 14, 14, 10, 20, 3,    //
        -8,  -4, -8, -6, -6, -8, -4, -8,
    }),
    // attacking half
    FromPrintedRows<int16_t>({
        -15, 0,  4,  6,  6,  4,  0,  -15,  //
        4,   8,  10, 16, 16, 10, 8,  4,    //
        8,   12, 16, 20, 20, 16, 12, 8,    //
        12,  16, 20, 24, 24, 20, 16, 12,   //
        12,  16, 26, 28, 28, 24, 16, 12,   //
        12,  16, 20, 24, 24, 20, 16, 12,   //
        6,   22, 12, 18, 18, 12, 22, 6,    //
        -12, -2, -4, -2, -2, -4, -2, -12,
    }),
};

constexpr Bitboard BISHOP_FAR_SQUARES[2] = {0xFFFF7E0000000000ull, 0x00000000007EFFFFull};
// Limits both the screening pieces and the view added through them in ScoreFianchetto, so the
// x-ray never reaches past this mask.
constexpr Bitboard LONG_DIAGONAL_XRAY[2] = {0x8142241818240000ull, 0x0000241818244281ull};

// Only a bishop standing on one of this side's squares goes through ScoreFianchetto; any other
// bishop keeps well_placed false.
constexpr Bitboard FIANCHETTO_SQUARES[2] = {0x0000000000004281ull, 0x8142000000000000ull};

// Mobility pair by the mobility count m; a table for every count a set can hold.
constexpr std::array<ScorePair, 65> MakeBishopMobilityTable() {
  // One entry per possible PopCount result (0 to 64), so any reach count indexes the table.
  std::array<ScorePair, 65> table{};
  // Counts 0 to 4 take these fixed pairs; from 5 on the formula takes over.
  constexpr ScorePair low[5] = {MakeScorePair(-24, -38), MakeScorePair(-16, -32), MakeScorePair(-10, -30),
                                MakeScorePair(-8, -20), MakeScorePair(-5, -12)};
  // Worked values: m = 5 gives (-3, -8), m = 8 gives (0, -2), m = 9 gives (1, 0).
  for (int m = 0; m < 65; ++m) table[m] = m < 5 ? low[m] : MakeScorePair(m - 8, 2 * m - 18);
  return table;
}
// Built at compile time.
constexpr std::array<ScorePair, 65> BISHOP_MOBILITY = MakeBishopMobilityTable();

// Lost by a hemmed-in bishop, by min(m, 2).
constexpr ScorePair BAD_BISHOP_BY_MOBILITY[3] = {MakeScorePair(30, 37), MakeScorePair(18, 24),
                                                 MakeScorePair(8, 10)};

// The fianchetto: a bishop on its long diagonal judged by the pawns on it.
// Returns whether the bishop counts as well placed; may extend `attacks` by
// the view through an own piece further along the diagonal.
template <int side>
bool ScoreFianchetto(Evaluator& ev, const Board& board, int s, Bitboard& attacks, ScoreAccumulator& sum) {
  const int enemy = OtherSide(side);
  const PieceSet& own = board.pieces[side];
  const PieceSet& them = board.pieces[enemy];
  // Relative A1 or B2 counts as the queen-side fianchetto; every other square is treated as the
  // king side.
  const int r = Relative(side, s);
  const bool queen_side = r == A1 || r == B2;
  const int own_wing = queen_side ? WING_QUEEN_SIDE : WING_KING_SIDE;
  const int far_wing = queen_side ? WING_KING_SIDE : WING_QUEEN_SIDE;
  const Bitboard diagonal = RelativeSet(side, queen_side ? A1H8_LONG_DIAGONAL : H1A8_LONG_DIAGONAL);
  // The colour is taken from whether the long diagonal meets any dark square; a long diagonal lies
  // on one colour, so this is the colour an enemy bishop would need to contest it.
  const Bitboard diagonal_colour = (diagonal & DARK_SQUARE_SET) ? DARK_SQUARE_SET : LIGHT_SQUARE_SET;
  const int pawn_square = Relative(side, queen_side ? B2 : G2);
  const int front_square = Relative(side, queen_side ? B3 : G3);
  const Bitboard all_pawns = own.pawns | them.pawns;
  // Per-wing attack and defence counters for this side; the fianchetto lowers defence on its own
  // wing and raises attack on the far wing.
  AttackDefence* counters = ev.wings[side].wing;
  bool well_placed = false;

  // A missing own pawn in front (b3/g3) costs the weight and 2 defence, whatever happens below.
  if (!Has(own.pawns, front_square)) {
    sum.Subtract(evaluation_weights.bishop_fianchetto_without_front_pawn);
    counters[own_wing].defence -= 2;
  }
  // The diagonal is judged only when neither side has a pawn on b2/g2; otherwise only the
  // front-pawn check above applies and well_placed stays false.
  if ((all_pawns & SquareBit(pawn_square)) == 0) {
    const Bitboard on_diagonal = all_pawns & diagonal;
    if ((them.bishops & diagonal_colour) == 0) sum.Add(evaluation_weights.bishop_fianchetto_unopposed);
    if (on_diagonal == 0) {
      sum.Add(evaluation_weights.bishop_long_diagonal_pawns[0]);
      counters[own_wing].defence += 5;
      counters[far_wing].attack += 6;
      well_placed = true;
    } else {
      // v rises by one when the first pawn is the bishop's own and by one for each rank it stands
      // further up. Own pawn on rank 4: table index 3, v = 2, well placed. Enemy pawn on rank 3:
      // index 1, v = 0.
      const int first = FirstFromBack(side, on_diagonal);
      const int rank = RelativeRank(side, first);
      const int own_first = Has(own.pawns, first) ? 1 : 0;
      sum.Add(evaluation_weights.bishop_long_diagonal_pawns[PopCount(on_diagonal)]);
      sum.Add(evaluation_weights.bishop_first_diagonal_pawn[own_first + rank - 2]);
      const int v = own_first + rank - 3;
      if (v >= 2) {
        counters[own_wing].defence += 3;
        // Attack gain by v: 4 gives 4, 3 gives 2, and any other v of 2 or more gives 1.
        counters[far_wing].attack += v == 4 ? 4 : (v == 3 ? 2 : 1);
        well_placed = true;
      } else if (v == 1) {
        counters[own_wing].defence += 2;
        counters[far_wing].attack += 1;
      } else if (v == 0) {
        counters[own_wing].defence += 1;
        counters[far_wing].attack += 1;
      } else {
        // Negative v (the first pawn close behind the diagonal's start) weakens the own wing by 5.
        counters[own_wing].defence -= 5;
        counters[far_wing].attack += 1;
      }
    }
  }

  // The view through an own piece standing further along the long diagonal.
  const Bitboard xray = LONG_DIAGONAL_XRAY[side];
  // Own pieces other than pawns that the bishop attacks inside the x-ray mask act as screens; only
  // the most advanced screen's view is added.
  const Bitboard screens = (own.all & ~own.pawns) & attacks & xray;
  // The caller has already merged the plain attacks into ev.side[c].attacks, so this extension
  // changes only the mobility counts.
  if (screens) attacks |= DiagonalAttacks(MostAdvanced(side, screens), board) & xray;
  return well_placed;
}

// Bishops on their first squares behind own pawns or pieces.
template <int side>
void ScoreBlockedBishop(Evaluator& ev, const Board& board, int s, ScoreAccumulator& sum) {
  const PieceSet& own = board.pieces[side];
  AttackDefence& centre = ev.wings[side].wing[WING_CENTRE];
  const int r = Relative(side, s);
  // Both helpers take White-view squares and mirror them for Black through Relative.
  const auto own_man_on = [&](int white_square) {
    return (own.all & SquareBit(Relative(side, white_square))) != 0;
  };
  const auto own_pawn_on = [&](int white_square) { return Has(own.pawns, Relative(side, white_square)); };

  // The pawn check comes first, so at most one penalty applies; a bishop on d2/e2 with no pawn on
  // e3/d3 is left unpenalised.
  if (r == C1 || r == D2 || r == F1 || r == E2) {
    const bool queen_side = r == C1 || r == D2;
    if (own_pawn_on(queen_side ? E3 : D3)) {
      sum.Subtract(evaluation_weights.bishop_hemmed_by_pawn);
      centre.attack -= 5;
    } else if ((r == C1 && own_man_on(D2)) || (r == F1 && own_man_on(E2))) {
      sum.Subtract(evaluation_weights.bishop_hemmed_by_piece);
      centre.attack -= 3;
    }
  } else if (r == E3 && own_pawn_on(D4)) {
    sum.Subtract(evaluation_weights.bishop_blocked_on_e3);
    centre.attack -= 2;
  } else if (r == D3 && own_pawn_on(E4)) {
    sum.Subtract(evaluation_weights.bishop_blocked_on_d3);
    centre.attack -= 1;
  }
}

// One colour's bishops; the colour is a template argument so that every
// colour-relative square and rank folds into the code.
template <int c>
ScorePair ScoreBishops(Evaluator& ev, const Board& board) {
  constexpr int enemy = OtherSide(c);
  const PieceSet& own = board.pieces[c];
  const PieceSet& them = board.pieces[enemy];
  const Bitboard all_pawns = own.pawns | them.pawns;
  const Bitboard* blocker_squares = c == 0 ? evaluation_weights.bishop_blocker_squares_white
                                           : evaluation_weights.bishop_blocker_squares_black;
  const Bitboard centre_blockers = RelativeSet(c, SquareBit(D4) | SquareBit(E4));
  AttackDefence& centre = ev.wings[c].wing[WING_CENTRE];
  ScoreAccumulator sum;
  // Set when any bishop is hemmed; read only after the loop, and only without the bishop pair.
  bool hemmed = false;

  for (Bitboard bishops = own.bishops; bishops;) {
    const int s = PopLowestSquare(bishops);
    const int r = Relative(c, s);
    sum.Add(BISHOP_PST.positional[r], BISHOP_PST.attacking[r]);

    Bitboard attacks = DiagonalAttacks(s, board);
    ev.side[c].attacks |= attacks;

    bool well_placed = false;
    if (SquareBit(s) & FIANCHETTO_SQUARES[c]) well_placed = ScoreFianchetto<c>(ev, board, s, attacks, sum);

    // Mobility, weighted toward the centre and the enemy camp.
    const Bitboard reach = (attacks | SquareBit(s)) & INNER_SQUARES & ~all_pawns;
    const int m = PopCount(reach);
    // The centre count is capped at 4, so j adds at most 4 positional and 16 attacking points.
    const int j = SizeUpTo(reach & CENTRE_SQUARES, 4);
    const int i = PopCount(reach & CENTRE_RING);
    const int f = PopCount(attacks & BISHOP_FAR_SQUARES[c]);
    const ScorePair mobility = BISHOP_MOBILITY[m];
    // Example with m = 7, j = 2, i = 3, f = 5: the table gives (-1, -4), so positional is 2 + 1 +
    // 1 - 1 = 3 and attacking is 8 + 6 + 5 - 4 = 15.
    sum.Add(j + i / 2 + f / 4 + PositionalHalf(mobility), 4 * j + 2 * i + f + AttackingHalf(mobility));

    // Hemmed in by own fixed pawns on its colour.
    if (!well_placed) {
      const int colour = (SquareBit(s) & LIGHT_SQUARE_SET) ? 0 : 1;
      const Bitboard fixed = blocker_squares[colour] & ev.pawns[c].stopped_pawns;
      // Hemmed when a stopped own pawn on the bishop's blocker squares stands on d4/e4, or when
      // there are several of them; the loss is indexed by mobility capped at 2, so m = 0 loses
      // (30, 37).
      if ((fixed & centre_blockers) || HasSeveral(fixed)) {
        sum.Subtract(BAD_BISHOP_BY_MOBILITY[m < 2 ? m : 2]);
        centre.attack -= 8;
        centre.defence -= 6;
        hemmed = true;
      }
    }

    // Runs for every bishop, well placed or not.
    ScoreBlockedBishop<c>(ev, board, s, sum);

    // Trapped on a7/h7 behind the b6/g6 pawn.
    int trap_pawn = -1;
    // Only one of the two tests can hold, since r is a single square; a trap pawn protected by the
    // enemy's pawns takes its own weight.
    if (r == H7 && Has(them.pawns, Relative(c, G6))) trap_pawn = Relative(c, G6);
    if (r == A7 && Has(them.pawns, Relative(c, B6))) trap_pawn = Relative(c, B6);
    if (trap_pawn >= 0)
      sum.Subtract((ev.pawns[enemy].protected_pawns & SquareBit(trap_pawn))
                       ? evaluation_weights.bishop_trapped_protected
                       : evaluation_weights.bishop_trapped);
  }

  // By default every square counts; only without the pair is the set narrowed to one bishop
  // colour.
  Bitboard colour_set = ~Bitboard{0};
  if (ev.side[c].bishop_pair) {
    sum.Add(evaluation_weights.bishop_pair_openness[ev.openness / 4]);
    centre.attack += ev.openness / 4;
    centre.defence += ev.openness / 8;
    // phase_scaled_score is kept from White's view, hence the sign flip for Black.
    ev.phase_scaled_score += c == 0 ? 10 : -10;
  } else {
    colour_set = (own.bishops & LIGHT_SQUARE_SET) ? LIGHT_SQUARE_SET : DARK_SQUARE_SET;
    if (hemmed) {
      static constexpr int ATTACK_LOSS[3] = {4, 3, 2};
      static constexpr int DEFENCE_LOSS[3] = {4, 2, 1};
      // Knights are counted up to 2; fewer knights mean larger centre losses, e.g. none costs 4
      // attack and 4 defence.
      const int k = SizeUpTo(own.knights, 2);
      sum.Subtract(evaluation_weights.bad_bishop_without_pair[k]);
      centre.attack -= ATTACK_LOSS[k];
      centre.defence -= DEFENCE_LOSS[k];
      ev.phase_scaled_score += c == 0 ? -5 : 5;
    }
  }

  // Enemy pawns fixed and protected on the bishops' colour.
  const int u = PopCount(ev.pawns[enemy].protected_pawns & colour_set);
  sum.Add(0, -2 * u);
  centre.attack -= u / 2;
  return sum.Packed();
}

}  // namespace

// Picks the template instance for the side so that all relative squares are fixed at compile time.
ScorePair Evaluator::EvaluateBishops(int side_index, const Board& board) {
  return side_index == WHITE ? ScoreBishops<WHITE>(*this, board) : ScoreBishops<BLACK>(*this, board);
}
