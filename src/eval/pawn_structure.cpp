// Pawn-structure score: the part of the opening and middlegame evaluation
// that depends on the pawns alone (kept in the pawn hash): square tables,
// duos and protected pawns, backward, isolated, doubled and tripled pawns,
// connected passed pawns, chains, wing majorities, centre formations and
// control of the four centre squares, plus each side's pawn wing pressure.

#include "core/bitboard_tables.h"
#include "core/board.h"
#include "eval/evaluator.h"
#include "eval/terms_internal.h"
#include "eval/weights.h"

using namespace eval_terms;

// Pawn square tables, White's view, a1 first; ranks 1 and 8 are never read.
const int8_t PAWN_SQUARE_OPENING_FIRST[64] = {
    0,   0,  0,  0,  0,  0,  0,  0,    // rank 1
    -13, -4, -8, 4,  4,  -4, -4, -13,  // rank 2
    -14, -4, 3,  10, 10, 3,  -4, -14,  // rank 3
    -14, -6, 10, 22, 22, 6,  -6, -14,  // rank 4
    -13, -4, 7,  14, 14, 5,  -6, -13,  // rank 5
    -12, -2, 8,  22, 22, 6,  -6, -12,  // rank 6
    8,   10, 10, -6, -6, 10, 10, 8,    // rank 7
    0,   0,  0,  0,  0,  0,  0,  0,    // rank 8
};

const int8_t PAWN_SQUARE_OPENING_SECOND[64] = {
    0,   0,   0,  0,  0,  0,  0,   0,    // rank 1
    -20, -15, -8, 6,  6,  -6, -15, -20,  // rank 2
    -24, -15, -3, 16, 16, -3, -15, -24,  // rank 3
    -22, -15, 10, 34, 34, 6,  -15, -22,  // rank 4
    -20, -14, 5,  28, 28, 5,  -15, -20,  // rank 5
    -18, -14, 6,  32, 32, 6,  -14, -18,  // rank 6
    8,   10,  12, 0,  0,  10, 10,  8,    // rank 7
    0,   0,   0,  0,  0,  0,  0,   0,    // rank 8
};

const int8_t PAWN_SQUARE_MIDDLEGAME_FIRST[64] = {
    0,   0,  0,  0,  0,  0,  0,  0,    // rank 1
    -15, -6, -6, 8,  8,  -4, -6, -15,  // rank 2
    -14, -7, 3,  12, 12, 3,  -7, -14,  // rank 3
    -14, -6, 6,  18, 18, 6,  -6, -14,  // rank 4
    -13, -4, 5,  21, 21, 5,  -6, -13,  // rank 5
    -12, -2, 6,  21, 21, 6,  -6, -12,  // rank 6
    8,   10, 10, -6, -6, 10, 10, 8,    // rank 7
    0,   0,  0,  0,  0,  0,  0,  0,    // rank 8
};

const int8_t PAWN_SQUARE_MIDDLEGAME_SECOND[64] = {
    0,   0,   0,  0,  0,  0,  0,   0,    // rank 1
    -25, -18, -6, 0,  0,  -6, -15, -25,  // rank 2
    -25, -17, -3, 6,  6,  -3, -17, -25,  // rank 3
    -23, -13, 4,  28, 28, 6,  -13, -23,  // rank 4
    -21, -12, 3,  28, 28, 5,  -13, -21,  // rank 5
    -19, -12, 4,  26, 26, 6,  -12, -19,  // rank 6
    8,   10,  10, 0,  0,  10, 10,  8,    // rank 7
    0,   0,   0,  0,  0,  0,  0,   0,    // rank 8
};

