#include <algorithm>
#include <bit>

#include "core/board.h"
#include "eval/evaluator.h"
#include "eval/terms_internal.h"

using namespace eval_terms;

namespace {

constexpr int KING_SAFETY_SCALE[8] = {6, 6, 7, 8, 8, 9, 10, 11};

// The wings and halves of the board the pressure counters look at.
constexpr Bitboard FILES_A_TO_D = FILES_UP_TO[3];
constexpr Bitboard FILES_E_TO_H = FILES_FROM[4];
constexpr Bitboard RANKS_1_TO_3 = RanksUpTo(2);
constexpr Bitboard RANKS_1_TO_4 = RanksUpTo(3);
constexpr Bitboard RANKS_5_TO_8 = RanksFrom(4);
constexpr Bitboard RANKS_6_TO_8 = RanksFrom(5);
constexpr Bitboard RANK_3 = RankMask(2);
constexpr Bitboard RANK_6 = RankMask(5);

// Enemy corners: a6-c8 and f6-h8 for White, a1-c3 and f1-h3 for Black.
constexpr Bitboard CORNER_A8 = 0x0707070000000000ull;
constexpr Bitboard CORNER_H8 = 0xE0E0E00000000000ull;
constexpr Bitboard CORNER_A1 = 0x0000000000070707ull;
constexpr Bitboard CORNER_H1 = 0x0000000000E0E0E0ull;

// Whether `colour` has a piece of `type` on the square named from White's side.
bool Has(const Board& board, int colour, int type, int white_square) {
  return board.squares[Relative(colour, white_square)] == (colour == WHITE ? type : -type);
}

void Add(int16_t& counter, int amount) { counter = static_cast<int16_t>(counter + amount); }

// Men ahead on one wing less men kept back in a region of the other wing,
// with one count: the back men are counted through the empty rest of their
// region (the two sets never overlap).
int AheadLessBack(Bitboard ahead, Bitboard back, Bitboard back_region) {
  return PopCount(ahead | (back_region & ~back)) - std::popcount(back_region);
}

unsigned CastlingRights(const Board& board, int colour) {
  const unsigned rights = board.State().castling_rights;
  return colour == WHITE ? rights & 3u : (rights >> 2) & 3u;  // bit 0 short, bit 1 long
}

}  // namespace

ScorePair Evaluator::EvaluateDevelopment(const Board& board) {
  const EvaluationWeights& w = evaluation_weights;
  ScoreAccumulator score;
  for (int c = 0; c < 2; ++c) {
    WingPressure& own = wings[c];
    if (Has(board, c, KNIGHT, B1) && Has(board, c, BISHOP, C1)) {
      score.AddFor(OtherSide(c), w.undeveloped_queen_side);
      Add(own.wing[WING_QUEEN_SIDE].attack, -4);
      Add(own.wing[WING_QUEEN_SIDE].defence, -8);
    }
    if (Has(board, c, KNIGHT, G1) && Has(board, c, BISHOP, F1)) {
      score.AddFor(OtherSide(c), w.undeveloped_king_side);
      Add(own.wing[WING_KING_SIDE].attack, -4);
      Add(own.wing[WING_KING_SIDE].defence, -6);
    }
    if (Has(board, c, BISHOP, F1) && Has(board, c, PAWN, G3) && !Has(board, c, PAWN, G2) &&
        (Has(board, c, PAWN, F2) || Has(board, c, PAWN, H2))) {
      score.AddFor(OtherSide(c), w.unfinished_fianchetto_king_side);
      Add(own.wing[WING_KING_SIDE].defence, -4);
    }
    if (Has(board, c, BISHOP, C1) && Has(board, c, PAWN, B3) && !Has(board, c, PAWN, B2) &&
        (Has(board, c, PAWN, A2) || Has(board, c, PAWN, C2))) {
      score.AddFor(OtherSide(c), w.unfinished_fianchetto_queen_side);
      Add(own.wing[WING_QUEEN_SIDE].defence, -3);
    }
  }
  const int mover = board.side_to_move;
  score.AddFor(mover, w.tempo);
  Add(wings[mover].wing[WING_CENTRE].attack, 4);
  Add(wings[mover].wing[WING_CENTRE].defence, 6);
  return score.Packed();
}

