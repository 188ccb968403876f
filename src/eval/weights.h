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
  // A pair `count` times over; the halves wrap as with `count` single adds.
  void AddTimes(ScorePair pair, int count) {
    positional += pair * static_cast<uint32_t>(count);
    attacking += (pair >> 16) * static_cast<uint32_t>(count);
  }
  void SubtractTimes(ScorePair pair, int count) {
    positional -= pair * static_cast<uint32_t>(count);
    attacking -= (pair >> 16) * static_cast<uint32_t>(count);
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

// The block has a fixed shape: 244 pairs and nine 64-bit words (eight square
// masks, and the two unused majority entries, which stay zero).
static_assert(sizeof(ScorePair) == 4);
static_assert(sizeof(EvaluationWeights) == 244 * sizeof(ScorePair) + 9 * sizeof(Bitboard));

// Defined here, where every term sees it, so each weight read folds into the
// code that reads it; constant, so no start-up order matters.
inline constexpr EvaluationWeights evaluation_weights = {
    .imbalance_lead_white = MakeScorePair(400, 180),
    .imbalance_lead_black = MakeScorePair(-400, -180),
    .imbalance_minor_pawnless_white = MakeScorePair(-120, -120),
    .imbalance_minor_pawnless_black = MakeScorePair(120, 120),
    .imbalance_minor_white = MakeScorePair(160, 160),
    .imbalance_minor_black = MakeScorePair(-160, -160),
    .imbalance_two_minors_white = MakeScorePair(130, 180),
    .imbalance_two_minors_black = MakeScorePair(-130, -180),
    .imbalance_three_minors_white = MakeScorePair(50, 100),
    .imbalance_three_minors_black = MakeScorePair(-50, -100),
    .knight_protects_knight_opening = MakeScorePair(0, 0),
    .knight_outpost_opening = MakeScorePair(9, 14),
    .knight_strong_outpost_one_opening = MakeScorePair(13, 18),
    .knight_strong_outpost_two_opening = MakeScorePair(21, 27),
    .knight_deep_outpost_one_opening = MakeScorePair(3, 7),
    .knight_deep_outpost_two_opening = MakeScorePair(5, 12),
    .knight_chased_opening = MakeScorePair(-2, -4),
    .knight_chasers_stopped_opening = MakeScorePair(2, 10),
    .knight_pawn_defended_opening = MakeScorePair(2, 0),
    .queen_early_opening = MakeScorePair(5, 2),
    .queen_trapped_opening = MakeScorePair(70, 110),
    .queen_one_square_opening = MakeScorePair(40, 70),
    .queen_retreat_rank2_opening = MakeScorePair(8, 10),
    .queen_no_retreat_opening = MakeScorePair(18, 30),
    .queen_seventh_opening = MakeScorePair(10, 18),
    .knights_before_c_and_f_pawns = MakeScorePair(4, 8),
    .e3_pawn_cramped = MakeScorePair(25, 35),
    .e3_pawn_passive = MakeScorePair(10, 20),
    .knight_protects_knight = MakeScorePair(-1, 2),
    .knight_outpost = MakeScorePair(13, 23),
    .knight_strong_outpost_one = MakeScorePair(13, 20),
    .knight_strong_outpost_two = MakeScorePair(25, 32),
    .knight_deep_outpost_one = MakeScorePair(2, 10),
    .knight_deep_outpost_two = MakeScorePair(6, 14),
    .knight_chased = MakeScorePair(2, 4),
    .knight_chasers_stopped = MakeScorePair(3, 10),
    .knight_pawn_defended = MakeScorePair(2, 2),
    .bishop_pair_bonus = MakeScorePair(50, 50),
    .bishop_pair_openness = {MakeScorePair(2, 5), MakeScorePair(-5, 2), MakeScorePair(-7, -2),
                             MakeScorePair(-10, -5)},
    .bishop_blocker_squares_white = {0x0000000814281000ull, 0x0000001028140800ull},
    .bishop_blocker_squares_black = {0x0008142810000000ull, 0x0010281408000000ull},
    .bad_bishop_without_pair = {MakeScorePair(15, 17), MakeScorePair(10, 12), MakeScorePair(5, 7)},
    .bishop_hemmed_by_pawn = MakeScorePair(6, 20),
    .bishop_hemmed_by_piece = MakeScorePair(8, 18),
    .bishop_blocked_on_e3 = MakeScorePair(3, 6),
    .bishop_blocked_on_d3 = MakeScorePair(0, 5),
    .bishop_long_diagonal_pawns = {MakeScorePair(24, 24), MakeScorePair(8, 8), MakeScorePair(6, 6),
                                   MakeScorePair(3, 4), MakeScorePair(0, 1), MakeScorePair(-2, -4),
                                   MakeScorePair(-6, -7)},
    .bishop_first_diagonal_pawn = {MakeScorePair(-5, -10), MakeScorePair(-2, -3), MakeScorePair(3, 4),
                                   MakeScorePair(8, 8), MakeScorePair(11, 11), MakeScorePair(14, 14)},
    .bishop_fianchetto_unopposed = MakeScorePair(8, 10),
    .bishop_fianchetto_without_front_pawn = MakeScorePair(6, 4),
    .bishop_trapped_protected = MakeScorePair(180, 180),
    .bishop_trapped = MakeScorePair(110, 110),
    .rook_file_mobility = {MakeScorePair(-127, -127), MakeScorePair(-4, -10), MakeScorePair(-2, -8),
                           MakeScorePair(0, -2), MakeScorePair(1, 4), MakeScorePair(2, 6),
                           MakeScorePair(3, 8), MakeScorePair(4, 10)},
    .rook_connected_seventh = MakeScorePair(15, 28),
    .rook_connected = MakeScorePair(8, 12),
    .rook_behind_queen = MakeScorePair(6, 10),
    .rooks_side_by_side = MakeScorePair(2, 4),
    .rook_single_open_file_contested = MakeScorePair(25, 30),
    .rook_single_open_file_uncontested = MakeScorePair(35, 36),
    .rook_open_file_contested = MakeScorePair(16, 25),
    .rook_open_file_uncontested = MakeScorePair(7, 15),
    .rook_half_open_file = MakeScorePair(12, 18),
    .rook_seventh = MakeScorePair(28, 50),
    .rook_on_king_file = MakeScorePair(15, 38),
    .rook_next_to_king_file = MakeScorePair(12, 33),
    .rook_on_queen_file = MakeScorePair(8, 25),
    .rook_behind_low_pawn = MakeScorePair(6, 14),
    .rook_shut_in = MakeScorePair(2, 6),
    .rook_can_switch_file = MakeScorePair(6, 12),
    .rook_trap_corners_white = {0x0000000000010307ull, 0x000000000080C0E0ull},
    .rook_trap_corners_black = {0x0703010000000000ull, 0xE0C0800000000000ull},
    .rook_trapped = MakeScorePair(50, 70),
    .queen_trapped = MakeScorePair(70, 110),
    .queen_one_square = MakeScorePair(40, 70),
    .queen_retreat_rank2 = MakeScorePair(8, 14),
    .queen_no_retreat = MakeScorePair(12, 20),
    .queen_near_enemy_king = MakeScorePair(0, 8),
    .queen_far_from_king = MakeScorePair(8, 20),
    .queen_seventh = MakeScorePair(15, 25),
    .PASSED_PAWN_RANK = {MakeScorePair(-127, -127), MakeScorePair(10, 5), MakeScorePair(12, 7),
                         MakeScorePair(18, 10), MakeScorePair(30, 20), MakeScorePair(55, 46),
                         MakeScorePair(140, 140)},
    .rook_behind_passed = MakeScorePair(5, 5),
    .enemy_rook_behind_passed = MakeScorePair(4, 2),
    .enemy_rook_before_passed = MakeScorePair(2, 0),
    .passed_blocked_by_rank = {MakeScorePair(0, 0), MakeScorePair(2, 3), MakeScorePair(4, 4),
                               MakeScorePair(6, 5), MakeScorePair(12, 10), MakeScorePair(28, 30),
                               MakeScorePair(72, 83)},
    .passed_path_free = MakeScorePair(6, 8),
    .connected_passed_by_rank = {MakeScorePair(0, 0), MakeScorePair(15, 10), MakeScorePair(16, 11),
                                 MakeScorePair(20, 18), MakeScorePair(32, 35), MakeScorePair(44, 50),
                                 MakeScorePair(100, 110)},
    .backward_open = MakeScorePair(15, 12),
    .backward_closed_by_distance = {MakeScorePair(6, 6), MakeScorePair(8, 8), MakeScorePair(9, 9),
                                    MakeScorePair(11, 10)},
    .backward_other_open = MakeScorePair(10, 5),
    .backward_other_closed = MakeScorePair(3, 3),
    .isolated_open = MakeScorePair(18, 6),
    .isolated_closed = MakeScorePair(14, 4),
    .isolated_d_pawn = MakeScorePair(-8, 12),
    .isolated_d_pawn_restrained = MakeScorePair(2, 3),
    .iqp_full_material = MakeScorePair(0, 25),
    .iqp_much_material = MakeScorePair(-6, 10),
    .iqp_little_material = MakeScorePair(-12, -4),
    .iqp_endgame_material = MakeScorePair(-18, -16),
    .iqp_bishop_defends = MakeScorePair(0, -2),
    .iqp_bishop_elsewhere = MakeScorePair(0, 1),
    .iqp_rook_behind = MakeScorePair(6, 6),
    .doubled = MakeScorePair(16, 6),
    .doubled_isolated_by_distance = {MakeScorePair(0, 0), MakeScorePair(30, 10), MakeScorePair(34, 14),
                                     MakeScorePair(36, 15), MakeScorePair(39, 17), MakeScorePair(42, 20)},
    .doubled_isolated_open = MakeScorePair(50, 30),
    .tripled_closed = MakeScorePair(65, 67),
    .tripled_open = MakeScorePair(70, 70),
    .tripled_isolated_closed = MakeScorePair(85, 82),
    .tripled_isolated_open = MakeScorePair(90, 90),
    .chain_base_supported = MakeScorePair(3, 0),
    .chain_base_weak = MakeScorePair(8, 2),
    .centre_pawns_unmoved = MakeScorePair(8, 20),
    .d_pawn_blocked = MakeScorePair(12, 20),
    .d_pawn_unmoved = MakeScorePair(0, 0),
    .e_pawn_blocked = MakeScorePair(12, 20),
    .e_pawn_unmoved = MakeScorePair(7, 14),
    .d4_c2_restrained = MakeScorePair(12, 20),
    .d4_c2 = MakeScorePair(2, 14),
    .d4_c_pawn_only = MakeScorePair(6, -2),
    .d4_c3 = MakeScorePair(10, 8),
    .d4_c4 = MakeScorePair(8, 12),
    .e4_f2_restrained = MakeScorePair(3, 16),
    .e4_f2 = MakeScorePair(0, 8),
    .e4_f3 = MakeScorePair(3, 4),
    .e4_f4 = MakeScorePair(3, 10),
    .centre_pawn_blocked_by_piece = MakeScorePair(18, 28),
    .c_pawn_blocked_in_closed_centre = MakeScorePair(25, 25),
    .c_pawn_blocked_by_piece = MakeScorePair(8, 10),
    .wing_majority_bonus = MakeScorePair(18, 10),
    .majority_pawn_by_rank = {MakeScorePair(0, 0), MakeScorePair(0, 0), MakeScorePair(0, 2),
                              MakeScorePair(0, 6), MakeScorePair(0, 8), MakeScorePair(0, 10)},
    .majority_pawn_stuck = MakeScorePair(2, 7),
    .centre_square_pawn = MakeScorePair(0, 0),
    .centre_square_safe = MakeScorePair(4, 12),
    .centre_square_contested = MakeScorePair(2, 4),
    .centre_square_potential = MakeScorePair(2, 1),
    .centre_file_pawns = MakeScorePair(2, 2),
    .majority_away_from_king = MakeScorePair(20, 7),
    .majority_four_three = MakeScorePair(5, 14),
    .undeveloped_queen_side = MakeScorePair(18, 45),
    .undeveloped_king_side = MakeScorePair(14, 40),
    .unfinished_fianchetto_king_side = MakeScorePair(8, 14),
    .unfinished_fianchetto_queen_side = MakeScorePair(5, 8),
    .tempo = MakeScorePair(6, 14),
    .king_safety_base = MakeScorePair(-20, -100),
    .king_out_of_home = MakeScorePair(120, 200),
    .king_in_centre = MakeScorePair(55, 80),
    .king_home_kingside = MakeScorePair(6, 2),
    .king_home_queenside = MakeScorePair(2, 2),
    .king_castling_pending = MakeScorePair(65, 75),
    .king_on_second_rank = MakeScorePair(6, 14),
    .shelter_pawn_near = MakeScorePair(20, 28),
    .shelter_pawn_far = MakeScorePair(13, 22),
    .shelter_knight_near = MakeScorePair(3, 6),
    .shelter_knight_far = MakeScorePair(2, 4),
    .shelter_bishop_near = MakeScorePair(2, 5),
    .shelter_bishop_far = MakeScorePair(0, 2),
    .shelter_file_fourth_rank = MakeScorePair(10, 12),
    .shelter_file_open = MakeScorePair(12, 14),
    .shelter_weak_neighbour = MakeScorePair(18, 25),
    .shelter_half_open_files = {MakeScorePair(-6, -12), MakeScorePair(0, 6), MakeScorePair(6, 12),
                                MakeScorePair(9, 18)},
    .shelter_intact = MakeScorePair(15, 26),
    .shelter_one_gap = MakeScorePair(3, 10),
    .shelter_knight_file_gap = MakeScorePair(-20, -30),
    .shelter_corner_long_diagonal = MakeScorePair(-4, -6),
    .shelter_fianchetto_diagonal = MakeScorePair(-2, -3),
    .shelter_two_gaps = MakeScorePair(-7, -12),
    .shelter_two_gaps_knight_pawn = MakeScorePair(-5, -8),
    .shelter_three_gaps = MakeScorePair(-20, -25),
    .storm_pawn_by_distance = {MakeScorePair(3, 8), MakeScorePair(5, 13), MakeScorePair(6, 12),
                               MakeScorePair(0, 0)},
    .storm_unopposed = MakeScorePair(0, 0),
    .storm_lever_by_distance = {MakeScorePair(4, 12), MakeScorePair(3, 8), MakeScorePair(1, 5)},
    .storm_blocked = MakeScorePair(2, 10),
    .storm_pawn_pair = MakeScorePair(5, 16),
    .storm_pawn_behind = MakeScorePair(4, 8),
    .back_rank_enemy_pawn = MakeScorePair(200, 240),
    .back_rank_weak = MakeScorePair(6, 12),
    .castling_path_pieces = {MakeScorePair(-4, -8), MakeScorePair(4, 8), MakeScorePair(8, 10),
                             MakeScorePair(12, 14)},
    .knight_mobility = {MakeScorePair(-6, -12), MakeScorePair(-2, -4), MakeScorePair(2, 4),
                        MakeScorePair(3, 6), MakeScorePair(4, 8), MakeScorePair(4, 8), MakeScorePair(4, 8),
                        MakeScorePair(4, 8), MakeScorePair(4, 8)},
};
