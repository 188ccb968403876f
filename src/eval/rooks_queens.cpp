// Rooks and queens: file mobility and the kind of file, connected rooks, the
// seventh rank, the enemy king's file, trapped rooks; for the queen its
// square, early sorties, retreat squares, pins against it and king nearness.

#include "core/attacks.h"
#include "core/bitboard_tables.h"
#include "core/board.h"
#include "eval/evaluator.h"
#include "eval/terms_internal.h"
#include "eval/weights.h"

using namespace eval_terms;

namespace {

// Indexed by the square made relative to the side, so one table serves both colours. Each entry
// supplies the positional and the attacking half of the queen's score pair.
constexpr PairSquareTable QUEEN_PST_OPENING = {
    // positional half
    FromPrintedRows<int16_t>({
        -10, -10, -10, -10, -10, -10, -10, -10,  //
        -10, -23, 0,   0,   0,   0,   -23, -10,  //
        -8,  0,   0,   0,   0,   0,   0,   -8,   //
        0,   0,   0,   0,   0,   0,   0,   0,    //
        2,   0,   0,   0,   0,   0,   0,   0,    //
        0,   2,   2,   1,   1,   2,   0,   0,    //
        -1,  0,   6,   6,   8,   4,   0,   -1,   //
        -8,  -7,  -7,  4,   0,   -7,  -7,  -8,
    }),
    // attacking half
    FromPrintedRows<int16_t>({
        -12, -10, -10, -10, -10, -10, -10, -12,  //
        -12, -18, 0,   0,   0,   0,   -18, -12,  //
        -8,  0,   2,   5,   5,   2,   0,   -8,   //
        0,   0,   2,   4,   4,   2,   0,   0,    //
        2,   0,   2,   4,   4,   2,   0,   0,    //
        0,   4,   2,   2,   2,   2,   2,   0,    //
        -3,  0,   6,   6,   8,   4,   2,   -3,   //
        -12, -12, -12, 4,   2,   -12, -12, -12,
    }),
};
// Used in place of QUEEN_PST_OPENING by QUEEN_MIDDLEGAME, with the same relative indexing.
constexpr PairSquareTable QUEEN_PST_MIDDLEGAME = {
    // positional half
    FromPrintedRows<int16_t>({
        -4, -4, 0,  0,  0,  0,  -4, -4,  //
        -4, -4, 1,  1,  1,  1,  -4, -4,  //
        0,  1,  2,  2,  2,  2,  1,  0,   //
        1,  2,  3,  3,  3,  3,  2,  1,   //
        1,  2,  3,  4,  4,  3,  2,  1,   //
        0,  2,  3,  4,  4,  3,  2,  0,   //
        -1, 0,  6,  6,  6,  4,  0,  -1,  //
        -8, -4, -2, -6, -5, -2, -4, -8,
    }),
    // attacking half
    FromPrintedRows<int16_t>({
        -6,  -6,  1,   1,  1,  1,   -6,  -6,  //
        -8,  -6,  1,   1,  1,  1,   -6,  -8,  //
        1,   1,   2,   4,  4,  2,   1,   1,   //
        1,   2,   2,   4,  4,  2,   2,   1,   //
        1,   2,   2,   4,  4,  2,   2,   1,   //
        0,   2,   3,   4,  4,  3,   2,   0,   //
        -3,  0,   6,   6,  6,  4,   0,   -3,  //
        -12, -12, -12, -6, -6, -12, -12, -12,
    }),
};

// Indexed by the Manhattan distance from the queen to the enemy king, at most 14, and added to the
// attack count on that king's wing. For example, distance 3 adds 12 and distance 10 subtracts 3.
constexpr int QUEEN_DISTANCE_ATTACK[16] = {-127, 18, 14, 12, 6, 2, 1, 0, -1, -2, -3, -4, -5, -6, -7, -8};

// Own men pinned against the queen on `s`: for each enemy slider on a line
// through it, the one man between them if it is the only one and ours.
Bitboard PinnedAgainst(int s, const Board& board, const PieceSet& own, const PieceSet& them) {
  const BitboardTables& t = bitboard_tables;
  // Every enemy slider on a matching line through the queen's square, whatever stands between
  // them.
  Bitboard pinners =
      ((them.rooks | them.queens) & t.rook_lines[s]) | ((them.bishops | them.queens) & t.diagonal_lines[s]);
  Bitboard pinned = 0;
  while (pinners) {
    const Bitboard between = t.between[s][PopLowestSquare(pinners)] & board.occupied;
    // Exactly one occupied square between the slider and the queen counts only if it holds an own
    // man; two or more men, or a single enemy man, add nothing.
    if (between != 0 && !HasSeveral(between)) pinned |= between & own.all;
  }
  return pinned;
}

// Enemy king on its own first two ranks, seen from `side`.
template <int side>
bool EnemyKingOnBackRanks(const Board& board) {
  // Relative rank 6 or 7 from side's view is the enemy's own first or second rank.
  return RelativeRank(side, board.pieces[OtherSide(side)].king_square) >= 6;
}

// Squares a rook sees along its file, looking through own rooks and queens
// standing on it; `file_attacks` is the rook's own view.
template <int side>
Bitboard FileViewThroughHeavies(const Board& board, int s, Bitboard file_attacks) {
  const PieceSet& own = board.pieces[side];
  const Bitboard heavies = own.rooks | own.queens;
  Bitboard view = file_attacks;
  Bitboard passed_through = 0;
  // Each own heavy reached adds its own file view, which can reveal a further heavy.
  // passed_through stops a heavy from being expanded twice, and the loop ends when no new heavy is
  // in view.
  for (Bitboard next = view & heavies; next; next = view & heavies & ~passed_through) {
    const int piece = PopLowestSquare(next);
    passed_through |= SquareBit(piece);
    view |= FileAttacks(piece, board);
  }
  // The expanded views can include the rook's own square, so it is removed here.
  return view & ~SquareBit(s);
}

// OWN_PAWN_BEHIND means own pawns stand on the file but none ahead of the rook.
enum FileClass { OPEN_FILE = 0, HALF_OPEN_FILE = 1, OWN_PAWN_AHEAD = 2, OWN_PAWN_BEHIND = 3 };

template <int side>
FileClass ClassifyRookFile(const Board& board, int s, Bitboard& nearest_own_ahead) {
  const Bitboard file = FileMask(FileOf(s));
  const Bitboard own_pawns = board.pieces[side].pawns;
  const Bitboard enemy_pawns = board.pieces[OtherSide(side)].pawns;
  const Bitboard ahead = FileAhead(side, s);
  nearest_own_ahead = 0;
  // With no own pawn on the file, an enemy pawn makes it half-open; with none either, it is open.
  if ((own_pawns & file) == 0) return (enemy_pawns & file) ? HALF_OPEN_FILE : OPEN_FILE;
  const Bitboard own_ahead = own_pawns & ahead;
  if (own_ahead == 0) return OWN_PAWN_BEHIND;
  const int own_first = FirstFromBack(side, own_ahead);
  // Handed back to the caller, which uses it to find the pawn's rank.
  nearest_own_ahead = SquareBit(own_first);
  const Bitboard enemy_ahead = enemy_pawns & ahead;
  if (enemy_ahead == 0) return OWN_PAWN_AHEAD;
  const int enemy_first = FirstFromBack(side, enemy_ahead);
  // When both sides have pawns ahead, the file counts as blocked by its own pawn only if that pawn
  // is nearer. For white the lower square is nearer, for black the higher.
  const bool own_is_nearer = side == 0 ? own_first < enemy_first : own_first > enemy_first;
  return own_is_nearer ? OWN_PAWN_AHEAD : HALF_OPEN_FILE;
}

// Rook behind its own pawn: a low pawn shuts it in unless it can swing
// along its rank, and in the corner beside an uncastled king it is trapped.
template <int side>
void ScoreRookBehindOwnPawn(Evaluator& ev, const Board& board, int s, Bitboard rank_attacks, Bitboard attacks,
                            Bitboard nearest_own_ahead, ScoreAccumulator& sum) {
  const PieceSet& own = board.pieces[side];
  AttackDefence& counters = ev.wings[side].wing[PIECE_WING_OF_FILE[FileOf(s)]];
  // Relative rank 1 or 2 counts as a low pawn.
  const int pawn_rank = RelativeRank(side, LowestSquare(nearest_own_ahead));
  if (pawn_rank == 1 || pawn_rank == 2) {
    sum.Subtract(evaluation_weights.rook_behind_low_pawn);
    counters.attack -= 4;
    const Bitboard sideways = rank_attacks & ~own.all;
    // With no rank square free of own men, the rook has no sideways exit and is shut in.
    if (sideways == 0) {
      sum.Subtract(evaluation_weights.rook_shut_in);
      counters.attack -= 5;
    } else if (FilesOnRank(side, sideways, 0) & ev.pawnless_files[side]) {
      sum.Add(evaluation_weights.rook_can_switch_file);
      counters.attack += 4;
    }
  }

  // The trap test runs only once the side has no castling rights left.
  if (board.State().castling_rights & CASTLING_RIGHTS_OF[side]) return;
  const Bitboard* corners =
      side == 0 ? evaluation_weights.rook_trap_corners_white : evaluation_weights.rook_trap_corners_black;
  const Bitboard rook_and_king = SquareBit(s) | SquareBit(own.king_square);
  for (int i = 0; i < 2; ++i) {
    // The rook and the king must both lie inside the same corner set.
    if ((rook_and_king & corners[i]) != rook_and_king) continue;
    const Bitboard walls = own.pawns | SquareBit(own.king_square);
    // Trapped when every attacked square lies in that corner set or on an own pawn or the king.
    if ((attacks & ~corners[i] & ~walls) == 0) {
      sum.Subtract(evaluation_weights.rook_trapped);
      counters.attack -= 8;
      counters.defence -= 5;
    }
  }
}

template <int side>
void ScoreRookOpenFile(Evaluator& ev, const Board& board, int s, Bitboard file_view, Bitboard later_rooks,
                       ScoreAccumulator& sum) {
  AttackDefence& counters = ev.wings[side].wing[PIECE_WING_OF_FILE[FileOf(s)]];
  const int file = FileOf(s);
  // Own rooks on the file are one or two, so enemy rooks count up to two.
  const int own_rooks = (file_view & later_rooks) ? 2 : 1;
  const int enemy_rooks = SizeUpTo(board.pieces[OtherSide(side)].rooks & FileMask(file), 2);
  const bool uncontested = own_rooks > enemy_rooks;
  // The evaluator's single open file has its own weights. There, a contested rook gains more
  // attack (12 against 8) but less defence.
  if (file == ev.single_open_file) {
    sum.Add(uncontested ? evaluation_weights.rook_single_open_file_uncontested
                        : evaluation_weights.rook_single_open_file_contested);
    counters.attack += uncontested ? 8 : 12;
    counters.defence += uncontested ? 8 : 4;
  } else {
    sum.Add(uncontested ? evaluation_weights.rook_open_file_uncontested
                        : evaluation_weights.rook_open_file_contested);
    counters.attack += uncontested ? 6 : 8;
    counters.defence += uncontested ? 3 : 2;
  }
}

// The seventh rank, the enemy king's file and the enemy queen's file.
template <int side>
void ScoreRookTargets(Evaluator& ev, const Board& board, int s, ScoreAccumulator& sum) {
  const int enemy = OtherSide(side);
  const PieceSet& them = board.pieces[enemy];
  const int file = FileOf(s);
  const int wing = PIECE_WING_OF_FILE[file];
  // The rook must be on the relative seventh rank and the enemy king on its own first two ranks.
  if (RelativeRank(side, s) == 6 && EnemyKingOnBackRanks<side>(board)) {
    sum.Add(evaluation_weights.rook_seventh);
    ev.wings[side].wing[WING_CENTRE].attack += 14;
  }
  // File distance to the enemy king; only the same or an adjacent file scores.
  const int d = file - FileOf(them.king_square);
  AttackDefence& king_wing = ev.wings[side].wing[ev.side[enemy].king_wing];
  if (d == 0) {
    sum.Add(evaluation_weights.rook_on_king_file);
    king_wing.attack += 13;
  } else if (d == 1 || d == -1) {
    sum.Add(evaluation_weights.rook_next_to_king_file);
    king_wing.attack += 11;
  }
  // An enemy queen on the file raises this side's attack and lowers the enemy's defence on the
  // rook's wing.
  if (them.queens & FileMask(file)) {
    sum.Add(evaluation_weights.rook_on_queen_file);
    ev.wings[side].wing[wing].attack += 4;
    ev.wings[enemy].wing[wing].defence -= 9;
  }
}

// One colour's rooks; the colour is a template argument so that every
// colour-relative rank and square folds into the code.
template <int c>
ScorePair ScoreRooks(Evaluator& ev, const Board& board) {
  const PieceSet& own = board.pieces[c];
  const int n = ev.pawns[0].pawn_count + ev.pawns[1].pawn_count;
  // The bonus grows as pawns come off: n=16 or more gives -36, n=10 gives 0, n=4 gives 36 and n=0
  // gives 60. It is added as (base+15, base-15).
  const int base = n > 17 ? -36 : (5 - n / 2) * 12;
  ScoreAccumulator sum;

  // Both colours scan upwards from a1, so "later" means a higher square.
  for (Bitboard rooks = own.rooks; rooks;) {
    const int s = PopLowestSquare(rooks);
    const int file = FileOf(s);
    const int wing = PIECE_WING_OF_FILE[file];
    AttackDefence& counters = ev.wings[c].wing[wing];
    // After the pop, rooks holds only own rooks on higher squares, so each pair of rooks is judged
    // once, from its lower rook.
    const Bitboard later_rooks = rooks;

    // Signed by colour: +24 for white, -24 for black.
    ev.phase_scaled_score += c == 0 ? 24 : -24;

    const Bitboard file_attacks = FileAttacks(s, board);
    const Bitboard rank_attacks = RankAttacks(s, board);
    // The view lies on the rook's file, so it is counted as a set of ranks.
    const Bitboard file_view = FileViewThroughHeavies<c>(board, s, file_attacks);
    // RanksOnFile folds the view to one bit per rank, and SET_SIZE_OF_BYTE counts the squares
    // seen.
    sum.Add(evaluation_weights.rook_file_mobility[SET_SIZE_OF_BYTE[RanksOnFile(file_view, file)]]);
    sum.Add(base + 15, base - 15);

    const Bitboard attacks = file_attacks | rank_attacks;
    // ORed into the side's attack set on the evaluator, next to the other pieces' attacks.
    ev.side[c].attacks |= attacks;

    Bitboard nearest_own_ahead = 0;
    const FileClass file_class = ClassifyRookFile<c>(board, s, nearest_own_ahead);

    if (attacks & later_rooks) {
      // The connected-seventh bonus needs the later rook attacked on the relative seventh rank,
      // this rook on it too, and the enemy king on its back ranks.
      const bool seventh = (attacks & later_rooks & RelativeRankMask(c, 6)) && RelativeRank(c, s) == 6 &&
                           EnemyKingOnBackRanks<c>(board);
      if (seventh) {
        sum.Add(evaluation_weights.rook_connected_seventh);
        ev.wings[c].wing[WING_CENTRE].attack += 10;
      } else {
        sum.Add(evaluation_weights.rook_connected);
        ev.wings[c].wing[WING_CENTRE].defence += 2;
      }
    } else if (file_view & later_rooks) {
      sum.Subtract(evaluation_weights.rook_behind_queen);
      counters.attack -= 2;
      counters.defence -= 4;
    }

    // Two rooks side by side on the back ranks with no pawn in front.
    if (RelativeRank(c, s) <= 1 && file != 7) {
      const Bitboard next_file = FileMask(file + 1);
      const Bitboard back_ranks = RelativeRankMask(c, 0) | RelativeRankMask(c, 1);
      const Bitboard front_ranks = RelativeRankMask(c, 1) | RelativeRankMask(c, 2);
      if ((own.rooks & next_file & back_ranks) &&
          (own.pawns & (FileMask(file) | next_file) & front_ranks) == 0) {
        sum.Add(evaluation_weights.rooks_side_by_side);
        counters.attack += 1;
        counters.defence += 1;
      }
    }

    switch (file_class) {
      case OPEN_FILE:
        ScoreRookOpenFile<c>(ev, board, s, file_view, later_rooks, sum);
        break;
      case HALF_OPEN_FILE:
        sum.Add(evaluation_weights.rook_half_open_file);
        counters.attack += 6;
        break;
      case OWN_PAWN_AHEAD:
        ScoreRookBehindOwnPawn<c>(ev, board, s, rank_attacks, attacks, nearest_own_ahead, sum);
        // continue skips ScoreRookTargets, so a rook behind its own pawn earns no seventh-rank or
        // king-file terms.
        continue;
      case OWN_PAWN_BEHIND:
        // No weight here, only the wing counters.
        counters.attack += 6;
        counters.defence -= 6;
        break;
    }
    ScoreRookTargets<c>(ev, board, s, sum);
  }
  return sum.Packed();
}

}  // namespace

