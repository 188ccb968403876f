// Helpers of the core tests: positions read through the game's FEN reader,
// the core's perft, coordinate texts for failure messages, and positions
// with the colours swapped.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/perft.h"
#include "game/fen.h"
#include "game/user_board.h"

namespace core_test {

// Sets the board from a FEN; the fields after the placement may be left
// off (White to move, no rights, no en-passant square, clock 0). False for a
// text the game's reader refuses, the board then unchanged.
inline bool SetFen(Board& board, const std::string& fen) {
  static const char* const DEFAULT_FIELDS[] = {"", "w", "-", "-", "0", "1"};
  std::istringstream in(fen);
  std::vector<std::string> fields;
  for (std::string word; in >> word;) fields.push_back(word);
  if (fields.empty() || fields.size() > 6) return false;
  std::string text;
  for (size_t i = 0; i < 6; ++i) text += (i ? " " : "") + (i < fields.size() ? fields[i] : DEFAULT_FIELDS[i]);
  GamePosition position;
  int ply_offset = 0;
  try {
    ParseFen(text, position, ply_offset);
  } catch (const UserBoard::user_exception&) {
    return false;
  }
  board = position.board;
  return true;
}

using ::Perft;

inline std::string SquareText(int s) { return std::string{char('a' + (s & 7)), char('1' + (s >> 3))}; }

inline std::string MoveText(Move m) {
  std::string text = SquareText(MoveFrom(m)) + SquareText(MoveTo(m));
  if (MovePromotion(m)) text += "  nbrq"[MovePromotion(m)];
  return text;
}

// The same position with colours and ranks swapped; the move counters, when
// given, stay as they are.
inline std::string MirrorFen(const std::string& fen) {
  std::istringstream in(fen);
  std::string placement, side = "w", castling = "-", ep = "-", counters;
  in >> placement >> side >> castling >> ep;
  std::getline(in, counters);
  std::string ranks[8];
  int r = 0;
  for (char c : placement) {
    if (c == '/') {
      ++r;
      continue;
    }
    ranks[r] += std::isalpha(static_cast<unsigned char>(c))
                    ? static_cast<char>(std::islower(static_cast<unsigned char>(c)) ? std::toupper(c)
                                                                                    : std::tolower(c))
                    : c;
  }
  std::string mirrored;
  for (int i = 7; i >= 0; --i) mirrored += ranks[i] + (i ? "/" : "");
  std::string rights;
  for (char c : castling)
    rights += c == '-' ? c
                       : static_cast<char>(std::islower(static_cast<unsigned char>(c)) ? std::toupper(c)
                                                                                       : std::tolower(c));
  std::sort(rights.begin(), rights.end(), [](char a, char b) {
    const std::string order = "KQkq-";
    return order.find(a) < order.find(b);
  });
  std::string passant = ep;
  if (ep != "-") passant[1] = ep[1] == '3' ? '6' : '3';
  return mirrored + " " + (side == "w" ? "b" : "w") + " " + rights + " " + passant + counters;
}

}  // namespace core_test
