// Pawn races: passed pawns the defending king cannot catch (rule of the
// square), pawns that win on their own by the built-in king-and-pawn table,
// and, in pure pawn endings, races probed pair by pair in the kp_kp file.
#include "bitbases/bitbases.h"
#include "core/bitboard_tables.h"
#include "core/board.h"
#include "core/score.h"
#include "eval/endgame_internal.h"
#include "eval/evaluator.h"
#include "eval/terms_internal.h"

using namespace eval_terms;

namespace {

// By relative row; [0] with the pawn's side to move, [1] with the other.
constexpr int UNSTOPPABLE_PAWN_BONUS[2][8] = {{0, 640, 640, 720, 760, 800, 920, 0},
                                              {0, 520, 520, 640, 720, 760, 800, 0}};
constexpr int WINNING_PAWN_BONUS[8] = {0, 210, 210, 215, 225, 240, 250, 0};

constexpr int RACE_WIN = 150;

// Value of a side's most advanced unstoppable leading passed pawn, 0 when none.
int UnstoppableValue(int side, const Board& board, Bitboard leading_passed) {
  const int enemy_king = board.pieces[side ^ 1].king_square;
  const Bitboard unstoppable =
      leading_passed & bitboard_tables.unstoppable_pawns[side][enemy_king][board.side_to_move != WHITE];
  if (unstoppable == 0) return 0;
  const int pawn = MostAdvanced(side, unstoppable);
  const int column = board.side_to_move == side ? 0 : 1;
  return UNSTOPPABLE_PAWN_BONUS[column][RelativeRank(side, pawn)];
}

// Race value of White's pawn w against Black's pawn b, kings as on the board.
int RaceValue(const Board& board, int white_pawn, int black_pawn) {
  const int side = board.side_to_move != WHITE ? BLACK : WHITE;
  const int entry = OrvexBitbases::LookupTwoPawnsBitbase(
      side, board.pieces[WHITE].king_square, board.pieces[BLACK].king_square, white_pawn, black_pawn);
  if (entry != 1 && entry != 3) return 0;
  const bool mover_wins = entry == 3;
  const bool white_wins = (side == WHITE) == mover_wins;
  return white_wins ? RACE_WIN : -RACE_WIN;
}

// Max over White's pawns (most advanced first) of the min over Black's; an
// inner scan stops once it cannot raise the maximum.
int MaxMinRace(const Board& board, Bitboard white_leaders, Bitboard black_leaders) {
  int best = -INFINITE_SCORE;
  for (Bitboard w = white_leaders; w != 0;) {
    const int white_pawn = HighestSquare(w);
    w &= ~SquareBit(white_pawn);
    int worst = INFINITE_SCORE;
    for (Bitboard b = black_leaders; b != 0 && worst > best;) {
      const int v = RaceValue(board, white_pawn, PopLowestSquare(b));
      if (v < worst) worst = v;
    }
    if (worst > best) best = worst;
  }
  return best;
}

}  // namespace

int Evaluator::WinningPawnSum(int colour, const Board& board) {
  const int own_king = board.pieces[colour].king_square;
  const int enemy_king = board.pieces[colour ^ 1].king_square;
  const int m = board.side_to_move == colour ? 0 : 1;
  int sum = 0;
  for (int file = 0; file < 8; ++file) {
    const Bitboard leader = pawns[colour].leading_passed & FileMask(file);
    if (leader == 0) continue;
    const int pawn = LowestSquare(leader);
    const bool draw = colour == WHITE
                          ? (OrvexBitbases::single_pawn_bitbases_data[m][pawn][own_king] >> enemy_king) & 1
                          : (OrvexBitbases::single_pawn_bitbases_data[m][Mirror(pawn)][Mirror(own_king)] >>
                             Mirror(enemy_king)) &
                                1;
    if (draw) continue;
    sum += WINNING_PAWN_BONUS[RelativeRank(colour, pawn)];
    if (sum > 399) return 400;
  }
  return sum;
}

int Evaluator::EvaluatePawnRaces(const Board& board) {
  const Bitboard white_leaders = pawns[WHITE].leading_passed;
  const Bitboard black_leaders = pawns[BLACK].leading_passed;
  if (white_leaders == 0 && black_leaders == 0) return 0;
  if (black_leaders == 0) {
    const int unstoppable = UnstoppableValue(WHITE, board, white_leaders);
    return 2 * (unstoppable != 0 ? unstoppable : WinningPawnSum(WHITE, board));
  }
  if (white_leaders == 0) {
    const int unstoppable = UnstoppableValue(BLACK, board, black_leaders);
    return -2 * (unstoppable != 0 ? unstoppable : WinningPawnSum(BLACK, board));
  }
  // Never read the race file unless it is mapped.
  if (OrvexBitbases::two_pawns_bitbase_data == nullptr) return 0;
  return MaxMinRace(board, white_leaders, black_leaders);
}

int Evaluator::EvaluateUnstoppablePawns(const Board& board, int& follow_up) {
  follow_up = 0;
  const PieceSet& white = board.pieces[WHITE];
  const PieceSet& black = board.pieces[BLACK];
  const bool black_has_pieces = black.minor_units + black.major_units != 0;
  const bool white_has_pieces = white.minor_units + white.major_units != 0;
  if (!black_has_pieces) {
    if (pawns[WHITE].leading_passed == 0) return 0;
    const int unstoppable = UnstoppableValue(WHITE, board, pawns[WHITE].leading_passed);
    if (unstoppable != 0) return unstoppable;
    if (pawns[BLACK].passed != 0) {
      follow_up = 1;
      return 0;
    }
    return WinningPawnSum(WHITE, board);
  }
  if (white_has_pieces) return 0;
  if (pawns[BLACK].leading_passed == 0) return 0;
  const int unstoppable = UnstoppableValue(BLACK, board, pawns[BLACK].leading_passed);
  if (unstoppable != 0) return -unstoppable;
  if (pawns[WHITE].passed != 0) {
    follow_up = 2;
    return 0;
  }
  return -WinningPawnSum(BLACK, board);
}

// The side's winning-pawn sum, but only when it controls a square on the
// path of every enemy leading passed pawn (away from its own king's ring).
int Evaluator::EvaluateControlledRace(int colour, const Board& board) {
  const PieceSet& own = board.pieces[colour];
  const int enemy = colour ^ 1;
  const Bitboard control = (side[colour].attacks & ~bitboard_tables.king_attacks[own.king_square]) |
                           (own.all & ~SquareBit(own.king_square));
  for (Bitboard b = pawns[enemy].leading_passed; b != 0;) {
    const int pawn = PopLowestSquare(b);
    const int start_row = enemy == WHITE ? 1 : 6;
    const int step = Ahead(enemy);
    int first = pawn + step;
    if (RankOf(pawn) == start_row) first += step;
    Bitboard path = 0;
    for (int s = first; s >= 0 && s < 64; s += step) path |= SquareBit(s);
    if ((path & control) == 0) return 0;
  }
  const int sum = WinningPawnSum(colour, board);
  return colour == WHITE ? sum : -sum;
}
