#include "game/edit_board.h"

namespace {

constexpr int E1 = 4, A1 = 0, H1 = 7, E8 = 60, A8 = 56, H8 = 63;

}  // namespace

EditBoard::EditBoard(int side) : board() {
  ClearWithSide(side);
  squares[E1] = KING;
  squares[E8] = -KING;
  state = CHANGED;
}

void EditBoard::ClearWithSide(int side) {
  side_to_move = side;
  colour_switch = false;
  Clear();
}

void EditBoard::Clear() {
  for (auto& code : squares) code = 0;
  castling_rights = -1;
  state = INVALID_POSITION;  // no kings
}

void EditBoard::SetFromBoard(const Board& source) {
  colour_switch = false;
  side_to_move = source.side_to_move;
  for (int square = 0; square < 64; ++square) squares[square] = source.squares[square];
  castling_rights = source.history[source.ply].castling_rights;
  // A consistent board is kept whole, with its en-passant square, counter
  // and key history; it is only rebuilt from the squares after a change.
  if (source.IsConsistent()) {
    board = source;
    state = VALID;
  } else {
    state = INVALID_POSITION;
  }
}

void EditBoard::SetPiece(int square, int piece) {
  // Squares and codes arrive from typed input; anything off the board or
  // outside the piece codes is not written.
  if (square < 0 || square > 63 || piece < -6 || piece > 6) return;
  if (colour_switch) piece = -piece;
  if (squares[square] == piece) return;
  squares[square] = static_cast<int8_t>(piece);
  castling_rights = -1;
  state = CHANGED;
}

int EditBoard::CastlingRights() {
  if (castling_rights != -1) return castling_rights;
  int rights = 0;
  if (squares[E1] == KING) {
    if (squares[H1] == ROOK) rights |= CAN_CASTLE_WHITE_SHORT;
    if (squares[A1] == ROOK) rights |= CAN_CASTLE_WHITE_LONG;
  }
  if (squares[E8] == -KING) {
    if (squares[H8] == -ROOK) rights |= CAN_CASTLE_BLACK_SHORT;
    if (squares[A8] == -ROOK) rights |= CAN_CASTLE_BLACK_LONG;
  }
  castling_rights = rights;
  return rights;
}

void EditBoard::ValidateIfChanged() {
  if (state != CHANGED) return;
  castling_rights = CastlingRights();
  state = board.SetPosition(squares, side_to_move, 0, castling_rights) ? VALID : INVALID_POSITION;
}

bool EditBoard::IsValid() {
  ValidateIfChanged();
  return state == VALID;
}

const Board& EditBoard::GetBoard() {
  ValidateIfChanged();
  if (state != VALID) throw invalid_position();
  return board;
}

void EditBoard::Display(bool with_state) {
  ValidateIfChanged();
  if (state == VALID) {
    board.Print(with_state);
    return;
  }
  // Shown as far as the board could set it up.
  Board shown{};
  shown.SetPosition(squares, side_to_move, 0, CastlingRights());
  shown.Print(with_state);
}
