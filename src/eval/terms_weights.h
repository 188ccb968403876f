// Weight pairs (positional, attacking) of the piece, pawn and king-shelter
// terms. Kept as compile-time constants next to the terms that read them.
#pragma once

#include <cstdint>

#include "core/bitops.h"
#include "eval/weights.h"

namespace eval_terms {

// Packs a positional and an attacking value into one ScorePair through MakeScorePair. Every
// constant below is built this way: the first argument is the positional half and the second the
// attacking half. Evaluator::BlendScore splits a pair back with PositionalHalf and AttackingHalf
// before mixing the two halves.
constexpr ScorePair W(int positional, int attacking) { return MakeScorePair(positional, attacking); }

// --- Knights: opening placement
constexpr ScorePair knight_protects_knight_opening = W(0, 0);
// The opening knight pairs mirror the middlegame set further down but carry their own numbers, so
// changing a value in one set leaves the other alone. The outposts here grow from W(9, 14) to
// W(21, 27) at the second strong grade.
constexpr ScorePair knight_outpost_opening = W(9, 14);
constexpr ScorePair knight_strong_outpost_one_opening = W(13, 18);
constexpr ScorePair knight_strong_outpost_two_opening = W(21, 27);
constexpr ScorePair knight_deep_outpost_one_opening = W(3, 7);
constexpr ScorePair knight_deep_outpost_two_opening = W(5, 12);
// Both halves are negative here, while knight_chased in the middlegame set is W(2, 4), so the same
// term has opposite signs in the two sets.
constexpr ScorePair knight_chased_opening = W(-2, -4);
constexpr ScorePair knight_chasers_stopped_opening = W(2, 10);
constexpr ScorePair knight_pawn_defended_opening = W(2, 0);

// --- Knights: middlegame placement
constexpr ScorePair knight_protects_knight = W(-1, 2);
constexpr ScorePair knight_outpost = W(13, 23);
constexpr ScorePair knight_strong_outpost_one = W(13, 20);
constexpr ScorePair knight_strong_outpost_two = W(25, 32);
constexpr ScorePair knight_deep_outpost_one = W(2, 10);
constexpr ScorePair knight_deep_outpost_two = W(6, 14);
constexpr ScorePair knight_chased = W(2, 4);
constexpr ScorePair knight_chasers_stopped = W(3, 10);
constexpr ScorePair knight_pawn_defended = W(2, 2);

// --- Knight mobility, by safe squares 0..8
constexpr ScorePair knight_mobility[9] = {W(-6, -12), W(-2, -4), W(2, 4), W(3, 6), W(4, 8),
                                          W(4, 8),    W(4, 8),   W(4, 8), W(4, 8)};

// --- Bishops
constexpr ScorePair bishop_pair_openness[4] = {W(2, 5), W(-5, 2), W(-7, -2), W(-10, -5)};
// Own fixed pawns that hem in a bishop: [light, dark].
constexpr Bitboard bishop_blocker_squares_white[2] = {0x0000000814281000ull, 0x0000001028140800ull};
constexpr Bitboard bishop_blocker_squares_black[2] = {0x0008142810000000ull, 0x0010281408000000ull};
// The values fall by five in each half per index, from W(15, 17) to W(5, 7). Only indices 0 to 2
// exist.
constexpr ScorePair bad_bishop_without_pair[3] = {W(15, 17), W(10, 12), W(5, 7)};
constexpr ScorePair bishop_hemmed_by_pawn = W(6, 20);
constexpr ScorePair bishop_hemmed_by_piece = W(8, 18);
constexpr ScorePair bishop_blocked_on_e3 = W(3, 6);
constexpr ScorePair bishop_blocked_on_d3 = W(0, 5);
// Indices run from 0 to 6. The values fall from W(24, 24) to W(-6, -7) and cross zero around index
// 4, which is W(0, 1).
constexpr ScorePair bishop_long_diagonal_pawns[7] = {W(24, 24), W(8, 8),   W(6, 6),  W(3, 4),
                                                     W(0, 1),   W(-2, -4), W(-6, -7)};
// This table rises from W(-5, -10) at index 0 to W(14, 14) at index 5, the opposite trend to the
// long-diagonal table above.
constexpr ScorePair bishop_first_diagonal_pawn[6] = {W(-5, -10), W(-2, -3), W(3, 4),
                                                     W(8, 8),    W(11, 11), W(14, 14)};
constexpr ScorePair bishop_fianchetto_unopposed = W(8, 10);
constexpr ScorePair bishop_fianchetto_without_front_pawn = W(6, 4);
// Both halves are equal, so any blend gives the same value: (180 * (16 - j) + 180 * j) / 16 = 180
// for every factor j that BlendScore picks.
constexpr ScorePair bishop_trapped_protected = W(180, 180);
constexpr ScorePair bishop_trapped = W(110, 110);

// --- Rooks
constexpr ScorePair rook_file_mobility[8] = {W(-127, -127), W(-4, -10), W(-2, -8), W(0, -2),
                                             W(1, 4),       W(2, 6),    W(3, 8),   W(4, 10)};
constexpr ScorePair rook_connected_seventh = W(15, 28);
constexpr ScorePair rook_connected = W(8, 12);
constexpr ScorePair rook_behind_queen = W(6, 10);
constexpr ScorePair rooks_side_by_side = W(2, 4);
// A single open file is worth more when uncontested, W(35, 36) against W(25, 30). With the
// open-file pairs below it is the other way round: contested W(16, 25) beats uncontested W(7, 15).
constexpr ScorePair rook_single_open_file_contested = W(25, 30);
constexpr ScorePair rook_single_open_file_uncontested = W(35, 36);
constexpr ScorePair rook_open_file_contested = W(16, 25);
constexpr ScorePair rook_open_file_uncontested = W(7, 15);
constexpr ScorePair rook_half_open_file = W(12, 18);
// The attacking half is almost twice the positional half. BlendScore gives 28 at j = 0, 50 at j =
// 16 and (28 * 8 + 50 * 8) / 16 = 39 at j = 8.
constexpr ScorePair rook_seventh = W(28, 50);
constexpr ScorePair rook_on_king_file = W(15, 38);
constexpr ScorePair rook_next_to_king_file = W(12, 33);
constexpr ScorePair rook_on_queen_file = W(8, 25);
constexpr ScorePair rook_behind_low_pawn = W(6, 14);
constexpr ScorePair rook_shut_in = W(2, 6);
constexpr ScorePair rook_can_switch_file = W(6, 12);
constexpr Bitboard rook_trap_corners_white[2] = {0x0000000000010307ull, 0x000000000080C0E0ull};
constexpr Bitboard rook_trap_corners_black[2] = {0x0703010000000000ull, 0xE0C0800000000000ull};
constexpr ScorePair rook_trapped = W(50, 70);

// --- Queens
constexpr ScorePair queen_early_opening = W(5, 2);
// The trapped and one-square queen pairs are identical in the opening and middlegame sets. Only
// the retreat, no-retreat and seventh-rank pairs differ between the two sets.
constexpr ScorePair queen_trapped_opening = W(70, 110);
constexpr ScorePair queen_one_square_opening = W(40, 70);
constexpr ScorePair queen_retreat_rank2_opening = W(8, 10);
constexpr ScorePair queen_no_retreat_opening = W(18, 30);
constexpr ScorePair queen_seventh_opening = W(10, 18);
constexpr ScorePair queen_trapped = W(70, 110);
constexpr ScorePair queen_one_square = W(40, 70);
constexpr ScorePair queen_retreat_rank2 = W(8, 14);
constexpr ScorePair queen_no_retreat = W(12, 20);
// With a zero positional half, the blended value grows with j alone. At j = 4 it is 8 * 4 / 16 =
// 2, and at j = 16 the full 8.
constexpr ScorePair queen_near_enemy_king = W(0, 8);
constexpr ScorePair queen_far_from_king = W(8, 20);
constexpr ScorePair queen_seventh = W(15, 25);

// --- Pawn terms with pieces: passed-pawn support
constexpr ScorePair rook_behind_passed = W(5, 5);
constexpr ScorePair enemy_rook_behind_passed = W(4, 2);
constexpr ScorePair enemy_rook_before_passed = W(2, 0);
// Indices run from 0 to 6 and entry 0 is zero. The growth is steepest at the end: W(28, 30) at
// index 5 more than doubles to W(72, 83) at index 6.
constexpr ScorePair passed_blocked_by_rank[7] = {W(0, 0),   W(2, 3),   W(4, 4),  W(6, 5),
                                                 W(12, 10), W(28, 30), W(72, 83)};
constexpr ScorePair passed_path_free = W(6, 8);

// --- Pawn-structure score: passed, backward and isolated pawns
constexpr ScorePair backward_open = W(15, 12);
constexpr ScorePair backward_closed_by_distance[4] = {W(6, 6), W(8, 8), W(9, 9), W(11, 10)};
constexpr ScorePair backward_other_open = W(10, 5);
constexpr ScorePair backward_other_closed = W(3, 3);
constexpr ScorePair isolated_open = W(18, 6);
constexpr ScorePair isolated_closed = W(14, 4);
// The halves have opposite signs, so the blend crosses zero. At j = 0 the value is -8 and at j =
// 16 it is 12. At j = 6, (-8 * 10 + 12 * 6) / 16 = -8 / 16 truncates to 0; at j = 7, 12 / 16 also
// gives 0.
constexpr ScorePair isolated_d_pawn = W(-8, 12);
constexpr ScorePair isolated_d_pawn_restrained = W(2, 3);

// --- Pawn terms with pieces: isolated queen's pawn
constexpr ScorePair iqp_full_material = W(0, 25);
constexpr ScorePair iqp_much_material = W(-6, 10);
constexpr ScorePair iqp_little_material = W(-12, -4);
constexpr ScorePair iqp_endgame_material = W(-18, -16);
constexpr ScorePair iqp_bishop_defends = W(0, -2);
constexpr ScorePair iqp_bishop_elsewhere = W(0, 1);
constexpr ScorePair iqp_rook_behind = W(6, 6);

// --- Pawn-structure score: doubled and tripled pawns, chains, centre formations
constexpr ScorePair doubled = W(16, 6);
// Entry 0 is never read: a doubled front pawn with a blocker is at least one rank away.
constexpr ScorePair doubled_isolated_by_distance[6] = {W(0, 0),   W(30, 10), W(34, 14),
                                                       W(36, 15), W(39, 17), W(42, 20)};
// The penalties rise from doubled-isolated-open through the tripled pairs to W(90, 90). The
// open-file variant is always the larger of each closed and open pair.
constexpr ScorePair doubled_isolated_open = W(50, 30);
constexpr ScorePair tripled_closed = W(65, 67);
constexpr ScorePair tripled_open = W(70, 70);
constexpr ScorePair tripled_isolated_closed = W(85, 82);
constexpr ScorePair tripled_isolated_open = W(90, 90);
// Entry 0 is zero and the values climb slowly until index 6. There they roughly double, from W(44,
// 50) to W(100, 110).
constexpr ScorePair connected_passed_by_rank[7] = {W(0, 0),   W(15, 10), W(16, 11),  W(20, 18),
                                                   W(32, 35), W(44, 50), W(100, 110)};
constexpr ScorePair chain_base_supported = W(3, 0);
constexpr ScorePair chain_base_weak = W(8, 2);
constexpr ScorePair centre_pawns_unmoved = W(8, 20);
constexpr ScorePair d_pawn_blocked = W(12, 20);
constexpr ScorePair d_pawn_unmoved = W(0, 0);
constexpr ScorePair e_pawn_blocked = W(12, 20);
constexpr ScorePair e_pawn_unmoved = W(7, 14);
constexpr ScorePair d4_c2_restrained = W(12, 20);
constexpr ScorePair d4_c2 = W(2, 14);
// The halves have opposite signs. At j = 12, (6 * 4 - 2 * 12) / 16 = 0; below that the pair is
// positive and above it negative.
constexpr ScorePair d4_c_pawn_only = W(6, -2);
constexpr ScorePair d4_c3 = W(10, 8);
constexpr ScorePair d4_c4 = W(8, 12);
constexpr ScorePair e4_f2_restrained = W(3, 16);
constexpr ScorePair e4_f2 = W(0, 8);
constexpr ScorePair e4_f3 = W(3, 4);
constexpr ScorePair e4_f4 = W(3, 10);

// --- Pawn terms with pieces: blocked centre pawns
constexpr ScorePair centre_pawn_blocked_by_piece = W(18, 28);
constexpr ScorePair c_pawn_blocked_in_closed_centre = W(25, 25);
constexpr ScorePair c_pawn_blocked_by_piece = W(8, 10);

// --- Pawn-structure score: wing majorities, centre control
constexpr ScorePair wing_majority_bonus = W(18, 10);
// Every positional half is zero. When BlendScore returns the positional half outright (personality
// at or below -1000), this table therefore adds nothing.
constexpr ScorePair majority_pawn_by_rank[6] = {W(0, 0), W(0, 0), W(0, 2), W(0, 6), W(0, 8), W(0, 10)};
constexpr ScorePair majority_pawn_stuck = W(2, 7);
constexpr ScorePair centre_square_pawn = W(0, 0);
constexpr ScorePair centre_square_safe = W(4, 12);
constexpr ScorePair centre_square_contested = W(2, 4);
constexpr ScorePair centre_square_potential = W(2, 1);
constexpr ScorePair centre_file_pawns = W(2, 2);

// --- Pawn terms with pieces: majority against the king
constexpr ScorePair majority_away_from_king = W(20, 7);
constexpr ScorePair majority_four_three = W(5, 14);

// --- King shelter
constexpr ScorePair king_out_of_home = W(120, 200);
constexpr ScorePair king_in_centre = W(55, 80);
constexpr ScorePair king_home_kingside = W(6, 2);
constexpr ScorePair king_home_queenside = W(2, 2);

// --- King shelter and pawn storm
constexpr ScorePair king_on_second_rank = W(6, 14);
constexpr ScorePair shelter_pawn_near = W(20, 28);
constexpr ScorePair shelter_pawn_far = W(13, 22);
constexpr ScorePair shelter_knight_near = W(3, 6);
constexpr ScorePair shelter_knight_far = W(2, 4);
constexpr ScorePair shelter_bishop_near = W(2, 5);
constexpr ScorePair shelter_bishop_far = W(0, 2);
constexpr ScorePair shelter_file_fourth_rank = W(10, 12);
constexpr ScorePair shelter_file_open = W(12, 14);
constexpr ScorePair shelter_weak_neighbour = W(18, 25);
constexpr ScorePair shelter_half_open_files[4] = {W(-6, -12), W(0, 6), W(6, 12), W(9, 18)};
// The shelter pairs fall with each gap. Intact is W(15, 26), one gap W(3, 10), two gaps W(-7, -12)
// and three gaps W(-20, -25), so signs turn negative from the second gap on.
constexpr ScorePair shelter_intact = W(15, 26);
constexpr ScorePair shelter_one_gap = W(3, 10);
constexpr ScorePair shelter_knight_file_gap = W(-20, -30);
constexpr ScorePair shelter_corner_long_diagonal = W(-4, -6);
constexpr ScorePair shelter_fianchetto_diagonal = W(-2, -3);
constexpr ScorePair shelter_two_gaps = W(-7, -12);
constexpr ScorePair shelter_two_gaps_knight_pawn = W(-5, -8);
constexpr ScorePair shelter_three_gaps = W(-20, -25);
// Indices run from 0 to 3, and the last entry is zero. Index 2 has a larger positional half but a
// smaller attacking half than index 1.
constexpr ScorePair storm_pawn_by_distance[4] = {W(3, 8), W(5, 13), W(6, 12), W(0, 0)};
constexpr ScorePair storm_unopposed = W(0, 0);
constexpr ScorePair storm_lever_by_distance[3] = {W(4, 12), W(3, 8), W(1, 5)};
constexpr ScorePair storm_blocked = W(2, 10);
constexpr ScorePair storm_pawn_pair = W(5, 16);
constexpr ScorePair storm_pawn_behind = W(4, 8);
// At j = 4, this gives (200 * 12 + 240 * 4) / 16 = 210.
constexpr ScorePair back_rank_enemy_pawn = W(200, 240);
constexpr ScorePair back_rank_weak = W(6, 12);

}  // namespace eval_terms
