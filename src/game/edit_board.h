// Position editor: a position built piece by piece, validated lazily when
// asked, with castling rights inferred from kings and rooks unless given.
#pragma once

#include <cstdint>

#include "core/board.h"

class EditBoard {
 public:
  // Thrown by GetBoard when the edited position is not acceptable.
  class invalid_position {};

  enum State { VALID = 0, INVALID_POSITION = 1, CHANGED = 2 };

  // Kings on e1 and e8 only, the given side to move, rights to be inferred.
  explicit EditBoard(int side);

  // ---- Filling
  void ClearWithSide(int side);
  void Clear();
  void SetFromBoard(const Board& source);
  // Puts a piece code (0 empties) on a square; the colour switch flips it.
  void SetPiece(int square, int piece);

  // ---- Questions
  int CastlingRights();
  bool IsValid();
  // The validated board; throws invalid_position when it is not valid.
  const Board& GetBoard();
  void Display(bool with_state);

  // The edit-mode commands toggle colour_switch and side_to_move directly
  // (setting state to CHANGED after a side change).
  int state;
  Board board;
  int8_t squares[64];
  int side_to_move;
  bool colour_switch;
  int castling_rights;  // -1: still to be inferred

 private:
  void ValidateIfChanged();
};
