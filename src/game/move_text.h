// Move texts: writing a move in coordinate, standard algebraic (SAN) or long
// algebraic notation, and the tolerant reader that finds the legal move a
// text names.
#pragma once

#include <string>

#include "core/board.h"

// Process-wide notation used to show moves: 0 coordinate, 1 SAN, 2 long
// algebraic. Created as 1 on first use; nothing changes it.
int& MoveNotation();

// Writers. The board is the position before the move; each replaces the
// whole content of text.
void MoveToCoordinateText(const Board& board, Move move, std::string& text);
void MoveToSan(const Board& board, Move move, std::string& text);
void MoveToLongAlgebraic(const Board& board, Move move, std::string& text);
// Writes "O-O" / "O-O-O" (with check mark) for a castling move and returns
// true; leaves text untouched and returns false for any other move.
bool CastlingToSan(const Board& board, Move move, std::string& text);

// Error codes of FindMoveByText.
enum MoveTextError {
  MOVE_TEXT_AMBIGUOUS = 0,
  MOVE_TEXT_NO_SUCH_MOVE = 1,
  MOVE_TEXT_CASTLING_NOT_POSSIBLE = 2,
  MOVE_TEXT_MALFORMED = 3,
};

// Finds the one legal move of the board that the text names (coordinate,
// castling or SAN form). Returns INVALID and sets error to a MoveTextError
// when there is none; error is untouched on success. Throws nothing.
Move FindMoveByText(const std::string& text, const Board& board, int& error);
