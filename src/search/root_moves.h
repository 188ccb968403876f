// The legal moves of the root position in search order, each with its text
// and the best line found for it so far.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/board.h"

class UserBoard;

struct RootMove {
  RootMove(Move root_move, const UserBoard& game);

  Move move;
  std::string text;
  // The best line found for this move, beginning with the move itself.
  std::vector<Move> principal_variation;
};

// Owns its root moves. The first entry is the best move of the last finished
// step of iterative deepening.
class RootMoveList {
 public:
  RootMoveList() = default;
  ~RootMoveList();
  RootMoveList(const RootMoveList&) = delete;
  RootMoveList& operator=(const RootMoveList&) = delete;

  // One root move per legal move of the game's position, in generator order.
  void Build(const UserBoard& game);
  void Clear();

  std::size_t size() const { return moves_.size(); }
  bool empty() const { return moves_.empty(); }
  RootMove& operator[](std::size_t i) { return *moves_[i]; }
  const RootMove& operator[](std::size_t i) const { return *moves_[i]; }

  // Entry i goes to the front; entries 0..i-1 move one place back.
  void MoveToFront(std::size_t i);
  void SwapFirstTwo();

 private:
  std::vector<RootMove*> moves_;
};

void MoveToFront(RootMoveList& list, std::size_t i);
