// Two-half scores and the evaluation's weight pairs.
//
// Every opening and middlegame weight carries a positional and an attacking
// value. A ScorePair packs them into one 32-bit word (positional half in bits
// 0-15, attacking half in bits 16-31) so a term is read with one load and
// returned as one word; the two halves are summed separately, each modulo
// 65536, and blended only at the end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/bitops.h"

using ScorePair = uint32_t;

// Packs two halves; each is kept modulo 65536.
constexpr ScorePair MakeScorePair(int positional, int attacking) {
  return (static_cast<uint32_t>(attacking) << 16) | (static_cast<uint32_t>(positional) & 0xffffu);
}

constexpr int PositionalHalf(ScorePair pair) { return static_cast<int16_t>(pair & 0xffffu); }
constexpr int AttackingHalf(ScorePair pair) { return static_cast<int16_t>(pair >> 16); }

// Half-wise sum and difference: a carry out of the positional half never
// reaches the attacking half.
constexpr ScorePair AddPairs(ScorePair a, ScorePair b) {
  return ((a & 0xffff0000u) + (b & 0xffff0000u)) | ((a + b) & 0xffffu);
}
constexpr ScorePair SubtractPairs(ScorePair a, ScorePair b) {
  return ((a & 0xffff0000u) - (b & 0xffff0000u)) | ((a - b) & 0xffffu);
}

// The one way terms and drivers sum pairs: one 32-bit accumulator per half.
// Adding a pair adds the whole word to the positional accumulator and the
// word shifted right by 16 to the attacking one; only the low 16 bits of each
// are read, so each half wraps on its own exactly as the packed word does.
struct ScoreAccumulator {
  uint32_t positional = 0;
  uint32_t attacking = 0;

  ScoreAccumulator() = default;
  // Continues a sum kept packed.
  explicit ScoreAccumulator(ScorePair start) { Add(start); }

  void Add(ScorePair pair) {
    positional += pair;
    attacking += pair >> 16;
  }
  void Subtract(ScorePair pair) {
    positional -= pair;
    attacking -= pair >> 16;
  }
  // Two halves given apart (a pair scaled half by half).
  void Add(int positional_part, int attacking_part) {
    positional += static_cast<uint32_t>(positional_part);
    attacking += static_cast<uint32_t>(attacking_part);
  }
  // A side's own pair into a White-minus-Black sum: added for White,
  // subtracted for Black.
  void AddFor(int side, ScorePair pair) { side == 0 ? Add(pair) : Subtract(pair); }
  void AddFor(int side, int positional_part, int attacking_part) {
    side == 0 ? Add(positional_part, attacking_part) : Add(-positional_part, -attacking_part);
  }
  int Positional() const { return static_cast<int16_t>(positional & 0xffffu); }
  int Attacking() const { return static_cast<int16_t>(attacking & 0xffffu); }
  ScorePair Packed() const { return MakeScorePair(Positional(), Attacking()); }
};

// Every weight pair of the opening and middlegame terms, and the square masks
// that go with them, in one read-only block. Arrays are indexed by a count or
// a rank; the comment says which.
struct EvaluationWeights {
  // Material imbalance; each Black entry negates the White one before it.
  ScorePair imbalance_lead_white;
  ScorePair imbalance_lead_black;
  ScorePair imbalance_minor_pawnless_white;
  ScorePair imbalance_minor_pawnless_black;
  ScorePair imbalance_minor_white;
  ScorePair imbalance_minor_black;
  ScorePair imbalance_two_minors_white;
  ScorePair imbalance_two_minors_black;
  ScorePair imbalance_three_minors_white;
  ScorePair imbalance_three_minors_black;

  // Knights, opening.
  ScorePair knight_protects_knight_opening;
  ScorePair knight_outpost_opening;
  ScorePair knight_strong_outpost_one_opening;
  ScorePair knight_strong_outpost_two_opening;
  ScorePair knight_deep_outpost_one_opening;
  ScorePair knight_deep_outpost_two_opening;
  ScorePair knight_chased_opening;
  ScorePair knight_chasers_stopped_opening;
  ScorePair knight_pawn_defended_opening;

  // Queens, opening.
  ScorePair queen_early_opening;
  ScorePair queen_trapped_opening;
  ScorePair queen_one_square_opening;
  ScorePair queen_retreat_rank2_opening;
  ScorePair queen_no_retreat_opening;
  ScorePair queen_seventh_opening;