namespace {

// Duo and protected-pawn tables, a1 first. Rank 7 is never read (a pawn there
// is always a leading passed pawn), nor rank 2 of the protected tables.
constexpr int8_t DUO_PAWN_FIRST[64] = {
    0, 0,  0,  0,  0,  0,  0,  0,  // rank 1
    6, 6,  4,  0,  0,  4,  6,  6,  // rank 2
    0, 0,  1,  3,  3,  1,  0,  0,  // rank 3
    2, 2,  6,  9,  9,  8,  2,  2,  // rank 4
    3, 4,  8,  10, 10, 8,  4,  3,  // rank 5
    7, 10, 12, 16, 16, 12, 10, 7,  // rank 6
    0, 0,  0,  0,  0,  0,  0,  0,  // rank 7
    0, 0,  0,  0,  0,  0,  0,  0,  // rank 8
};

// This table gives the attacking half for duo pawns. It is read at the same relative square as the
// positional half in DUO_PAWN_FIRST.
constexpr int8_t DUO_PAWN_SECOND[64] = {
    0,  0,  0,  0,  0,  0,  0,  0,   // rank 1
    2,  2,  1,  0,  0,  1,  2,  2,   // rank 2
    0,  0,  1,  4,  4,  1,  0,  0,   // rank 3
    2,  6,  10, 12, 12, 10, 6,  2,   // rank 4
    3,  8,  10, 14, 14, 10, 8,  3,   // rank 5
    10, 14, 18, 24, 24, 18, 14, 10,  // rank 6
    0,  0,  0,  0,  0,  0,  0,  0,   // rank 7
    0,  0,  0,  0,  0,  0,  0,  0,   // rank 8
};

constexpr int8_t PROTECTED_PAWN_FIRST[64] = {
    0, 0, 0, 0,  0,  0, 0, 0,  // rank 1
    0, 0, 0, 0,  0,  0, 0, 0,  // rank 2
    4, 5, 4, 3,  3,  4, 5, 4,  // rank 3
    4, 4, 4, 5,  5,  4, 4, 4,  // rank 4
    4, 5, 7, 7,  7,  6, 4, 4,  // rank 5
    6, 6, 9, 10, 10, 9, 6, 6,  // rank 6
    0, 0, 0, 0,  0,  0, 0, 0,  // rank 7
    0, 0, 0, 0,  0,  0, 0, 0,  // rank 8
};

// This table gives the attacking half for protected pawns and pairs with PROTECTED_PAWN_FIRST.
// Ranks 2 and 3 add nothing here.
constexpr int8_t PROTECTED_PAWN_SECOND[64] = {
    0, 0, 0, 0,  0,  0, 0, 0,  // rank 1
    0, 0, 0, 0,  0,  0, 0, 0,  // rank 2
    0, 0, 0, 0,  0,  0, 0, 0,  // rank 3
    0, 0, 2, 5,  5,  2, 0, 0,  // rank 4
    0, 0, 6, 7,  7,  6, 0, 0,  // rank 5
    2, 4, 9, 12, 12, 9, 4, 2,  // rank 6
    0, 0, 0, 0,  0,  0, 0, 0,  // rank 7
    0, 0, 0, 0,  0,  0, 0, 0,  // rank 8
};

// The values are eighths of the connected-passer weight, indexed by the rank gap between the two
// pawns. For example, a gap of 0 gives 10/8 of the weight and a gap of 5 gives 2/8.
constexpr int CONNECTED_PASSED_GAP[6] = {10, 9, 7, 5, 3, 2};

// The side's gain in the pawn score the evaluator keeps packed (it goes into
// the pawn hash as it is).
void Gain(Evaluator& ev, int side, ScorePair w) {
  // Black's gains are subtracted, so pawn_score always reads White minus Black.
  ev.pawn_score = side == 0 ? AddPairs(ev.pawn_score, w) : SubtractPairs(ev.pawn_score, w);
}
// A loss for one side is recorded as a gain for the other.
void Lose(Evaluator& ev, int side, ScorePair w) { Gain(ev, OtherSide(side), w); }
void Gain(Evaluator& ev, int side, int positional, int attacking) {
  Gain(ev, side, MakeScorePair(positional, attacking));
}

// This returns a reference into the pawn-only pressure counters, so callers can adjust them in
// place. These counters go into the hash and are later added by AddPawnWingPressure.
int16_t& A(Evaluator& ev, int side, int wing) { return ev.pawn_wing_pressure[side][wing].attack; }
int16_t& D(Evaluator& ev, int side, int wing) { return ev.pawn_wing_pressure[side][wing].defence; }

int PawnWing(int square) { return KING_WING_OF_FILE[FileOf(square)]; }

// The most advanced own pawn of a file that holds one.
int FrontPawnOfFile(const Board& board, int side, int file) {
  // This is called only for files holding two or more of the side's pawns, so the set passed in is
  // never empty.
  return MostAdvanced(side, board.pieces[side].pawns & FileMask(file));
}

// Multiplying before dividing keeps precision. Integer division then truncates toward zero on each
// half.
ScorePair Scaled(ScorePair w, int eighths) {
  return MakeScorePair(PositionalHalf(w) * eighths / 8, AttackingHalf(w) * eighths / 8);
}

}  // namespace

