// Sorting a position into one of the eighteen position types that choose its
// evaluation body.
#pragma once

struct Board;

// Position types (the value 18 is only the "no previous type" hint).
enum PositionType : int {
  POSITION_OPENING = 0,
  POSITION_MIDDLEGAME = 1,
  POSITION_EQUAL_MATERIAL = 2,
  POSITION_ROOK_ENDGAME = 3,
  POSITION_QUEEN_ENDGAME = 4,
  POSITION_KNIGHT_KNIGHT = 5,
  POSITION_KNIGHT_BISHOP = 6,
  POSITION_BISHOPS_SAME_COLOUR = 7,
  POSITION_BISHOPS_OPPOSITE_COLOUR = 8,
  POSITION_ROOK_MINOR = 9,
  POSITION_QUEEN_ROOK = 10,
  POSITION_LONE_KNIGHT = 11,
  POSITION_LONE_BISHOP = 12,
  POSITION_LONE_ROOK = 13,
  POSITION_LONE_QUEEN = 14,
  POSITION_PAWN_ENDGAME = 15,
  POSITION_PAWNLESS = 16,
  POSITION_OTHER_ENDGAME = 17,
  POSITION_TYPE_NONE = 18,
};

// `previous` is the type of the position the search came from, or 18.
int ClassifyPositionType(const Board& board, int previous);