  // Development, opening.
  ScorePair knights_before_c_and_f_pawns;
  ScorePair e3_pawn_cramped;
  ScorePair e3_pawn_passive;

  // Knights, middlegame.
  ScorePair knight_protects_knight;
  ScorePair knight_outpost;
  ScorePair knight_strong_outpost_one;
  ScorePair knight_strong_outpost_two;
  ScorePair knight_deep_outpost_one;
  ScorePair knight_deep_outpost_two;
  ScorePair knight_chased;
  ScorePair knight_chasers_stopped;
  ScorePair knight_pawn_defended;

  ScorePair bishop_pair_bonus;

  // Bishops.
  ScorePair bishop_pair_openness[4];  // by openness / 4
  // Own fixed pawns that hem in a bishop: [light, dark].
  Bitboard bishop_blocker_squares_white[2];
  Bitboard bishop_blocker_squares_black[2];
  ScorePair bad_bishop_without_pair[3];  // by own knights, 2 or more in the last
  ScorePair bishop_hemmed_by_pawn;
  ScorePair bishop_hemmed_by_piece;
  ScorePair bishop_blocked_on_e3;
  ScorePair bishop_blocked_on_d3;
  ScorePair bishop_long_diagonal_pawns[7];  // by pawns on the long diagonal
  ScorePair bishop_first_diagonal_pawn[6];  // by owner and rank of the first one
  ScorePair bishop_fianchetto_unopposed;
  ScorePair bishop_fianchetto_without_front_pawn;
  ScorePair bishop_trapped_protected;
  ScorePair bishop_trapped;

  // Rooks.
  ScorePair rook_file_mobility[8];  // by squares seen along the file
  ScorePair rook_connected_seventh;
  ScorePair rook_connected;
  ScorePair rook_behind_queen;
  ScorePair rooks_side_by_side;
  ScorePair rook_single_open_file_contested;
  ScorePair rook_single_open_file_uncontested;
  ScorePair rook_open_file_contested;
  ScorePair rook_open_file_uncontested;
  ScorePair rook_half_open_file;
  ScorePair rook_seventh;
  ScorePair rook_on_king_file;
  ScorePair rook_next_to_king_file;
  ScorePair rook_on_queen_file;
  ScorePair rook_behind_low_pawn;
  ScorePair rook_shut_in;
  ScorePair rook_can_switch_file;
  // Corners where a rook beside its uncastled king is trapped: [queen side, king side].
  Bitboard rook_trap_corners_white[2];
  Bitboard rook_trap_corners_black[2];
  ScorePair rook_trapped;

  // Queens, middlegame.
  ScorePair queen_trapped;
  ScorePair queen_one_square;
  ScorePair queen_retreat_rank2;
  ScorePair queen_no_retreat;
  ScorePair queen_near_enemy_king;
  ScorePair queen_far_from_king;
  ScorePair queen_seventh;

  // By the passed pawn's rank counted from its own side; index 0 is unused.
  ScorePair PASSED_PAWN_RANK[7];

  // Passed-pawn support by rooks and blockers.
  ScorePair rook_behind_passed;
  ScorePair enemy_rook_behind_passed;
  ScorePair enemy_rook_before_passed;
  ScorePair passed_blocked_by_rank[7];  // by the passed pawn's relative rank
  ScorePair passed_path_free;

  // Passed, backward and isolated pawns.
  ScorePair connected_passed_by_rank[7];  // by the pair's higher relative rank
  ScorePair backward_open;
  ScorePair backward_closed_by_distance[4];  // by blocker distance 2..5
  ScorePair backward_other_open;
  ScorePair backward_other_closed;
  ScorePair isolated_open;
  ScorePair isolated_closed;
  ScorePair isolated_d_pawn;
  ScorePair isolated_d_pawn_restrained;

  // Isolated queen's pawn.
  ScorePair iqp_full_material;
  ScorePair iqp_much_material;
  ScorePair iqp_little_material;
  ScorePair iqp_endgame_material;
  ScorePair iqp_bishop_defends;
  ScorePair iqp_bishop_elsewhere;
  ScorePair iqp_rook_behind;

