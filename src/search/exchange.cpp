#include "search/exchange.h"

#include <algorithm>
#include <cstdlib>

#include "core/attacks.h"
#include "core/bitboard_tables.h"
#include "settings/search_parameters.h"

namespace {

// One capture per man on the board, plus the move itself.
constexpr int SWAP_LIST_SIZE = 34;

// A bishop taken for a knight gains 10; smaller gains read as no threat when
// the setting asks so.
constexpr int MIN_COUNTED_THREAT = 11;

// Type fields hold 0-7; 7 names no piece.
int ExchangeValue(int type) { return type <= KING ? EXCHANGE_VALUE[type + 6] : 0; }

// Bishops and queens, and rooks and queens, of both colours: the men that can
// stand behind another on a line through the target.
struct LineSliders {
  Bitboard diagonal;
  Bitboard straight;

  explicit LineSliders(const Board& board) {
    const PieceSet& w = board.pieces[WHITE];
    const PieceSet& b = board.pieces[BLACK];
    diagonal = w.bishops | b.bishops | w.queens | b.queens;
    straight = w.rooks | b.rooks | w.queens | b.queens;
  }
};

// Sliders that come to see the target once the man on `square` has left it:
// the first man behind it, seen from the target, when he slides that way.
inline Bitboard RevealedAttackers(int target, int square, const Board& board,
                                  const LineSliders& line_sliders) {
  const BitboardTables& t = bitboard_tables;
  const int direction = t.direction[target][square];
  if (direction == DIR_NONE) return 0;
  const bool straight = direction <= DIR_SOUTH;
  const Bitboard sliders = straight ? line_sliders.straight : line_sliders.diagonal;
  const Bitboard ray = t.rays[direction - 1][square];
  // Most rays hold no slider of the kind: then there is nothing to look up.
  if (!(ray & sliders)) return 0;
  const Bitboard seen = straight ? StraightAttacks(square, board) : DiagonalAttacks(square, board);
  return ray & seen & sliders;
}

// The least valuable man of one side among `attackers`, kings last. The set
// holds at least one man of that side and no other of its men. Written out
// kind by kind: a loop over the sets copied them to the stack on every call.
inline int LeastValuableAttacker(Bitboard attackers, const PieceSet& side, int& type) {
  Bitboard found;
  if ((found = attackers & side.pawns))
    type = PAWN;
  else if ((found = attackers & side.knights))
    type = KNIGHT;
  else if ((found = attackers & side.bishops))
    type = BISHOP;
  else if ((found = attackers & side.rooks))
    type = ROOK;
  else if ((found = attackers & side.queens))
    type = QUEEN;
  else {
    type = KING;
    return side.king_square;
  }
  return LowestSquare(found);
}

int OppositeDirection(int direction) {
  switch (direction) {
    case DIR_WEST:
      return DIR_EAST;
    case DIR_EAST:
      return DIR_WEST;
    case DIR_NORTH:
      return DIR_SOUTH;
    case DIR_SOUTH:
      return DIR_NORTH;
    case DIR_NORTH_WEST:
      return DIR_SOUTH_EAST;
    case DIR_SOUTH_EAST:
      return DIR_NORTH_WEST;
    case DIR_NORTH_EAST:
      return DIR_SOUTH_WEST;
    case DIR_SOUTH_WEST:
      return DIR_NORTH_EAST;
    default:
      return DIR_NONE;
  }
}

// The whole rank, file or diagonal through `square` along `direction`.
Bitboard WholeLine(int square, int direction) {
  const int back = OppositeDirection(direction);
  if (back == DIR_NONE) return 0;
  return SquareBit(square) | bitboard_tables.rays[direction - 1][square] |
         bitboard_tables.rays[back - 1][square];
}

}  // namespace

int StaticExchangeEvaluation(Move move, const Board& board) {
  const int to = MoveTo(move);
  const int from = MoveFrom(move);
  const int mover = board.side_to_move;
  const LineSliders line_sliders(board);

  // The moving piece no longer blocks the slider behind it.
  Bitboard attackers = AttackersOf(to, board) & ~SquareBit(from);
  attackers |= RevealedAttackers(to, from, board, line_sliders);

  // Most captures are not answered: then the exchange is the capture itself.
  const int captured_value = ExchangeValue(MoveCaptured(move));
  if (!(attackers & board.pieces[mover ^ 1].all)) return captured_value;

  // Any promotion is judged as a queen standing on the target.
  int on_target_value = ExchangeValue(MovePromotion(move) ? QUEEN : MovePiece(move));

  // gain[d]: what the side making capture d has won if the exchange stops
  // there, in its own sign.
  int gain[SWAP_LIST_SIZE];
  gain[0] = captured_value;
  int depth = 0;
  int side = mover ^ 1;
  while (depth + 1 < SWAP_LIST_SIZE) {
    const PieceSet& pieces = board.pieces[side];
    const Bitboard own_attackers = attackers & pieces.all;
    if (!own_attackers) break;
    int type = 0;
    const int square = LeastValuableAttacker(own_attackers, pieces, type);
    // The piece taken is the one that made the previous capture.
    ++depth;
    gain[depth] = on_target_value - gain[depth - 1];
    on_target_value = ExchangeValue(type);
    attackers ^= SquareBit(square);
    attackers |= RevealedAttackers(to, square, board, line_sliders);
    side ^= 1;
  }

  // Each side makes its capture only when it does better by it.
  while (depth > 0) {
    gain[depth - 1] = std::min(gain[depth - 1], -gain[depth]);
    --depth;
  }
  return gain[0];
}

int BestThreatAfterMove(Move move, const Board& board) {
  const int to = MoveTo(move);
  const int from = MoveFrom(move);
  const int type = MovePiece(move);
  const int mover = board.side_to_move;
  const PieceSet& enemy = board.pieces[mover ^ 1];

  Bitboard targets = AttacksFrom(type, to, mover, board);
  // A slider that moved quietly threatens nothing new along its own line.
  const bool slider = type == BISHOP || type == ROOK || type == QUEEN;
  if (slider && MoveCaptured(move) == 0) targets &= ~WholeLine(to, bitboard_tables.direction[from][to]);
  targets &= enemy.all & ~SquareBit(enemy.king_square);

  int best = 0;
  while (targets) {
    const int square = PopLowestSquare(targets);
    const int captured = std::abs(int(board.squares[square]));
    const Move capture = MakeMoveWord(to, square, type, captured);
    best = std::max(best, StaticExchangeEvaluation(capture, board));
  }
  if (search_parameters.score_checking_move_should_neglect_trade_knight_vs_bishop &&
      best < MIN_COUNTED_THREAT)
    return 0;
  return best;
}