ScorePair Evaluator::EvaluateRooks(int side_index, const Board& board) {
  // Maps the runtime colour onto a template instance.
  return side_index == WHITE ? ScoreRooks<WHITE>(*this, board) : ScoreRooks<BLACK>(*this, board);
}

namespace {

struct QueenPhase {
  // Points to one of the queen square tables.
  const PairSquareTable* pst;
  // The phase's own members of evaluation_weights.
  const ScorePair* trapped;
  const ScorePair* one_square;
  const ScorePair* retreat_rank2;
  const ScorePair* no_retreat;
  const ScorePair* seventh;
  // The counter amounts added or subtracted for this phase.
  int wing_attack;
  int retreat_rank2_defence;
  int seventh_attack;
  // Gates the terms that apply only in the middlegame: king nearness, distance and
  // far-from-own-king.
  bool middlegame;
};

constexpr QueenPhase QUEEN_OPENING = {
    .pst = &QUEEN_PST_OPENING,
    .trapped = &evaluation_weights.queen_trapped_opening,
    .one_square = &evaluation_weights.queen_one_square_opening,
    .retreat_rank2 = &evaluation_weights.queen_retreat_rank2_opening,
    .no_retreat = &evaluation_weights.queen_no_retreat_opening,
    .seventh = &evaluation_weights.queen_seventh_opening,
    .wing_attack = 10,
    .retreat_rank2_defence = 2,
    .seventh_attack = 6,
    .middlegame = false,
};

constexpr QueenPhase QUEEN_MIDDLEGAME = {
    .pst = &QUEEN_PST_MIDDLEGAME,
    .trapped = &evaluation_weights.queen_trapped,
    .one_square = &evaluation_weights.queen_one_square,
    .retreat_rank2 = &evaluation_weights.queen_retreat_rank2,
    .no_retreat = &evaluation_weights.queen_no_retreat,
    .seventh = &evaluation_weights.queen_seventh,
    .wing_attack = 12,
    .retreat_rank2_defence = 1,
    .seventh_attack = 8,
    .middlegame = true,
};

// The phase is a template argument so that its weights fold into the code.
template <int side, const QueenPhase& phase>
ScorePair ScoreQueens(Evaluator& ev, const Board& board) {
  const int enemy = OtherSide(side);
  const PieceSet& own = board.pieces[side];
  const PieceSet& them = board.pieces[enemy];
  const unsigned castling = board.State().castling_rights;
  const int enemy_king_wing = static_cast<int>(ev.side[enemy].king_wing);
  const Bitboard enemy_king_zone = bitboard_tables.king_attacks[them.king_square];
  const Bitboard own_king_zone = bitboard_tables.king_attacks[own.king_square];
  ScoreAccumulator sum;

  for (Bitboard queens = own.queens; queens;) {
    const int s = PopLowestSquare(queens);
    // r is the relative square used to index the queen table.
    const int r = Relative(side, s);
    const int queen_wing = KING_WING_OF_FILE[FileOf(s)];
    AttackDefence* counters = ev.wings[side].wing;

    sum.Add(phase.pst->positional[r], phase.pst->attacking[r]);
    counters[WING_CENTRE].attack += 6;
    counters[queen_wing].attack += phase.wing_attack;

    const Bitboard attacks = LineAttacks(s, board);
    ev.side[side].attacks |= attacks;

    // Own men pinned against the queen.
    const Bitboard pinned = PinnedAgainst(s, board, own, them);
    if (pinned) {
      // Each pinned man costs 30 in both halves, so two pinned men cost (-60, -60).
      const int cost = 30 * PopCount(pinned);
      sum.Add(-cost, -cost);
    }

    // Scores in the middlegame when any attacked square is one of the squares next to the enemy
    // king.
    if (phase.middlegame && (attacks & enemy_king_zone)) {
      sum.Add(evaluation_weights.queen_near_enemy_king);
      counters[enemy_king_wing].attack += 4;
      ev.wings[enemy].wing[enemy_king_wing].defence -= 4;
    }

    // Retreat squares of a queen that has left its first two ranks.
    const Bitboard safe = attacks & ~ev.side[enemy].attacks_before_queens;
    if (RelativeRank(side, s) >= 2) {
      if (!phase.middlegame) sum.Subtract(evaluation_weights.queen_early_opening);
      const Bitboard empty_safe = safe & ~board.occupied;
      // Grading: no empty safe square means trapped, exactly one means one_square, and several
      // with none on the first rank means rank2 or no_retreat, depending on the second rank.
      if (empty_safe == 0) {
        sum.Subtract(*phase.trapped);
        counters[WING_CENTRE].attack -= 16;
        counters[queen_wing].defence -= 10;
      } else if (!HasSeveral(empty_safe)) {
        sum.Subtract(*phase.one_square);
        counters[WING_CENTRE].attack -= 12;
        counters[queen_wing].defence -= 8;
      } else if ((empty_safe & RelativeRankMask(side, 0)) == 0) {
        // A safe way back to the first rank costs nothing.
        if (empty_safe & RelativeRankMask(side, 1)) {
          sum.Subtract(*phase.retreat_rank2);
          counters[queen_wing].defence -= phase.retreat_rank2_defence;
        } else {
          sum.Subtract(*phase.no_retreat);
          counters[queen_wing].defence -= 4;
        }
      }
    }

    // Only once the enemy has no castling rights. Example: d=4 gives (-4, -12), and the counter
    // takes QUEEN_DISTANCE_ATTACK[4] = 6.
    if (phase.middlegame && (castling & CASTLING_RIGHTS_OF[enemy]) == 0) {
      const int d = bitboard_tables.manhattan_distance[s][them.king_square];
      sum.Add(-d, -3 * d);
      counters[enemy_king_wing].attack += QUEEN_DISTANCE_ATTACK[d];
    }

    if (phase.middlegame && (castling & CASTLING_RIGHTS_OF[side]) == 0) {
      const bool far = bitboard_tables.manhattan_distance[s][own.king_square] >= 9;
      // Penalised only when the own king is 9 or more away, the queen attacks none of the king's
      // neighbours, and none of its safe squares lies on a line from the king.
      if (far && (attacks & own_king_zone) == 0 && (safe & LineAttacks(own.king_square, board)) == 0) {
        sum.Subtract(evaluation_weights.queen_far_from_king);
        counters[ev.side[side].king_wing].defence -= 16;
      }
    }

    // Uses the same seventh-rank and enemy-king condition as the rooks.
    if (RelativeRank(side, s) == 6 && EnemyKingOnBackRanks<side>(board)) {
      sum.Add(*phase.seventh);
      counters[enemy_king_wing].attack += phase.seventh_attack;
    }
  }
  return sum.Packed();
}

}  // namespace

ScorePair Evaluator::EvaluateQueensOpening(int side_index, const Board& board) {
  // The opening table and weights are fixed at compile time through QUEEN_OPENING.
  return side_index == WHITE ? ScoreQueens<WHITE, QUEEN_OPENING>(*this, board)
                             : ScoreQueens<BLACK, QUEEN_OPENING>(*this, board);
}

ScorePair Evaluator::EvaluateQueensMiddlegame(int side_index, const Board& board) {
  // As for the opening, but with the QUEEN_MIDDLEGAME tables and its middlegame-only terms.
  return side_index == WHITE ? ScoreQueens<WHITE, QUEEN_MIDDLEGAME>(*this, board)
                             : ScoreQueens<BLACK, QUEEN_MIDDLEGAME>(*this, board);
}
