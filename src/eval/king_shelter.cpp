// King shelter and pawn storm: how well a king square is covered by its own
// pawns and minor pieces, how far enemy pawns have come against it, and how
// much of each side's wing pressure bears on it. Leaves the king-attack
// measures in king[side] for the blend and the king-safety term.

#include <bit>

#include "core/attacks.h"
#include "core/bitboard_tables.h"
#include "core/board.h"
#include "eval/evaluator.h"
#include "eval/terms_internal.h"
#include "eval/weights.h"

using namespace eval_terms;

namespace {

constexpr int HALF_OPEN_PRESSURE[4] = {-6, 4, 9, 13};
constexpr int STORM_PRESSURE[4] = {4, 7, 8, 0};
constexpr int LEVER_PRESSURE[3] = {12, 10, 8};

constexpr Bitboard G1A7_DIAGONAL = 0x0001020408102040ull;
constexpr Bitboard B1H7_DIAGONAL = 0x0080402010080402ull;

// Back-rank squares a corner king needs covered, by its square on the first
// rank (a1, b1, g1, h1; the others are never read).
constexpr Bitboard BACK_RANK_SQUARES[8] = {
    0xFCull,  // a1: c1-h1
    0xF8ull,  // b1: d1-h1
    0,       0, 0, 0,
    0x1Full,  // g1: a1-e1
    0x3Full,  // h1: a1-f1
};

// Colour-relative view of the board for one king's side; the colour is a
// template argument so that every colour-relative square and rank folds
// into the code.
template <int kSide>
struct SideView {
  static constexpr int side = kSide;
  const PieceSet& own;
  const PieceSet& them;
  const Board& board;

