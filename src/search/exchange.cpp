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

// Sliders that come to see the target once the piece on `square` has left it.
Bitboard RevealedAttackers(int target, int square, const Board& board) {
  const int direction = bitboard_tables.direction[target][square];
  if (direction == DIR_NONE) return 0;
  return XrayAttackers(square, direction, board);
}

// The least valuable attacker of one side among `attackers`, kings last;
// -1 when that side has none.
int LeastValuableAttacker(Bitboard attackers, const PieceSet& side, int& type) {
  const Bitboard by_kind[5] = {side.pawns, side.knights, side.bishops, side.rooks, side.queens};
  for (int kind = 0; kind < 5; ++kind) {
    if (const Bitboard found = attackers & by_kind[kind]) {
      type = PAWN + kind;
      return LowestSquare(found);
    }
  }
  if (attackers & SquareBit(side.king_square)) {
    type = KING;
    return side.king_square;
  }
  return -1;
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

// Squares a piece of this type attacks from `square` on the board's occupancy.
Bitboard AttacksFrom(int type, int square, int side, const Board& board) {
  switch (type) {
    case PAWN:
      return bitboard_tables.pawn_attacks[side][square];
    case KNIGHT:
      return bitboard_tables.knight_attacks[square];
    case BISHOP:
      return DiagonalAttacks(square, board);
    case ROOK:
      return StraightAttacks(square, board);
    case QUEEN:
      return LineAttacks(square, board);
    case KING:
      return bitboard_tables.king_attacks[square];
    default:
      return 0;
  }
}

}  // namespace

int StaticExchangeEvaluation(Move move, const Board& board) {
  const int to = MoveTo(move);
  const int from = MoveFrom(move);
  const int mover = board.side_to_move;

  // The moving piece no longer blocks the slider behind it.
  Bitboard attackers = AttackersOf(to, board) & ~SquareBit(from);
  attackers |= RevealedAttackers(to, from, board);

  // Any promotion is judged as a queen standing on the target.
  int on_target_value = ExchangeValue(MovePromotion(move) ? QUEEN : MovePiece(move));
  int on_target_side = mover;

  int swap[SWAP_LIST_SIZE];
  swap[0] = ExchangeValue(MoveCaptured(move));
  int count = 1;
  int side = mover ^ 1;
  while (attackers && count < SWAP_LIST_SIZE) {
    int type = 0;
    const int square = LeastValuableAttacker(attackers, board.pieces[side], type);
    if (square < 0) break;
    attackers &= ~SquareBit(square);
    // The piece taken is the one that made the previous capture.
    swap[count] =
        on_target_side == mover ? swap[count - 1] - on_target_value : swap[count - 1] + on_target_value;
    ++count;
    on_target_value = ExchangeValue(type);
    on_target_side = side;
    attackers |= RevealedAttackers(to, square, board);
    side ^= 1;
  }

  // Each side makes its capture only when it does better by it: odd captures
  // are the opponent's (minimum), even ones the mover's (maximum).
  for (int k = count - 1; k > 0; --k) {
    swap[k - 1] = (k % 2 == 1) ? std::min(swap[k - 1], swap[k]) : std::max(swap[k - 1], swap[k]);
  }
  return swap[0];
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
