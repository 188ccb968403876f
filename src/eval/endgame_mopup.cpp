// Positions without pawns, or with a pawnless side far behind: drive the
// weaker king to the edge (or the right corner), or hold a near-equal ending.
#include <cstdlib>

#include "core/attacks.h"
#include "core/bitboard_tables.h"
#include "core/board.h"
#include "eval/endgame_internal.h"
#include "eval/evaluator.h"
#include "eval/terms_internal.h"

using namespace eval_terms;

namespace {

// Symmetric on both axes, so the square order does not matter.
constexpr int8_t CENTRALISATION[64] = {
    -80, -68, -56, -44, -44, -56, -68, -80,  //
    -68, -12, -4,  4,   4,   -4,  -12, -68,  //
    -56, -4,  14,  24,  24,  14,  -4,  -56,  //
    -44, 4,   24,  44,  44,  24,  4,   -44,  //
    -44, 4,   24,  44,  44,  24,  4,   -44,  //
    -56, -4,  14,  24,  24,  14,  -4,  -56,  //
    -68, -12, -4,  4,   4,   -4,  -12, -68,  //
    -80, -68, -56, -44, -44, -56, -68, -80,
};

// By the weak king's square, rank 8 first as written: the dark corners a1
// and h8 are where a dark-squared bishop mates.
constexpr int8_t KNIGHT_BISHOP_CORNER_TOP_FIRST[64] = {
    -60, -40, 2,   18,  40,  70,  110, 120,  //
    -40, -34, -10, 12,  26,  50,  90,  110,  //
    2,   -10, -30, -20, -10, 36,  50,  70,   //
    18,  12,  -20, -52, -52, -10, 26,  40,   //
    40,  26,  -10, -52, -52, -20, 12,  18,   //
    70,  50,  36,  -10, -20, -30, -10, 2,    //
    110, 90,  50,  26,  12,  -10, -34, -40,  //
    120, 110, 70,  40,  18,  2,   -40, -60,
};

// By the piece type (knight, then the long-range pieces) and its king
// distance from its own king (1-7; 0 never occurs).
constexpr int MOP_UP_PIECE_DISTANCE[2][8] = {{0, 10, 8, 4, -10, -20, -40, -70},
                                             {0, 6, 4, 2, -4, -6, -12, -16}};
constexpr int MOP_UP_PAWN_RANK[8] = {0, 0, 4, 20, 52, 76, 100, 0};

constexpr Bitboard CORNER_REGION = 0xc3c3000000000000ull | 0x000000000000c3c3ull;
constexpr Bitboard EDGE = 0xff818181818181ffull;

bool OppositionPattern(int strong_king, int weak_king) {
  return bitboard_tables.manhattan_distance[strong_king][weak_king] == 2 && (EDGE & SquareBit(weak_king)) &&
         !(EDGE & SquareBit(strong_king));
}

int PieceDistanceValue(int piece_code, int distance) {
  return MOP_UP_PIECE_DISTANCE[piece_code == KNIGHT ? 0 : 1][distance];
}

bool IsUndefended(int square, const Board& board, const PieceSet& owner) {
  return !IsAttackedByPieces(square, board, owner);
}

// The men of a set other than king and pawns.
Bitboard PiecesOf(const PieceSet& set) { return set.knights | set.bishops | set.rooks | set.queens; }

// Sum over the weak side's pieces of the distance term (negated) plus the
// bonus for each one its own pieces do not defend; `divisor` scales the first.
int WeakPieceTerms(const PieceSet& weak, const Board& board, int divisor, int undefended_bonus) {
  int score = 0;
  for (Bitboard b = PiecesOf(weak); b != 0;) {
    const int square = PopLowestSquare(b);
    const int distance = bitboard_tables.king_distance[weak.king_square][square];
    score -= PieceDistanceValue(std::abs(board.squares[square]), distance) / divisor;
    if (IsUndefended(square, board, weak)) score += undefended_bonus;
  }
  return score;
}

}  // namespace

