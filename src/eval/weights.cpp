#include "eval/weights.h"

#include <algorithm>
#include <cstdlib>

#include "core/board.h"
#include "eval/evaluator.h"

// Constant-initialised: no start-up order matters.
const EvaluationWeights evaluation_weights = {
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
    .knights_before_c_and_f_pawns = MakeScorePair(4, 8),
    .e3_pawn_cramped = MakeScorePair(25, 35),
    .e3_pawn_passive = MakeScorePair(10, 20),
    .bishop_pair_bonus = MakeScorePair(50, 50),
    .PASSED_PAWN_RANK = {MakeScorePair(-127, -127), MakeScorePair(10, 5), MakeScorePair(12, 7),
                         MakeScorePair(18, 10), MakeScorePair(30, 20), MakeScorePair(55, 46),
                         MakeScorePair(140, 140)},
    .undeveloped_queen_side = MakeScorePair(18, 45),
    .undeveloped_king_side = MakeScorePair(14, 40),
    .unfinished_fianchetto_king_side = MakeScorePair(8, 14),
    .unfinished_fianchetto_queen_side = MakeScorePair(5, 8),
    .tempo = MakeScorePair(6, 14),
    .king_safety_base = MakeScorePair(-20, -100),
    .king_castling_pending = MakeScorePair(65, 75),
    .castling_path_pieces = {MakeScorePair(-4, -8), MakeScorePair(4, 8), MakeScorePair(8, 10),
                             MakeScorePair(12, 14)},
};

PhaseCurve phase_curve;

void InitializePhaseCurve() {
  for (int k = 0; k < 14; ++k) {
    const double x = (13 - k) / 13.0;
    const double y = 0.24875006018 * x * x * x + 0.11095692200031873 * x * x + 0.7854795236172942 * x -
                     0.07369495345398903;
    phase_curve.entry[k] = std::clamp(y, 0.0, 1.0);
  }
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

int FileOf(int square) { return square & 7; }
int RankOf(int square) { return square >> 3; }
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