// The per-pawn pass must run first. It fills blocker_distance, which the doubled and tripled terms
// read, and far_blocked_pawns, which the pawn hash packs.
void Evaluator::ScorePawnStructure(const Board& board, const int8_t* positional_table,
                                   const int8_t* attacking_table) {
  // Squares holding no pawn keep distance 0.
  uint8_t blocker_distance[64] = {};

  for (int c = 0; c < 2; ++c) {
    const SidePawnInfo& own = pawns[c];
    for (int i = 0; i < own.pawn_count; ++i) {
      const int s = own.pawn_squares[i];
      // Mirroring Black's square into White's view lets the White-view, a1-first tables serve both
      // sides.
      const int r = Relative(c, s);
      Gain(*this, c, positional_table[r], attacking_table[r]);

      // A distance of 0 means no enemy pawn or own protected pawn stands ahead on the file.
      const int d = DistanceToFileBlocker(c, board, s);
      blocker_distance[s] = static_cast<uint8_t>(d);
      if (d != 0) pawns[c].far_blocked_pawns |= SquareBit(s);
      if (Has(own.backward_with_duo, s)) ScoreBackwardPawn(c, s, d);

      if (Has(own.isolated_pawns, s) && !Has(own.doubled_pawns, s)) {
        ScoreIsolatedPawn(c, board, s, d);
      } else if (!Has(own.leading_passed, s)) {
        if (Has(own.duo_pawns, s)) Gain(*this, c, DUO_PAWN_FIRST[r], DUO_PAWN_SECOND[r]);
        if (Has(own.protected_pawns, s)) Gain(*this, c, PROTECTED_PAWN_FIRST[r], PROTECTED_PAWN_SECOND[r]);
      }
    }
  }

  for (int file = 0; file < 8; ++file) {
    for (int c = 0; c < 2; ++c) {
      const int count = pawns[c].file_pawn_count[file];
      const bool isolated = (pawns[c].isolated_pawns & FileMask(file)) != 0;
      // Tripling and doubling are exclusive by count, so a file scores at most one of them.
      if (count >= 3) ScoreTripledPawns(c, board, file, blocker_distance, isolated);
      if (count == 2) ScoreDoubledPawns(c, board, file, blocker_distance, isolated);
    }
  }

  // Connected leading passed pawns, paired from the a-file without overlap.
  for (int c = 0; c < 2; ++c) {
    // The array holds the board rank of each file's leading passed pawn, or 0 when the file has
    // none.
    const uint16_t* rank = pawns[c].leading_passed_rank;
    // The loop pairs files k-1 and k and skips past a pair once scored, so no pawn is used twice.
    // For example, with passers on b, c and d: k=1 steps to 2, k=2 scores b–c and jumps to 4, and
    // d stays unpaired.
    for (int k = 1; k < 8;) {
      if (rank[k] == 0) {
        k += 2;
      } else if (rank[k - 1] == 0) {
        k += 1;
      } else {
        ScoreConnectedPassedPair(c, k, rank[k - 1], rank[k]);
        k += 2;
      }
    }
  }

  // The four terms below read the attack, protection and duo sets that AnalysePawns has already
  // filled in.
  ScorePawnChains(board);
  ScoreWingMajorities(board);
  ScoreCentreFormations(board);
  ScoreCentreControl(board);
}

// Ranks to the nearest enemy pawn or own protected pawn ahead on the file.
int Evaluator::DistanceToFileBlocker(int side_index, const Board& board, int square) {
  const int c = side_index;
  const Bitboard ahead = FileAhead(c, square);
  const Bitboard blockers = ahead & (board.pieces[OtherSide(c)].pawns | pawns[c].protected_pawns);
  if (blockers == 0) return 0;
  const int nearest = FirstFromBack(c, blockers);
  return RelativeRank(c, nearest) - RelativeRank(c, square);
}

