// The search settings: every row of the settings table in its fixed order,
// with its type, bounds and default. The order is the order of every
// settings collection and of the lines of a settings file.
//
//   B(name, default)                      boolean
//   I(name, min, max, default)            integer
//   A(name, size, min, max, defaults...)  integer array
#pragma once

// clang-format off
#define ORVEX_SEARCH_SETTINGS(B, I, A) \
  I(root_distance_multiplier, 1, 6400, 64) \
  B(enable_search_extensions, true) \
  I(min_depth_for_search_extensions_if_searching_pv_move, -64000, 64000, 1) \
  I(min_depth_for_search_extensions_if_not_searching_pv_move, -64000, 64000, 32) \
  I(full_extension_minimum_depth, -5120, 5120, 2) \
  I(full_extension_root_depth_related_factor_multiplicator, -100, 100, 3) \
  I(full_extension_root_depth_related_factor_divisor, 1, 100, 2) \
  B(never_full_extension_in_quiescence_if_searching_pv_move, true) \
  B(never_full_extension_in_quiescence_if_not_searching_pv_move, true) \
  B(skip_null_move_at_the_root, true) \
  I(min_distance_for_null_move, -64000, 64000, 128) \
  I(min_ply_for_null_move, 0, 64000, 0) \
  I(max_ply_for_null_move, 0, 64000, 64000) \
  B(skip_null_move_if_side_on_move_is_searching_for_mate, false) \
  B(skip_null_move_if_enemy_is_searching_for_mate, false) \
  I(maximum_material_margin_for_null_move, -32767000, 32767000, 200) \
  B(skip_enhanced_transposition_cutoff_if_searching_null_move, false) \
  B(skip_perpetual_check_test_if_searching_null_move, false) \
  B(skip_razoring_if_searching_null_move, false) \
  B(skip_extended_futility_pruning_if_searching_null_move, false) \
  B(skip_lmr_at_the_next_depth_if_searching_null_move, false) \
  B(skip_lmr_at_the_depth_after_the_next_if_searching_null_move, false) \
  I(null_move_reduction_critical_distance, -64000, 64000, 550) \
  I(min_null_move_search_reduction, 0, 64000, 256) \
  I(max_null_move_search_reduction, 0, 64000, 512) \
  I(min_distance_for_mate_threat_test, -64000, 64000, -64000) \
  I(min_depth_for_iid_if_searching_pv_move, 0, 64000, 128) \
  I(min_depth_for_iid_if_not_searching_pv_move, 0, 64000, 400) \
  I(iid_critical_distance, 0, 64000, 550) \
  I(iid_min_reduction, 16, 64000, 100) \
  I(iid_max_reduction, 16, 64000, 550) \
  I(iid_extra_reduction_if_not_searching_pv_move, -64000, 64000, 250) \
  B(skip_razoring_if_doing_iid, false) \
  B(skip_extended_futility_pruning_if_doing_iid, false) \
  B(enable_position_type_dependent_search_extensions, false) \
  B(disable_selective_techniques_if_threats_exist, true) \
  B(disable_selective_techniques_if_searching_simple_endgames, true) \
  B(enable_limited_razoring_if_searching_pv_move, true) \
  B(enable_limited_razoring_if_not_searching_pv_move, true) \
  I(min_distance_for_limited_razoring, 0, 64000, 128) \
  I(max_distance_for_limited_razoring, 0, 64000, 900) \
  B(skip_limited_razoring_if_searching_for_mate, true) \
  I(minimum_enemy_pieces_left_for_limited_razoring, 0, 64, 10) \
  I(limited_razoring_margin, 0, 32767, 875) \
  B(limited_razoring_reduction_independent_of_current_distance, true) \
  I(limited_razoring_dynamic_reduction_factor, 0, 64000, 64) \
  I(limited_razoring_static_reduced_distance, 0, 64000, 250) \
  B(skip_razoring_when_last_move_was_a_check, false) \
  B(enable_extended_futility_pruning_if_searching_pv_move, true) \
  B(enable_extended_futility_pruning_if_not_searching_pv_move, true) \
  I(min_distance_for_extended_futility_pruning, -64000, 64000, 65) \
  I(max_distance_for_extended_futility_pruning, -64000, 64000, 350) \
  B(skip_extended_futility_pruning_if_searching_for_mate, true) \
  I(extended_futility_pruning_margin, 0, 32767, 625) \
  B(skip_extended_futility_pruning_when_last_move_was_a_check, false) \
  B(enable_futility_pruning_if_searching_pv_move, true) \
  B(enable_futility_pruning_if_not_searching_pv_move, true) \
  I(max_distance_for_futility_pruning, -64000, 64000, 600) \
  B(skip_futility_pruning_if_searching_for_mate, true) \
  I(futility_pruning_margin, 0, 32767, 275) \
  B(enable_late_move_reduction, true) \
  B(enable_extended_late_move_reduction, true) \
  I(standard_late_move_reduction, 0, 64000, 128) \
  I(extended_late_move_reduction, 0, 64000, 320) \
  B(skip_late_move_reduction_if_in_principal_variation, false) \
  B(skip_late_move_reduction_if_extended, false) \
  B(enable_aggressive_history_pruning, true) \
  B(enable_verification_search, true) \
  I(required_distance_to_probe_hashtables, -64000, 64000, -64000) \
  I(required_distance_to_store_hashtables, -64000, 64000, -64000) \
  I(generate_checking_moves_min_distance, -64000, 64000, -128) \
  I(search_every_normal_check_in_quiescence_min_distance, -64000, 64000, -16) \
  I(search_every_discovered_check_in_quiescence_min_distance, -64000, 64000, -16) \
  I(search_every_double_check_in_quiescence_min_distance, -64000, 64000, -64000) \
  B(always_search_hash_move_in_quiescence, false) \
  I(generate_castling_moves_in_quiescence_min_distance, -64000, 64000, 64000) \
  I(max_distance_for_stand_pat_checks, 0, 64000, 32) \
  B(no_stand_pat_check_if_full_searching_simple_endgames, true) \
  B(enable_ettc, true) \
  B(only_use_ettc_in_endgames, true) \
  B(only_use_ettc_on_cut_nodes, true) \
  I(min_distance_for_ettc, 0, 64000, 64) \
  I(max_distance_for_ettc, 0, 64000, 128) \
  I(max_pieces_left_for_ettc, 0, 64, 10) \
  B(ettc_should_remove_refuted_moves, true) \
  I(full_simple_check_extension_bonus, -64000, 64000, 6) \
  I(limited_simple_check_extension_bonus, -64000, 64000, 3) \
  I(full_discovered_check_extension_bonus, -64000, 64000, 6) \
  I(limited_discovered_check_extension_bonus, -64000, 64000, 3) \
  I(full_double_check_extension_bonus, -64000, 64000, 15) \
  I(limited_double_check_extension_bonus, -64000, 64000, 7) \
  I(full_single_move_extension_bonus, -64000, 64000, 32) \
  I(limited_single_move_extension_bonus, -64000, 64000, 20) \
  I(full_recapture_extension_bonus, -64000, 64000, 6) \
  I(limited_recapture_extension_bonus, -64000, 64000, 2) \
  I(min_captured_piece_for_recapture_extension, -64000, 64000, 1) \
  B(capture_and_recapture_must_be_on_the_same_sq, true) \
  I(full_passer_6th_rank_extension_bonus__non_endgame, -64000, 64000, 2) \
  I(limited_passer_6th_rank_extension_bonus__non_endgame, -64000, 64000, 1) \
  I(full_passer_6th_rank_extension_bonus__endgame, -64000, 64000, 15) \
  I(limited_passer_6th_rank_extension_bonus__endgame, -64000, 64000, 8) \
  B(passer_must_reach_6th_rank_by_non_capture_move, true) \
  I(full_passer_7th_rank_extension_bonus__non_endgame, -64000, 64000, 6) \
  I(limited_passer_7th_rank_extension_bonus__non_endgame, -64000, 64000, 3) \
  I(full_passer_7th_rank_extension_bonus__endgame, -64000, 64000, 25) \
  I(limited_passer_7th_rank_extension_bonus__endgame, -64000, 64000, 15) \
  I(full_rook_on_7th_rank_extension_bonus, -64000, 64000, 2) \
  I(limited_rook_on_7th_rank_extension_bonus, -64000, 64000, 1) \
  I(full_queen_attacked_extension_bonus, -64000, 64000, 3) \
  I(limited_queen_attacked_extension_bonus, -64000, 64000, 2) \
  B(enable_perpetual_check_detection, true) \
  I(full_perpetual_check_threat_extension_bonus, -64000, 64000, 5) \
  I(limited_perpetual_check_threat_extension_bonus, -64000, 64000, 2) \
  B(enable_pin_threat_detection, true) \
  B(consider_only_winning_pins_as_threats, false) \
  B(skip_stand_pat_because_of_pin_threat, false) \
  B(skip_pruning_at_this_ply_because_of_pin_threat, true) \
  B(skip_pruning_at_the_next_ply_because_of_pin_threat, true) \
  I(full_pin_threat_extension_bonus__new_pin, -64000, 64000, 8) \
  I(limited_pin_threat_extension_bonus__new_pin, -64000, 64000, 5) \
  I(full_pin_threat_extension_bonus__tightend_pin, -64000, 64000, 6) \
  I(limited_pin_threat_extension_bonus__tightend_pin, -64000, 64000, 4) \
  I(full_pin_threat_extension_bonus__hashed_pin, -64000, 64000, 6) \
  I(limited_pin_threat_extension_bonus__hashed_pin, -64000, 64000, 5) \
  B(always_assume_that_pin_threat_was_hashed, false) \
  I(full_mate_threat_extension_bonus, -64000, 64000, 20) \
  I(limited_mate_threat_extension_bonus, -64000, 64000, 8) \
  I(extend_if_mate_in_x_moves_threat, 1, 100, 1) \
  I(maximum_distance_for_null_move_mate_threat_test, -64000, 64000, -1) \
  B(limit_distance_for_null_move_mate_threat_test, true) \
  I(full_delayed_extensions_bonus, 0, 64000, 120) \
  I(limited_delayed_extensions_bonus, 0, 64000, 28) \
  I(full_instant_extensions_bonus, 0, 64000, 120) \
  I(limited_instant_extensions_bonus, 0, 64000, 28) \
  I(full_total_extensions_bonus, 0, 64000, 150) \
  I(limited_total_extensions_bonus, 0, 64000, 50) \
  B(no_history_bonus_for_tactical_moves, true) \
  A(checking_move_sorting_bonus_if_not_playing_for_mate, 4, -511, 511, 0, 15, 10, 65) \
  A(checking_move_sorting_bonus_if_playing_for_mate, 4, -511, 511, 0, 70, 50, 75) \
  I(safe_queen_check_very_close_to_king_sorting_bonus, -511, 511, 75) \
  I(safe_queen_check_quite_close_to_king_sorting_bonus, -511, 511, 10) \
  I(safe_queen_check_not_close_to_king_sorting_bonus, -511, 511, 6) \
  I(safe_non_queen_check_sorting_bonus, -511, 511, 4) \
  A(capture_move_sorting_bonus, 6, -511, 511, 0, 4, 5, 5, 6, 10) \
  I(very_promising_tactical_move_margin, 0, 32767, 150) \
  I(material_win_sorting_bonus__multiplicator, -100, 100, 1) \
  I(material_win_sorting_bonus__divisor, 1, 100, 8) \
  I(material_win_sorting_bonus__minimum, -511, 511, 15) \
  I(material_quite_equal_sorting_bonus__multiplicator, -100, 100, 1) \
  I(material_quite_equal_sorting_bonus__divisor, 1, 100, 16) \
  I(material_quite_equal_sorting_bonus__minimum, -511, 511, 0) \
  I(material_loss_sorting_malus__multiplicator, -100, 100, 1) \
  I(material_loss_sorting_malus__divisor, 1, 100, 16) \
  I(material_loss_sorting_malus__minimum, -511, 511, 8) \
  I(tactical_moves_minimum_sorting_value, 0, 511, 256) \
  I(tactical_moves_default_sorting_value, 0, 511, 325) \
  I(promising_move_minimum_sorting_value, 0, 511, 350) \
  B(enable_killer_heuristic_for_move_ordering, true) \
  B(if_killer1_is_promising_tactical_move_then_search_first, true) \
  I(max_promising_tacticals_before_killer_one, 0, 1000, 2) \
  I(killer1_bonus__quiescence, -511, 511, 300) \
  I(killer2_bonus__quiescence, -511, 511, 200) \
  I(wins_enough_material_to_reach_at_least_beta__quiescence, -511, 511, 30) \
  B(enable_best_history_moves_before_remaining_tacticals, false) \
  B(search_all_tacticals_first_if_playing_for_mate, true) \
  I(max_material_margin_to_search_history_moves_before_tacticals, -32767000, 32767000, 150) \
  I(max_history_moves_before_remaining_tacticals, 0, 1000, 0) \
  B(enable_static_move_ordering_from_sq_malus, true) \
  B(enable_static_move_ordering_to_sq_bonus, true) \
  B(enable_static_move_ordering_piece_dependent_bonus, true) \
  I(randomize_move_ordering_of_remaining_moves, 0, 200, 8) \
  I(randomize_quiescence_move_ordering, 0, 1000, 8) \
  B(score_checking_move_should_neglect_trade_knight_vs_bishop, true)
// clang-format on