  Bitboard Bit(int white_square) const { return SquareBit(Relative(side, white_square)); }
  bool OwnPawn(int square) const { return (own.pawns & SquareBit(square)) != 0; }
  bool OwnPawnAt(int white_square) const { return (own.pawns & Bit(white_square)) != 0; }
};

// The files around a king's file l: l - 1 to l + 1 on the board.
constexpr unsigned ShelterFiles(int l) { return ((7u << l) >> 1) & ALL_FILES; }
// Files f of the shelter whose near pawn pairs with one on f - 1: l and l + 1.
constexpr unsigned PairFiles(int l) { return ((3u << l) & ALL_FILES) & ~1u; }
constexpr unsigned INNER_FILES = 0x7E;
constexpr unsigned KNIGHT_FILES = 0x42;  // b and g

constexpr int FileCount(unsigned files) { return SET_SIZE_OF_BYTE[files]; }

// Shelter by the pawns and minor pieces on the three files around the king,
// then the gaps they leave. Each rank of the shelter is read as a set of
// files, so every file's rule is a set operation.
template <int kSide>
void ScoreShelterFiles(Evaluator& ev, const SideView<kSide>& v, int k, int o, ScoreAccumulator& sum) {
  constexpr int side = kSide;
  KingSafetyInfo& info = ev.king[side];
  const int l = FileOf(o);
  const unsigned shelter = ShelterFiles(l);
  const unsigned inner = shelter & INNER_FILES;
  const unsigned near_pawns = FilesOnRank(side, v.own.pawns, 1);
  const unsigned far_pawns = FilesOnRank(side, v.own.pawns, 2);

  const int files_without_enemy_pawn = FileCount(ev.pawnless_files[OtherSide(side)] & shelter);
  const int near_gaps = FileCount(shelter & ~near_pawns);
  const int far_gaps = FileCount(shelter & ~far_pawns);
  const bool pair = (near_pawns & (near_pawns << 1) & PairFiles(l)) != 0;

  info.pressure += 4 * (FileCount(FilesOnRank(side, v.them.all, 1) & shelter) +
                        FileCount(FilesOnRank(side, v.them.all, 2) & shelter));
  sum.AddTimes(evaluation_weights.shelter_pawn_near, FileCount(shelter & near_pawns));
  sum.AddTimes(evaluation_weights.shelter_pawn_far, FileCount(shelter & far_pawns));

  // Minor pieces on the inner files.
  const int near_knights = FileCount(FilesOnRank(side, v.own.knights, 1) & inner);
  const int near_bishops = FileCount(FilesOnRank(side, v.own.bishops, 1) & inner);
  const int far_knights = FileCount(FilesOnRank(side, v.own.knights, 2) & inner);
  const int far_bishops = FileCount(FilesOnRank(side, v.own.bishops, 2) & inner);
  sum.AddTimes(evaluation_weights.shelter_knight_near, near_knights);
  sum.AddTimes(evaluation_weights.shelter_bishop_near, near_bishops);
  sum.AddTimes(evaluation_weights.shelter_knight_far, far_knights);
  sum.AddTimes(evaluation_weights.shelter_bishop_far, far_bishops);
  info.cover += 2 * (near_knights + near_bishops + far_knights + far_bishops);

  // Files with neither a near nor a far pawn: a pawn on the fourth rank
  // still shelters a little.
  const unsigned gaps = shelter & ~near_pawns & ~far_pawns;
  const unsigned fourth_rank_gaps = gaps & FilesOnRank(side, v.own.pawns, 3);
  const int fourth_rank = FileCount(fourth_rank_gaps);
  const int open = FileCount(gaps & ~fourth_rank_gaps);
  sum.SubtractTimes(evaluation_weights.shelter_file_fourth_rank, fourth_rank);
  sum.SubtractTimes(evaluation_weights.shelter_file_open, open);
  info.cover -= 6 * fourth_rank + 10 * open;

  // A gap on the knight's file (three files hold at most one of b and g).
  const unsigned knight_file_gap = gaps & KNIGHT_FILES;
  const bool knight_file = knight_file_gap != 0;
  if (knight_file) {
    const int s2 = SquareAt(side, std::countr_zero(knight_file_gap), 1);
    const Bitboard weak = ev.pawns[side].isolated_pawns & ev.pawns[side].doubled_pawns;
    if (weak & (SquareBit(s2 - 1) | SquareBit(s2 + 1))) {
      sum.Subtract(evaluation_weights.shelter_weak_neighbour);
      info.cover -= 10;
    }
  }

  sum.Subtract(evaluation_weights.shelter_half_open_files[files_without_enemy_pawn]);
  info.pressure += HALF_OPEN_PRESSURE[files_without_enemy_pawn];

  // On the second rank with no near pawn at all, the king's own square
  // counts as a near gap, so the far pawns decide.
  const int m = (k != o && near_gaps == 3) ? far_gaps : near_gaps;
  const int ro = Relative(v.side, o);
  const auto open_diagonal = [&](int a, int b, int c, Bitboard white_diagonal) {
    return !v.OwnPawnAt(a) && !v.OwnPawnAt(b) && !v.OwnPawnAt(c) &&
           (v.own.bishops & RelativeSet(v.side, white_diagonal)) == 0;
  };

  if (m == 0) {
    sum.Add(evaluation_weights.shelter_intact);
    info.cover += 14;
  } else if (m == 1) {
    if (knight_file) {
      sum.Add(evaluation_weights.shelter_knight_file_gap);
      info.cover -= 10;
    } else if ((ro == A1 && open_diagonal(B2, C3, D4, A1H8_LONG_DIAGONAL)) ||
               (ro == H1 && open_diagonal(G2, F3, E4, H1A8_LONG_DIAGONAL))) {
      sum.Add(evaluation_weights.shelter_corner_long_diagonal);
      info.cover -= 6;
    } else if ((ro == G1 && open_diagonal(F2, E3, D4, G1A7_DIAGONAL)) ||
               (ro == B1 && open_diagonal(C2, D3, E4, B1H7_DIAGONAL))) {
      sum.Add(evaluation_weights.shelter_fianchetto_diagonal);
      info.cover -= 4;
    } else if (pair) {
      sum.Add(evaluation_weights.shelter_intact);
      info.cover += 14;
    } else {
      sum.Add(evaluation_weights.shelter_one_gap);
      info.cover += 8;
    }
  } else if (m == 2) {
    if ((l >= 6 && v.OwnPawnAt(G2)) || (l <= 1 && v.OwnPawnAt(B2))) {
      sum.Add(evaluation_weights.shelter_two_gaps_knight_pawn);
      info.cover -= 7;
    } else {
      sum.Add(evaluation_weights.shelter_two_gaps);
      info.cover -= 9;
    }
  } else if (m == 3) {
    sum.Add(evaluation_weights.shelter_three_gaps);
    info.cover -= 16;
  }
}

// Enemy pawns advancing on the files around a wing king.
template <int kSide>
void ScorePawnStorm(Evaluator& ev, const SideView<kSide>& v, int l, ScoreAccumulator& sum) {
  KingSafetyInfo& info = ev.king[v.side];
  const int forward = Ahead(v.side);
  const Bitboard storm_ranks = RelativeRankMask(v.side, 1) | RelativeRankMask(v.side, 2) |
                               RelativeRankMask(v.side, 3) | RelativeRankMask(v.side, 4);
  const Bitboard guards = v.own.pawns | ev.pawns[v.side].pawn_attacks;
  const Bitboard all_stormers = v.them.pawns & storm_ranks & SquaresOfFiles(ShelterFiles(l));

  // Only the shelter files holding a storm pawn are looked at.
  for (unsigned files = FilesOccupied(all_stormers); files != 0; files &= files - 1) {
    const Bitboard stormers = all_stormers & FileMask(std::countr_zero(files));
    const int b = FirstFromBack(v.side, stormers);
    const int b_rank = RelativeRank(v.side, b);
    const int t = 4 - b_rank;
    sum.Subtract(evaluation_weights.storm_pawn_by_distance[t]);
    info.pressure += STORM_PRESSURE[t];

    // The first own pawn or pawn-guarded square the storm pawn meets.
    const Bitboard at_or_below = SquareBit(b) | FileBehind(v.side, b);
    const Bitboard met = guards & at_or_below;
    if (met == 0) {
      sum.Subtract(evaluation_weights.storm_unopposed);
    } else {
      const int y = MostAdvanced(v.side, met);
      if (v.OwnPawn(y)) {
        sum.Add(evaluation_weights.storm_blocked);
        info.pressure -= 4;
      } else {
        const int j = b_rank - RelativeRank(v.side, y);
        const int lever = j > 2 ? 2 : j;
        sum.Subtract(evaluation_weights.storm_lever_by_distance[lever]);
        info.pressure += LEVER_PRESSURE[lever];
      }
    }

    const int file = FileOf(b);
    if ((file == 0 || file == 1 || file == 5 || file == 6) && (v.them.pawns & SquareBit(b + 1))) {
      sum.Subtract(evaluation_weights.storm_pawn_pair);
      info.pressure += 6;
    }
    const int behind = b + forward;
    if (behind >= 0 && behind < 64 && (v.board.occupied & SquareBit(behind))) {
      sum.Add(evaluation_weights.storm_pawn_behind);
      info.pressure -= 2;
    }
  }
}

// KingShelter for one colour.
template <int kSide>
ScorePair ShelterOf(Evaluator& ev, const Board& board, int square) {
  constexpr int c = kSide;
  constexpr int enemy = OtherSide(c);
  const SideView<c> v{board.pieces[c], board.pieces[enemy], board};
  KingSafetyInfo& info = ev.king[c];
  const AttackDefence* enemy_wings = ev.wings[enemy].wing;
  const AttackDefence* own_wings = ev.wings[c].wing;
  const int enemy_attack_sum = enemy_wings[0].attack + enemy_wings[1].attack + enemy_wings[2].attack;
  ScoreAccumulator sum;

  info = KingSafetyInfo{};
  const int k = square;
  const int rank = RelativeRank(c, k);
  const int file = FileOf(k);

  if (rank >= 2) {
    sum.Subtract(evaluation_weights.king_out_of_home);
    info.pressure = static_cast<int16_t>(enemy_attack_sum + 10);
    info.cover = own_wings[WING_CENTRE].defence;
  } else {
    if (file == 3 || file == 4) {
      sum.Subtract(evaluation_weights.king_in_centre);
      info.pressure = static_cast<int16_t>(enemy_attack_sum);
      info.cover = own_wings[WING_CENTRE].defence;
    } else if (file >= 6) {
      sum.Add(evaluation_weights.king_home_kingside);
      info.pressure =
          static_cast<int16_t>(enemy_wings[WING_KING_SIDE].attack + enemy_wings[WING_CENTRE].attack / 4);
      info.cover =
          static_cast<int16_t>(own_wings[WING_KING_SIDE].defence + own_wings[WING_CENTRE].defence / 2);
    } else {
      // The f-file counts with the queen side here.
      sum.Add(evaluation_weights.king_home_queenside);
      info.pressure =
          static_cast<int16_t>(enemy_wings[WING_QUEEN_SIDE].attack + enemy_wings[WING_CENTRE].attack / 4);
      info.cover =
          static_cast<int16_t>(own_wings[WING_QUEEN_SIDE].defence + own_wings[WING_CENTRE].defence / 2);
    }

    int o = k;
    if (rank == 1) {
      sum.Subtract(evaluation_weights.king_on_second_rank);
      info.cover -= 8;
      o = k - Ahead(c);
    }
    ScoreShelterFiles(ev, v, k, o, sum);
    const int l = FileOf(o);
    if (l <= 1 || l >= 6) ScorePawnStorm(ev, v, l, sum);
  }

  info.cover_curve = CoverCurve(info.cover);
  info.pressure_curve = PressureCurve(info.pressure);
  return sum.Packed();
}

}  // namespace

