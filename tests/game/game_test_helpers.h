// Small helpers shared by the game tests: positions from FEN and moves picked
// from the generator by their squares, independent of the move-text reader.
#pragma once

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/move_generator.h"
#include "game/user_board.h"

inline UserBoard GameFromFen(const std::string& fen) {
  UserBoard game;
  game.SetFen(fen);
  return game;
}

inline Board BoardFromFen(const std::string& fen) { return GameFromFen(fen).current.board; }

inline int SquareOf(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

// The legal move from/to (and promotion type, when given); INVALID when the
// generator has none.
inline Move LegalMove(const Board& board, const char* from, const char* to, int promotion = 0) {
  std::vector<Move> moves;
  GenerateLegalMoves(board, moves);
  for (const Move m : moves)
    if (MoveFrom(m) == SquareOf(from) && MoveTo(m) == SquareOf(to) &&
        (promotion == 0 || MovePromotion(m) == promotion))
      return m;
  return INVALID;
}

// Plays moves given as "e2e4" texts (a fifth letter picks the promotion).
inline void PlayCoordinates(UserBoard& game, const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    int promotion = 0;
    if (text.size() == 5) promotion = std::string(" pnbrqk").find(text[4]);
    const Move m =
        LegalMove(game.current.board, text.substr(0, 2).c_str(), text.substr(2, 2).c_str(), promotion);
    ASSERT_NE(m, INVALID) << text;
    game.MakeMove(m);
  }
}

// Captures what reaches standard output while it lives.
class CoutCapture {
 public:
  CoutCapture() : saved_(std::cout.rdbuf(buffer_.rdbuf())) {}
  ~CoutCapture() { std::cout.rdbuf(saved_); }
  std::string Text() {
    std::cout.flush();
    return buffer_.str();
  }

 private:
  std::ostringstream buffer_;
  std::streambuf* saved_;
};
