#include "eval/weights.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "core/bitboard_tables.h"
#include "core/board.h"
#include "eval/evaluator.h"
#include "eval/terms_internal.h"

// Constant-initialised, so it is complete before any code runs and no
// start-up order matters.
constinit const EvaluationWeights evaluation_weights = {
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

// Where each group of the block starts, in 32-bit slots (a square mask takes
// two): the order is fixed, and a member added or moved shows up here.
constexpr size_t Slot(size_t offset) { return offset / sizeof(ScorePair); }
static_assert(Slot(offsetof(EvaluationWeights, knight_protects_knight_opening)) == 10);
static_assert(Slot(offsetof(EvaluationWeights, queen_early_opening)) == 19);
static_assert(Slot(offsetof(EvaluationWeights, knights_before_c_and_f_pawns)) == 25);
static_assert(Slot(offsetof(EvaluationWeights, knight_protects_knight)) == 28);
static_assert(Slot(offsetof(EvaluationWeights, bishop_pair_bonus)) == 37);
static_assert(Slot(offsetof(EvaluationWeights, bishop_pair_openness)) == 38);
static_assert(Slot(offsetof(EvaluationWeights, rook_file_mobility)) == 74);
static_assert(Slot(offsetof(EvaluationWeights, PASSED_PAWN_RANK)) == 114);
static_assert(Slot(offsetof(EvaluationWeights, rook_behind_passed)) == 121);
static_assert(Slot(offsetof(EvaluationWeights, connected_passed_by_rank)) == 132);
static_assert(Slot(offsetof(EvaluationWeights, iqp_full_material)) == 150);
static_assert(Slot(offsetof(EvaluationWeights, doubled)) == 157);
static_assert(Slot(offsetof(EvaluationWeights, centre_pawn_blocked_by_piece)) == 185);
static_assert(Slot(offsetof(EvaluationWeights, wing_majority_bonus)) == 188);
static_assert(Slot(offsetof(EvaluationWeights, majority_away_from_king)) == 201);
static_assert(Slot(offsetof(EvaluationWeights, undeveloped_queen_side)) == 203);
static_assert(Slot(offsetof(EvaluationWeights, king_out_of_home)) == 209);
static_assert(Slot(offsetof(EvaluationWeights, king_castling_pending)) == 213);
static_assert(Slot(offsetof(EvaluationWeights, king_on_second_rank)) == 214);
static_assert(Slot(offsetof(EvaluationWeights, castling_path_pieces)) == 249);
static_assert(Slot(offsetof(EvaluationWeights, knight_mobility)) == 253);
static_assert(Slot(sizeof(EvaluationWeights)) == 262);

PhaseCurve phase_curve;

void InitializePhaseCurve() {
  for (int k = 0; k < 14; ++k) {
    const double x = (13 - k) / 13.0;
    const double y = 0.24875006018 * x * x * x + 0.11095692200031873 * x * x + 0.7854795236172942 * x -
                     0.07369495345398903;
    phase_curve.entry[k] = std::clamp(y, 0.0, 1.0);
  }
}

void InitializeEvaluation() {
  static bool done = false;
  if (done) return;
  done = true;
  InitializeBitboardTables();
  InitializePhaseCurve();
}

double CoverCurve(int cover) {
  if (cover < -9) return 1.0;
  if (cover > 4) return 0.0;
  const double t = cover;
  return std::clamp(0.172185814 - 0.0347771834536 * t - 0.0000171074236 * t * t, 0.0, 1.0);
}

double PressureCurve(int pressure) {
  if (pressure >= 30) return 1.0;
  if (pressure < -4) return 0.0;
  const double x = pressure;
  return std::clamp(0.07126673933070571 + 0.0337458699134167 * x + 0.0006210098320527342 * x * x -
                        0.000019645048633650176 * x * x * x,
                    0.0, 1.0);
}

namespace {

using eval_terms::FileOf;
using eval_terms::RankOf;

bool OnCentralFile(int square) { return FileOf(square) >= 3 && FileOf(square) <= 5; }

// Material part of the blend factor: imbalance pushes towards the attacking
// half, especially in the middlegame.
int MaterialTerm(const Board& board, int middlegame) {
  const int m = std::abs(static_cast<int>(board.State().material));
  if (m >= 255) return middlegame ? 6 : 4;
  if (m >= 50) return middlegame ? 1 : -1;
  return middlegame ? -1 : -3;
}

int QueenTerm(const Board& board) {
  const bool white_queens = board.pieces[WHITE].queens != 0;
  const bool black_queens = board.pieces[BLACK].queens != 0;
  if (!white_queens && !black_queens) return -3;
  int d = white_queens != black_queens ? 2 : 0;
  const int u = board.pieces[WHITE].minor_units + board.pieces[BLACK].minor_units;
  if (u >= 24)
    d += 1;
  else if (u >= 18)
    d += 0;
  else if (u >= 12)
    d -= 1;
  else
    d -= 2;
  return d;
}

// Kings that have left their home ranks or stand in the centre, or castled
// on opposite wings, make the position sharper.
double KingPlacementBase(const Board& board, double phase) {
  const double q = 1.0 - phase;
  const int white_king = board.pieces[WHITE].king_square;
  const int black_king = board.pieces[BLACK].king_square;
  double b = 4.0;
  if (OnCentralFile(white_king)) b += 0.8 * q;
  if (RankOf(white_king) >= 2) b += 3 * q;
  if (OnCentralFile(black_king)) b += 0.8 * q;
  if (RankOf(black_king) <= 5) b += 3 * q;
  const bool white_queen_wing = FileOf(white_king) <= 2, white_king_wing = FileOf(white_king) >= 6;
  const bool black_queen_wing = FileOf(black_king) <= 2, black_king_wing = FileOf(black_king) >= 6;
  if ((white_queen_wing && black_king_wing) || (white_king_wing && black_queen_wing)) b += 1.2;
  return b;
}

}  // namespace

int Evaluator::BlendScore(ScorePair packed, int middlegame, const Board& board) {
  const int positional = PositionalHalf(packed);
  const int attacking = AttackingHalf(packed);
  const int p = settings->personality;
  if (p >= 1000) return attacking;
  if (p <= -1000) return positional;

  const int d = MaterialTerm(board, middlegame) + QueenTerm(board);
  const int c = openness / 4;
  const double b = KingPlacementBase(board, phase);
  const double w = CoverCurve(king[WHITE].cover) * PressureCurve(king[WHITE].pressure);
  const double k = CoverCurve(king[BLACK].cover) * PressureCurve(king[BLACK].pressure);
  const double danger = std::max({w * k + 0.25, w, k}) * (8 * (w + k + w * k) + b);
  const int a = danger < 20 ? static_cast<int>(danger + 0.5) : 20;

  const int j = p + d + c + a;
  if (j <= 0) return positional;
  if (j >= 16) return attacking;
  return (positional * (16 - j) + attacking * j) / 16;
}