ScorePair Evaluator::KingShelter(int side_index, const Board& board, int square) {
  return side_index == WHITE ? ShelterOf<WHITE>(*this, board, square)
                             : ShelterOf<BLACK>(*this, board, square);
}

// Without castling, a king on the c- or f-file is judged mostly by the
// shelter it would find on the b- or g-file.
ScorePair Evaluator::KingShelterWithoutCastling(int side_index, const Board& board, int king_square) {
  const int c = side_index;
  const int file = FileOf(king_square);
  if (RelativeRank(c, king_square) > 1 || (file != 2 && file != 5)) return KingShelter(c, board, king_square);
  const int rank_start = king_square - file;
  const ScorePair x = KingShelter(c, board, rank_start + (file == 2 ? 3 : 4));
  const ScorePair y = KingShelter(c, board, rank_start + (file == 2 ? 1 : 6));
  const int positional = static_cast<int16_t>(PositionalHalf(x) + 3 * PositionalHalf(y)) / 4;
  const int attacking = static_cast<int16_t>(AttackingHalf(x) + 3 * AttackingHalf(y)) / 4;
  return MakeScorePair(positional, attacking);
}

// A corner king with its rank-2 pawns unmoved: an enemy pawn in front of it,
// or enemy heavy pieces on the back rank it cannot leave.
ScorePair Evaluator::BackRank(int side_index, const Board& board) {
  const int c = side_index;
  const int enemy = OtherSide(c);
  const PieceSet& own = board.pieces[c];
  const PieceSet& them = board.pieces[enemy];
  const int k = own.king_square;
  const int rk = Relative(c, k);
  if (rk != A1 && rk != B1 && rk != G1 && rk != H1) return 0;

  const Bitboard holes = bitboard_tables.king_attacks[k] & RelativeRankMask(c, 1) & ~own.pawns;
  if (holes) {
    const int front = k + Ahead(c);
    if (holes == SquareBit(front) && (them.pawns & holes) && (pawns[enemy].protected_pawns & holes) == 0) {
      king[c].pressure -= 10;
      king[c].cover += 2;
      return evaluation_weights.back_rank_enemy_pawn;
    }
    return 0;
  }

  for (Bitboard exposed = RelativeSet(c, BACK_RANK_SQUARES[rk]) & side[enemy].attacks; exposed;) {
    const int square = PopLowestSquare(exposed);
    if (AttackersOf(square, board) & (them.rooks | them.queens)) {
      king[c].cover -= 6;
      return MakeScorePair(-PositionalHalf(evaluation_weights.back_rank_weak),
                           -AttackingHalf(evaluation_weights.back_rank_weak));
    }
  }
  return 0;
}