// Knights in front of the c- and f-pawns block both; with them, an e3 pawn
// facing d5 is passive, and cramped once the centre is locked.
ScorePair Evaluator::EvaluateOpeningDevelopment(const Board& board) {
  const EvaluationWeights& w = evaluation_weights;
  ScoreAccumulator score;
  score.Add(EvaluateDevelopment(board));
  for (int c = 0; c < 2; ++c) {
    const int enemy = 1 - c;
    const Bitboard knight_squares = RelativeSet(c, SquareBit(C3) | SquareBit(F3));
    if (board.pieces[c].knights != knight_squares || !Has(board, c, PAWN, C2) || !Has(board, c, PAWN, F2))
      continue;
    score.AddFor(OtherSide(c), w.knights_before_c_and_f_pawns);
    Add(wings[c].wing[WING_CENTRE].attack, -3);
    Add(wings[c].wing[WING_CENTRE].defence, 3);
    if (Has(board, c, PAWN, E3) && Has(board, enemy, PAWN, D5 ^ 56)) {
      const bool locked = Has(board, c, PAWN, D4) && Has(board, enemy, PAWN, E4 ^ 56);
      score.AddFor(OtherSide(c), locked ? w.e3_pawn_cramped : w.e3_pawn_passive);
    }
  }
  return score.Packed();
}

ScorePair Evaluator::EvaluateControl(const Board& board) {
  const int cw = PopCount(side[WHITE].attacks);
  const int cb = PopCount(side[BLACK].attacks);
  const ScorePair result = MakeScorePair(2 * (cw - cb), 4 * (cw - cb));

  // A clearly larger attack set gives centre pressure.
  if (cw > cb && 20 * cw > 21 * cb)
    Add(wings[WHITE].wing[WING_CENTRE].attack, 7 * cw > 8 * cb ? 20 : 12);
  else if (cw <= cb && 20 * cb > 21 * cw)
    Add(wings[BLACK].wing[WING_CENTRE].attack, 7 * cb > 8 * cw ? 20 : 12);

  // Control of the enemy corners.
  struct Corner {
    int colour;
    int wing;
    Bitboard squares;
  };
  const Corner corners[4] = {{WHITE, WING_QUEEN_SIDE, CORNER_A8},
                             {BLACK, WING_QUEEN_SIDE, CORNER_A1},
                             {WHITE, WING_KING_SIDE, CORNER_H8},
                             {BLACK, WING_KING_SIDE, CORNER_H1}};
  for (const Corner& corner : corners) {
    const int n = SizeUpTo(side[corner.colour].attacks & corner.squares, 3);
    if (n == 0) {
      Add(wings[corner.colour].wing[corner.wing].attack, -4);
      Add(wings[1 - corner.colour].wing[corner.wing].defence, 6);
    } else {
      Add(wings[corner.colour].wing[corner.wing].attack, n == 1 ? 4 : n == 2 ? 6 : 8);
    }
  }

  // Men advanced on a wing press there; men kept back on the other wing
  // (not the king, not a rook lifted to the third rank) do not.
  const PieceSet& white = board.pieces[WHITE];
  const PieceSet& black = board.pieces[BLACK];
  const Bitboard white_back = (white.all & ~SquareBit(white.king_square)) & ~(white.rooks & RANK_3);
  Add(wings[WHITE].wing[WING_QUEEN_SIDE].attack,
      2 * AheadLessBack(white.all & FILES_A_TO_D & RANKS_5_TO_8, white_back, FILES_E_TO_H & RANKS_1_TO_3));
  Add(wings[WHITE].wing[WING_KING_SIDE].attack,
      2 * AheadLessBack(white.all & FILES_E_TO_H & RANKS_5_TO_8, white_back, FILES_A_TO_D & RANKS_1_TO_3));
  const Bitboard black_back = (black.all & ~SquareBit(black.king_square)) & ~(black.rooks & RANK_6);
  Add(wings[BLACK].wing[WING_QUEEN_SIDE].attack,
      2 * AheadLessBack(black.all & FILES_A_TO_D & RANKS_1_TO_4, black_back, FILES_E_TO_H & RANKS_6_TO_8));
  Add(wings[BLACK].wing[WING_KING_SIDE].attack,
      2 * AheadLessBack(black.all & FILES_E_TO_H & RANKS_1_TO_4, black_back, FILES_A_TO_D & RANKS_6_TO_8));
  return result;
}

namespace {

// Rounds half away from zero.
int RoundAway(double x) { return static_cast<int>(x >= 0 ? x + 0.5 : x - 0.5); }

}  // namespace