int KnightBishopCornerScore(int strong_king, int bishop_square, int weak_king) {
  const bool dark_bishop = (DARK_SQUARE_SET & SquareBit(bishop_square)) != 0;
  const int corner_square = dark_bishop ? weak_king : Mirror(weak_king);
  return 1000 + CENTRALISATION[strong_king] - 4 * bitboard_tables.king_distance[weak_king][strong_king] -
         ((CORNER_REGION & SquareBit(strong_king)) ? 100 : 0) +
         KNIGHT_BISHOP_CORNER_TOP_FIRST[Mirror(corner_square)];
}

int MopUpLargeAdvantage(const PieceSet& strong, const PieceSet& weak, const Board& board) {
  const int sk = strong.king_square;
  const int wk = weak.king_square;
  if (board.material_units == 6 && strong.pawns == 0 && strong.bishops != 0 && strong.knights != 0)
    return KnightBishopCornerScore(sk, LowestSquare(strong.bishops), wk);

  int score = std::abs(board.State().material);
  if (OppositionPattern(sk, wk))
    score += 40;
  else
    score -= 3 * CENTRALISATION[wk] / 2;

  if ((weak.all & ~SquareBit(wk)) != 0)
    score += 650 + WeakPieceTerms(weak, board, 1, 6);
  else
    score += 2000;

  for (Bitboard b = PiecesOf(strong); b != 0;)
    score -= 2 * bitboard_tables.king_distance[wk][PopLowestSquare(b)];
  score -= 4 * bitboard_tables.manhattan_distance[wk][sk];
  score += CENTRALISATION[sk];

  const int strong_side = board.squares[sk] > 0 ? WHITE : BLACK;
  for (Bitboard b = strong.pawns; b != 0;)
    score += MOP_UP_PAWN_RANK[RelativeRank(strong_side, PopLowestSquare(b))];
  return score;
}

int MopUpSmallAdvantage(const PieceSet& strong, const PieceSet& weak, const Board& board) {
  const int sk = strong.king_square;
  const int wk = weak.king_square;
  int score = std::abs(board.State().material) / 4;
  if (OppositionPattern(sk, wk))
    score += 100;
  else
    score -= CENTRALISATION[wk];
  score += CENTRALISATION[sk] / 2;
  score += WeakPieceTerms(weak, board, 1, 10);
  return score < 0 ? 0 : score;
}

int MopUpBalanced(const PieceSet& own, const PieceSet& enemy, const Board& board) {
  int score =
      OppositionPattern(own.king_square, enemy.king_square) ? 20 : -(CENTRALISATION[enemy.king_square] / 8);
  return score + WeakPieceTerms(enemy, board, 4, 6);
}

int MaterialAndMopUpBalanced(const Board& board) {
  const int material = board.State().material;
  const int white_view = board.side_to_move == WHITE ? material : -material;
  const PieceSet& white = board.pieces[WHITE];
  const PieceSet& black = board.pieces[BLACK];
  return white_view / 8 + MopUpBalanced(white, black, board) - MopUpBalanced(black, white, board);
}

int EvaluateMaterialAndMopUp(const Board& board) {
  const int material = board.State().material;
  const int white_view = board.side_to_move == WHITE ? material : -material;
  int score;
  int bonus;
  if (std::abs(material) > 20) {
    const bool white_strong = white_view > 0;
    const PieceSet& strong = board.pieces[white_strong ? WHITE : BLACK];
    const PieceSet& weak = board.pieces[white_strong ? BLACK : WHITE];
    if (std::abs(material) >= 500) {
      score = MopUpLargeAdvantage(strong, weak, board);
      bonus = 6;
    } else {
      score = MopUpSmallAdvantage(strong, weak, board);
      bonus = 4;
    }
    if (!white_strong) score = -score;
  } else {
    score = MaterialAndMopUpBalanced(board);
    bonus = 3;
  }
  return (board.side_to_move == WHITE ? score : -score) + bonus;
}