  // Doubled and tripled pawns, pawn chains, centre formations.
  ScorePair doubled;
  // By the front pawn's blocker distance; entry 0 is never read, a blocked
  // front pawn being at least one rank away.
  ScorePair doubled_isolated_by_distance[6];
  ScorePair doubled_isolated_open;
  ScorePair tripled_closed;
  ScorePair tripled_open;
  ScorePair tripled_isolated_closed;
  ScorePair tripled_isolated_open;
  ScorePair chain_base_supported;
  ScorePair chain_base_weak;
  ScorePair centre_pawns_unmoved;
  ScorePair d_pawn_blocked;
  ScorePair d_pawn_unmoved;
  ScorePair e_pawn_blocked;
  ScorePair e_pawn_unmoved;
  ScorePair d4_c2_restrained;
  ScorePair d4_c2;
  ScorePair d4_c_pawn_only;
  ScorePair d4_c3;
  ScorePair d4_c4;
  ScorePair e4_f2_restrained;
  ScorePair e4_f2;
  ScorePair e4_f3;
  ScorePair e4_f4;

  // Centre pawns blocked by pieces.
  ScorePair centre_pawn_blocked_by_piece;
  ScorePair c_pawn_blocked_in_closed_centre;
  ScorePair c_pawn_blocked_by_piece;

  // Wing majorities and centre control.
  ScorePair wing_majority_bonus;
  // By relative rank. Only ranks 2..5 are read; the two unused entries stay
  // zero and fill the block's one zero 64-bit word.
  ScorePair majority_pawn_by_rank[6];
  ScorePair majority_pawn_stuck;
  ScorePair centre_square_pawn;
  ScorePair centre_square_safe;
  ScorePair centre_square_contested;
  ScorePair centre_square_potential;
  ScorePair centre_file_pawns;

  // Wing majority against the enemy king.
  ScorePair majority_away_from_king;
  ScorePair majority_four_three;

  // Development and king safety.
  ScorePair undeveloped_queen_side;
  ScorePair undeveloped_king_side;
  ScorePair unfinished_fianchetto_king_side;
  ScorePair unfinished_fianchetto_queen_side;
  ScorePair tempo;
  ScorePair king_safety_base;

  // King shelter: where the king stands.
  ScorePair king_out_of_home;
  ScorePair king_in_centre;
  ScorePair king_home_kingside;
  ScorePair king_home_queenside;

  ScorePair king_castling_pending;

  // King shelter and pawn storm.
  ScorePair king_on_second_rank;
  ScorePair shelter_pawn_near;
  ScorePair shelter_pawn_far;
  ScorePair shelter_knight_near;
  ScorePair shelter_knight_far;
  ScorePair shelter_bishop_near;
  ScorePair shelter_bishop_far;
  ScorePair shelter_file_fourth_rank;
  ScorePair shelter_file_open;
  ScorePair shelter_weak_neighbour;
  ScorePair shelter_half_open_files[4];  // by shelter files without an enemy pawn
  ScorePair shelter_intact;
  ScorePair shelter_one_gap;
  ScorePair shelter_knight_file_gap;
  ScorePair shelter_corner_long_diagonal;
  ScorePair shelter_fianchetto_diagonal;
  ScorePair shelter_two_gaps;
  ScorePair shelter_two_gaps_knight_pawn;
  ScorePair shelter_three_gaps;
  ScorePair storm_pawn_by_distance[4];  // storm pawn on rank 5, 4, 3, 2
  ScorePair storm_unopposed;
  ScorePair storm_lever_by_distance[3];  // ranks between storm pawn and lever
  ScorePair storm_blocked;
  ScorePair storm_pawn_pair;
  ScorePair storm_pawn_behind;
  ScorePair back_rank_enemy_pawn;
  ScorePair back_rank_weak;

  // By the number of pieces on the castling path, 0 to 3.
  ScorePair castling_path_pieces[4];

  ScorePair knight_mobility[9];  // by safe squares
};

// The block is read pair by pair with 32-bit loads and has a fixed shape:
// 244 pairs and nine 64-bit words (eight square masks, and the two unused
// majority entries, which stay zero).
static_assert(sizeof(ScorePair) == 4);
static_assert(sizeof(EvaluationWeights) == 244 * sizeof(ScorePair) + 9 * sizeof(Bitboard));

extern const EvaluationWeights evaluation_weights;