// The king is judged at the castling square it can still reach (the better
// of two), or where it stands when castling is gone; the result is scaled
// by queens, openness and phase.
ScorePair Evaluator::EvaluateKingSafety(const Board& board) {
  const EvaluationWeights& w = evaluation_weights;
  ScoreAccumulator value[2];
  // Both sides' pending castlings change the wing counters before either
  // shelter reads them.
  for (int c = 0; c < 2; ++c) {
    value[c].Add(w.king_safety_base);
    if (CastlingRights(board, c)) {
      value[c].Subtract(w.king_castling_pending);
      Add(wings[c].wing[WING_CENTRE].attack, -4);
      Add(wings[c].wing[WING_CENTRE].defence, -6);
    }
  }
  for (int c = 0; c < 2; ++c) {
    const int enemy = 1 - c;
    ScoreAccumulator& own = value[c];
    const unsigned rights = CastlingRights(board, c);
    const Bitboard short_path = RelativeSet(c, SquareBit(F1) | SquareBit(G1));
    const Bitboard long_path = RelativeSet(c, SquareBit(B1) | SquareBit(C1) | SquareBit(D1));
    const bool short_usable = (rights & 1u) && !(side[enemy].attacks & short_path);
    const bool long_usable = (rights & 2u) && !(side[enemy].attacks & long_path);

    Bitboard path = 0;
    if (!short_usable && !long_usable) {
      own.Add(KingShelterWithoutCastling(c, board, board.pieces[c].king_square));
      own.Add(BackRank(c, board));
    } else if (short_usable && !long_usable) {
      own.Add(KingShelter(c, board, Relative(c, G1)));
      path = short_path;
    } else if (!short_usable && long_usable) {
      own.Add(KingShelter(c, board, Relative(c, B1)));
      path = long_path;
    } else {
      const ScorePair long_shelter = KingShelter(c, board, Relative(c, B1));
      const KingSafetyInfo long_state = king[c];
      const ScorePair short_shelter = KingShelter(c, board, Relative(c, G1));
      const int long_mean = (PositionalHalf(long_shelter) + AttackingHalf(long_shelter)) / 2;
      const int short_mean = (PositionalHalf(short_shelter) + AttackingHalf(short_shelter)) / 2;
      if (short_mean < long_mean) {
        king[c] = long_state;
        own.Add(long_shelter);
        path = long_path;
      } else {
        own.Add(short_shelter);
        path = short_path;
      }
    }
    if (path) own.Subtract(w.castling_path_pieces[SizeUpTo(path & board.occupied, 3)]);
  }

  int halves[2][2] = {{value[WHITE].Positional(), value[WHITE].Attacking()},
                      {value[BLACK].Positional(), value[BLACK].Attacking()}};
  // Without the enemy queen a king is much less in danger.
  for (int c = 0; c < 2; ++c) {
    if (board.pieces[1 - c].queens) continue;
    for (int h = 0; h < 2; ++h) halves[c][h] = static_cast<int16_t>(halves[c][h] * 3 / 8);
  }
  const int o = KING_SAFETY_SCALE[std::clamp(openness / 2, 0, 7)];
  const double f = 1.2 - phase;
  for (int c = 0; c < 2; ++c) {
    for (int h = 0; h < 2; ++h) {
      const int x = halves[c][h] * o / 8;
      halves[c][h] = static_cast<int16_t>(static_cast<int>(x * f + 0.5));
    }
    // A weak king counts for more in the attacking half the more it is
    // already under pressure.
    if (halves[c][1] < 0)
      halves[c][1] =
          static_cast<int16_t>(RoundAway(halves[c][1] * std::min(1.2, king[c].pressure_curve + 0.2)));
  }
  return MakeScorePair(halves[WHITE][0] - halves[BLACK][0], halves[WHITE][1] - halves[BLACK][1]);
}

// One pawn up is worth less while the other side's pieces press.
ScorePair Evaluator::EvaluatePawnLeadUnderPressure(const Board&) {
  int white = 0, black = 0;
  for (int w = 0; w < 3; ++w) {
    white += wings[WHITE].wing[w].attack;
    black += wings[BLACK].wing[w].attack;
  }
  const int d = pawns[WHITE].pawn_count - pawns[BLACK].pawn_count;
  if (d == 1) {
    if (black < 0) return MakeScorePair(20, 12);
    if (black / 2 > white && white + 20 < black) return MakeScorePair(4, -10);
    if (white + 10 < black) return MakeScorePair(13, -4);
    return MakeScorePair(16, 0);
  }
  if (d == -1) {
    if (white < 0) return MakeScorePair(-20, -12);
    if (white / 2 > black && black + 20 < white) return MakeScorePair(-4, 10);
    if (black + 10 < white) return MakeScorePair(-13, 4);
    return MakeScorePair(-16, 0);
  }
  return 0;
}