void Evaluator::ScoreBackwardPawn(int side_index, int square, int d) {
  const int c = side_index;
  const int wing = PawnWing(square);
  // A backward pawn never has its blocker right in front (d is 0 or >= 2).
  const int closed_index = d >= 2 ? d - 2 : 0;
  // backward_pawns is the part of backward_with_duo on the side's low ranks. The remaining pawns
  // take the lighter "other" penalties below.
  if (Has(pawns[c].backward_pawns, square)) {
    if (d == 0) {
      Lose(*this, c, evaluation_weights.backward_open);
      A(*this, c, wing) -= 3;
      D(*this, c, wing) -= 8;
    } else {
      // The closed index is capped at 3. For example, d = 2 reads entry 0 and any d of 5 or more
      // reads entry 3.
      Lose(*this, c, evaluation_weights.backward_closed_by_distance[closed_index > 3 ? 3 : closed_index]);
      A(*this, c, wing) -= 1;
      D(*this, c, wing) -= 4;
    }
    return;
  }
  // A pawn in a duo keeps its attack value.
  if (!Has(pawns[c].duo_pawns, square)) A(*this, c, wing) -= 1;
  if (d == 0) {
    Lose(*this, c, evaluation_weights.backward_other_open);
    D(*this, c, wing) -= 3;
  } else {
    Lose(*this, c, evaluation_weights.backward_other_closed);
    D(*this, c, wing) -= 1;
  }
}

void Evaluator::ScoreIsolatedPawn(int side_index, const Board& board, int square, int d) {
  const int c = side_index;
  const int enemy = OtherSide(c);
  const int wing = PawnWing(square);
  if (d > 0) {
    Lose(*this, c, evaluation_weights.isolated_closed);
    D(*this, c, wing) -= 2;
  } else {
    Lose(*this, c, evaluation_weights.isolated_open);
    D(*this, c, wing) -= 4;
  }

  // The isolated d-pawn with nothing in front of it gives open lines.
  if (Relative(c, square) != D4) return;
  const Bitboard enemy_pawns = board.pieces[enemy].pawns;
  const Bitboard in_front =
      RelativeSet(c, SquareBit(C5) | SquareBit(D5) | SquareBit(E5) | SquareBit(D6) | SquareBit(D7));
  // Any enemy pawn on c5, d5, e5, d6 or d7, seen from the side's view, ends the term here.
  if (enemy_pawns & in_front) return;
  Gain(*this, c, evaluation_weights.isolated_d_pawn);
  D(*this, c, WING_CENTRE) -= 10;
  const bool on_c6 = Has(enemy_pawns, Relative(c, C6));
  const bool on_e6 = Has(enemy_pawns, Relative(c, E6));
  // With neither c6 nor e6 held by an enemy pawn, the pawn counts as unrestrained and only attack
  // is added.
  if (!on_c6 && !on_e6) {
    A(*this, c, WING_CENTRE) += 8;
    return;
  }
  Lose(*this, c, evaluation_weights.isolated_d_pawn_restrained);
  D(*this, enemy, WING_CENTRE) += 3;
  // A restraining pawn on c6 alone leaves attack 6. A pawn on e6, or on both squares, leaves 5.
  A(*this, c, WING_CENTRE) += (on_c6 && !on_e6) ? 6 : 5;
}

void Evaluator::ScoreDoubledPawns(int side_index, const Board& board, int file,
                                  const uint8_t* blocker_distances, bool isolated) {
  const int c = side_index;
  const int wing = KING_WING_OF_FILE[file];
  if (!isolated) {
    Lose(*this, c, evaluation_weights.doubled);
    A(*this, c, wing) -= 2;
    D(*this, c, wing) -= 3;
    return;
  }
  // The file's most advanced pawn decides the case, using the distance stored in the first pass.
  const int d = blocker_distances[FrontPawnOfFile(board, c, file)];
  if (d > 0) {
    // Here d is at least 1, and the index is capped at 5, so entries 1..5 are read.
    Lose(*this, c, evaluation_weights.doubled_isolated_by_distance[d > 5 ? 5 : d]);
    A(*this, c, wing) -= 1;
    D(*this, c, wing) -= 7;
  } else {
    Lose(*this, c, evaluation_weights.doubled_isolated_open);
    A(*this, c, wing) -= 2;
    D(*this, c, wing) -= 10;
  }
}

