/*
 * Pins the layout of EvaluationWeights with compile-time checks, fills the phase curve and
 * tabulates two king curves. It also mixes a packed score's two halves into one value.
 * InitializeEvaluation runs its setup once, while the king curves are constant tables built by the
 * compiler. BlendScore draws on the personality setting, material balance, queens, openness, phase
 * and each king's cover and pressure. From these it picks a factor j from 0 to 16, then
 * interpolates between the positional and attacking halves.
 */
#include "eval/weights.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>

#include "core/bitboard_tables.h"
#include "core/board.h"
#include "eval/evaluator.h"
#include "eval/terms_internal.h"

// Where each group of the block starts, in 32-bit slots (a square mask takes
// two): the order is fixed, and a member added or moved shows up here.
constexpr size_t Slot(size_t offset) { return offset / sizeof(ScorePair); }
// The gap between two asserted slots is the number of slots the members between them take. For
// example, 10 then 19 leaves nine slots.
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

// Written only by InitializePhaseCurve, so it holds zeros until InitializeEvaluation has run.
PhaseCurve phase_curve;

void InitializePhaseCurve() {
  for (int k = 0; k < 14; ++k) {
    // x runs from 1 at k = 0 down to 0 at k = 13. At x = 1 the cubic gives about 1.0715, clamped
    // to 1.0; at x = 0 it gives -0.0737, clamped to 0.0.
    const double x = (13 - k) / 13.0;
    const double y = 0.24875006018 * x * x * x + 0.11095692200031873 * x * x + 0.7854795236172942 * x -
                     0.07369495345398903;
    phase_curve.entry[k] = std::clamp(y, 0.0, 1.0);
  }
}

void InitializeEvaluation() {
  // The static flag makes every later call return at once.
  static bool done = false;
  if (done) return;
  done = true;
  InitializeBitboardTables();
  InitializePhaseCurve();
}

namespace {

// The two king curves are polynomials read at small integer arguments only,
// so they are tabulated once, at compile time, over the range where they
// are not flat.
constexpr int COVER_CURVE_LOW = -9;
constexpr int COVER_CURVE_HIGH = 4;
constexpr int PRESSURE_CURVE_LOW = -4;
constexpr int PRESSURE_CURVE_HIGH = 29;

// At cover 0 this gives 0.1722, and at cover 4 it gives about 0.0328. The value falls as cover
// grows.
constexpr double CoverPolynomial(int cover) {
  const double t = cover;
  return std::clamp(0.172185814 - 0.0347771834536 * t - 0.0000171074236 * t * t, 0.0, 1.0);
}

// At pressure 0 this gives about 0.0713. At -4 and -3 the cubic is negative and clamps to 0; at 29
// it reaches about 1.093 and clamps to 1.
constexpr double PressurePolynomial(int pressure) {
  const double x = pressure;
  return std::clamp(0.07126673933070571 + 0.0337458699134167 * x + 0.0006210098320527342 * x * x -
                        0.000019645048633650176 * x * x * x,
                    0.0, 1.0);
}

// Entry x - LOW holds curve(x). That gives 14 entries for cover and 34 for pressure.
template <int LOW, int HIGH>
constexpr std::array<double, HIGH - LOW + 1> Tabulate(double (*curve)(int)) {
  std::array<double, HIGH - LOW + 1> table{};
  for (int x = LOW; x <= HIGH; ++x) table[x - LOW] = curve(x);
  return table;
}

constexpr auto COVER_CURVE = Tabulate<COVER_CURVE_LOW, COVER_CURVE_HIGH>(CoverPolynomial);
constexpr auto PRESSURE_CURVE = Tabulate<PRESSURE_CURVE_LOW, PRESSURE_CURVE_HIGH>(PressurePolynomial);

}  // namespace

double CoverCurve(int cover) {
  if (cover < COVER_CURVE_LOW) return 1.0;
  if (cover > COVER_CURVE_HIGH) return 0.0;
  return COVER_CURVE[cover - COVER_CURVE_LOW];
}

double PressureCurve(int pressure) {
  if (pressure > PRESSURE_CURVE_HIGH) return 1.0;
  if (pressure < PRESSURE_CURVE_LOW) return 0.0;
  return PRESSURE_CURVE[pressure - PRESSURE_CURVE_LOW];
}

namespace {

using eval_terms::FileOf;
using eval_terms::RankOf;

bool OnCentralFile(int square) { return FileOf(square) >= 3 && FileOf(square) <= 5; }

// Material part of the blend factor: imbalance pushes towards the attacking
// half, especially in the middlegame.
int MaterialTerm(const Board& board, int middlegame) {
  // The absolute value makes the term depend on the size of the imbalance, not on which side
  // leads. For example, m = 300 in the middlegame gives 6.
  const int m = std::abs(static_cast<int>(board.State().material));
  if (m >= 255) return middlegame ? 6 : 4;
  if (m >= 50) return middlegame ? 1 : -1;
  return middlegame ? -1 : -3;
}

// With no queens the result is -3. A queen for one side only starts d at 2. For example, a lone
// white queen with 20 minor units in total gives 2.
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
  // q grows as phase falls, so the king terms weigh more then. The opposite-wing bonus of 1.2 is
  // added whatever the phase. For example, phase 0.5 and a white king on the e-file add 0.4.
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
  // Each curve product lies in [0, 1] and b is at least 4, so danger is at least 1. For example, w
  // = 0.5 and k = 0 give 0.5 * (4 + b), which is 4 when b = 4, rounded by the +0.5 below.
  const double danger = std::max({w * k + 0.25, w, k}) * (8 * (w + k + w * k) + b);
  const int a = danger < 20 ? static_cast<int>(danger + 0.5) : 20;

  const int j = p + d + c + a;
  if (j <= 0) return positional;
  if (j >= 16) return attacking;
  // Integer division truncates. For example, j = 4 with halves 20 and 36 gives (20 * 12 + 36 * 4)
  // / 16 = 24.
  return (positional * (16 - j) + attacking * j) / 16;
}