void Evaluator::ScoreTripledPawns(int side_index, const Board& board, int file,
                                  const uint8_t* blocker_distances, bool isolated) {
  const int c = side_index;
  const int wing = KING_WING_OF_FILE[file];
  // The file counts as closed when its front pawn has a blocker ahead.
  const bool closed = blocker_distances[FrontPawnOfFile(board, c, file)] > 0;
  if (isolated)
    Lose(*this, c,
         closed ? evaluation_weights.tripled_isolated_closed : evaluation_weights.tripled_isolated_open);
  else
    Lose(*this, c, closed ? evaluation_weights.tripled_closed : evaluation_weights.tripled_open);
  A(*this, c, wing) -= 2;
  D(*this, c, wing) -= 8;
}

// Leading passed pawns on files file - 1 and file; ranks are board ranks.
void Evaluator::ScoreConnectedPassedPair(int side_index, int file, int rank1, int rank2) {
  const int c = side_index;
  // Board ranks are turned into the side's view. For example, Black's board rank 6 becomes 1.
  const int r1 = c == 0 ? rank1 : 7 - rank1;
  const int r2 = c == 0 ? rank2 : 7 - rank2;
  const int higher = r1 > r2 ? r1 : r2;
  const int gap = r1 > r2 ? r1 - r2 : r2 - r1;
  // The weight follows the more advanced pawn and is scaled by the gap. For example, relative
  // ranks 4 and 2 give 7/8 of connected_passed_by_rank[4].
  Gain(*this, c, Scaled(evaluation_weights.connected_passed_by_rank[higher], CONNECTED_PASSED_GAP[gap]));
  A(*this, c, PIECE_WING_OF_FILE[file]) += 3;
  // The pair adds to its own side's attack and takes from the enemy's defence on the pawns' wing.
  D(*this, OtherSide(c), PIECE_WING_OF_FILE[file]) -= 5;
}

// The pawns at the base of a chain: a supported base is solid, a loose one
// is the chain's weak point.
void Evaluator::ScorePawnChains(const Board& board) {
  for (int c = 0; c < 2; ++c) {
    const Bitboard own = board.pieces[c].pawns;
    const int lower_file_step = c == 0 ? -9 : 7;   // defender on the file to the left
    const int higher_file_step = c == 0 ? -7 : 9;  // defender on the file to the right
    for (Bitboard chain = pawns[c].protected_pawns; chain;) {
      // Protected pawns are taken from the most advanced one down.
      const int p = c == 0 ? HighestSquare(chain) : LowestSquare(chain);
      chain &= ~SquareBit(p);
      int defenders[2];
      int count = 0;
      const int file = FileOf(p);
      if (Has(pawns[c].double_pawn_attacks, p)) {
        defenders[count++] = p + lower_file_step;
        defenders[count++] = p + higher_file_step;
      } else {
        // One defender: White looks right (p - 7) first, Black left (p + 7).
        const int first_step = c == 0 ? higher_file_step : lower_file_step;
        const int second_step = c == 0 ? lower_file_step : higher_file_step;
        // On the edge file the first step would wrap onto the far file, so the other defender is
        // taken instead.
        const bool first_on_board = c == 0 ? file != 7 : file != 0;
        defenders[count++] = first_on_board && Has(own, p + first_step) ? p + first_step : p + second_step;
      }
      for (int i = 0; i < count; ++i) {
        const int q = defenders[i];
        // A defender on the a- or h-file counts as supported, the same as a protected defender or
        // a duo defender.
        const bool on_edge = q == p + lower_file_step ? FileOf(q) == 0 : FileOf(q) == 7;
        const int wing = PawnWing(q);
        if (on_edge || Has(pawns[c].protected_pawns, q) || Has(pawns[c].duo_pawns, q)) {
          Gain(*this, c, evaluation_weights.chain_base_supported);
          D(*this, c, wing) += 1;
        } else {
          Lose(*this, c, evaluation_weights.chain_base_weak);
          D(*this, c, wing) -= 2;
        }
      }
    }
  }
}

// A wing majority and the progress of its non-passed pawns.
void Evaluator::ScoreWingMajorities(const Board& board) {
  for (int i = 0; i < 2; ++i) {
    const int holder = wing_majority[i].side;
    if (holder != MAJORITY_WHITE && holder != MAJORITY_BLACK) continue;
    const int c = holder == MAJORITY_WHITE ? 0 : 1;
    const int enemy = OtherSide(c);
    Gain(*this, c, evaluation_weights.wing_majority_bonus);
    A(*this, c, i) += 2;
    // The wings used here are fixed halves, files a–d or e–h, not the files stored in the record.
    const Bitboard wing_files = i == 0 ? FILES_UP_TO[3] : FILES_FROM[4];
    const Bitboard middle_ranks =
        RelativeRankMask(c, 2) | RelativeRankMask(c, 3) | RelativeRankMask(c, 4) | RelativeRankMask(c, 5);
    // Non-passed pawns on the side's third to sixth ranks are scored by how far they have come.
    for (Bitboard movers = board.pieces[c].pawns & wing_files & middle_ranks & ~pawns[c].passed; movers;) {
      const int s = PopLowestSquare(movers);
      const int r = RelativeRank(c, s);
      Gain(*this, c, evaluation_weights.majority_pawn_by_rank[r]);
      if (Has(pawns_blocked_by_pawn, s) || Has(pawns[c].backward_with_duo, s)) {
        A(*this, c, i) -= 4;
        D(*this, enemy, i) += 3;
        Lose(*this, c, evaluation_weights.majority_pawn_stuck);
      } else {
        // A free pawn adds attack by its advance. For example, a pawn on its fifth rank (r = 4)
        // adds 3.
        A(*this, c, i) += r - 1;
      }
    }
  }
}

// Fixed centre set-ups of the d-, e-, c- and f-pawns.
void Evaluator::ScoreCentreFormations(const Board& board) {
  const Bitboard all_pawns = board.pieces[0].pawns | board.pieces[1].pawns;
  for (int c = 0; c < 2; ++c) {
    const Bitboard own = board.pieces[c].pawns;
    const Bitboard enemy = board.pieces[OtherSide(c)].pawns;
    // These lambdas take White-view squares and mirror them, so each set-up is written once for
    // both sides.
    const auto mine = [&](int white_square) { return Has(own, Relative(c, white_square)); };
    const auto theirs = [&](int white_square) { return Has(enemy, Relative(c, white_square)); };
    const auto any = [&](int white_square) { return Has(all_pawns, Relative(c, white_square)); };
    int16_t& attack = A(*this, c, WING_CENTRE);
    int16_t& defence = D(*this, c, WING_CENTRE);
    int16_t& king_side_attack = A(*this, c, WING_KING_SIDE);

    if (mine(D2) && mine(E2)) {
      Lose(*this, c, evaluation_weights.centre_pawns_unmoved);
      attack -= 6;
      defence -= 4;
    }
    if (mine(D2)) {
      if (any(D3)) {
        Lose(*this, c, evaluation_weights.d_pawn_blocked);
        attack -= 6;
        defence -= 6;
      } else {
        Lose(*this, c, evaluation_weights.d_pawn_unmoved);
        attack -= 4;
        defence -= 2;
      }
    }
    if (mine(E2)) {
      if (any(E3)) {
        Lose(*this, c, evaluation_weights.e_pawn_blocked);
        attack -= 6;
        defence -= 6;
      } else if (mine(D2) || mine(G2)) {
        Lose(*this, c, evaluation_weights.e_pawn_unmoved);
        attack -= 5;
        defence -= 4;
      }
    }
    if (mine(D4)) {
      if (mine(C2)) {
        if (theirs(D5)) {
          Lose(*this, c, evaluation_weights.d4_c2_restrained);
          attack -= 6;
        } else {
          Lose(*this, c, evaluation_weights.d4_c2);
          attack -= 3;
        }
      } else {
        const Bitboard files_b_to_e = 0x1E1E1E1E1E1E1E1Eull;
        const Bitboard centre_pawns = own & files_b_to_e;
        const Bitboard c3_d4 = SquareBit(Relative(c, C3)) | SquareBit(Relative(c, D4));
        const Bitboard c4_d4 = SquareBit(Relative(c, C4)) | SquareBit(Relative(c, D4));
        // When the side's b- to e-file pawns are exactly c3 and d4, or c4 and d4, it takes the
        // penalty instead of either c-pawn bonus.
        if (centre_pawns == c3_d4 || centre_pawns == c4_d4) {
          Lose(*this, c, evaluation_weights.d4_c_pawn_only);
          defence -= 2;
        } else {
          if (mine(C3)) {
            Gain(*this, c, evaluation_weights.d4_c3);
            defence += 3;
          }
          if (mine(C4)) {
            Gain(*this, c, evaluation_weights.d4_c4);
            attack += 3;
          }
        }
      }
    }
    if (mine(E4)) {
      if (mine(F2)) {
        if (theirs(E5)) {
          Lose(*this, c, evaluation_weights.e4_f2_restrained);
          king_side_attack -= 4;
        } else {
          Lose(*this, c, evaluation_weights.e4_f2);
          king_side_attack -= 3;
        }
      }
      if (mine(F3)) {
        Gain(*this, c, evaluation_weights.e4_f3);
        defence += 2;
      }
      if (mine(F4)) {
        Gain(*this, c, evaluation_weights.e4_f4);
        king_side_attack += 6;
      }
    }
  }
}

void Evaluator::ScoreCentreControl(const Board& board) {
  static constexpr int CENTRE[4] = {D4, E4, D5, E5};
  for (const int square : CENTRE) ScoreCentreSquare(board, square);

  const Bitboard d_and_e_files = FileMask(3) | FileMask(4);
  const int white = PopCount(board.pieces[0].pawns & d_and_e_files);
  const int black = PopCount(board.pieces[1].pawns & d_and_e_files);
  // Equal counts on the d- and e-files score nothing.
  if (white > black) {
    Gain(*this, 0, evaluation_weights.centre_file_pawns);
    A(*this, 0, WING_CENTRE) += 1;
  } else if (white < black) {
    Gain(*this, 1, evaluation_weights.centre_file_pawns);
    A(*this, 1, WING_CENTRE) += 1;
  }
}

// A centre square held by one side's pawns, now or later.
void Evaluator::ScoreCentreSquare(const Board& board, int square) {
  // A pawn standing on the square takes priority over any attack on it, and at most one side can
  // have one there.
  if (Has(board.pieces[0].pawns, square)) {
    Gain(*this, 0, evaluation_weights.centre_square_pawn);
    return;
  }
  if (Has(board.pieces[1].pawns, square)) {
    Gain(*this, 1, evaluation_weights.centre_square_pawn);
    return;
  }
  const bool attacked[2] = {Has(pawns[0].pawn_attacks, square), Has(pawns[1].pawn_attacks, square)};
  const bool reachable[2] = {Has(pawns[0].pawn_attack_span, square), Has(pawns[1].pawn_attack_span, square)};
  // When both sides' pawns attack the square, neither side scores.
  if (attacked[0] && attacked[1]) return;
  for (int c = 0; c < 2; ++c) {
    const int enemy = OtherSide(c);
    // At most one side reaches this branch. Its score depends on whether enemy pawns could ever
    // attack the square.
    if (attacked[c]) {
      const bool contested = reachable[enemy];
      Gain(*this, c,
           contested ? evaluation_weights.centre_square_contested : evaluation_weights.centre_square_safe);
      A(*this, c, WING_CENTRE) += contested ? 4 : 6;
      return;
    }
  }
  for (int c = 0; c < 2; ++c) {
    // When neither side attacks the square, it scores only for a side whose pawns alone could
    // reach it later.
    if (reachable[c] && !reachable[OtherSide(c)]) {
      Gain(*this, c, evaluation_weights.centre_square_potential);
      D(*this, c, WING_CENTRE) += 2;
    }
  }
}

// Adds the pawns' share of the wing pressure into the side counters and
// hands back the pawn-structure pair.
ScorePair Evaluator::AddPawnWingPressure() {
  // Each call adds the pawn pressures to the side counters again, so repeated calls accumulate.
  for (int c = 0; c < 2; ++c)
    for (int w = 0; w < 3; ++w) {
      wings[c].wing[w].attack += pawn_wing_pressure[c][w].attack;
      wings[c].wing[w].defence += pawn_wing_pressure[c][w].defence;
    }
  return pawn_score;
}
