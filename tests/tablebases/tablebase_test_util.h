// Helpers of the tablebase tests: positions from short piece texts, the
// piece-square lists the index functions read, a legality test through the
// engine's board, and a scratch directory.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "core/board.h"
#include "tablebases/index_functions.h"

namespace tb_test {

inline int Sq(const std::string& name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

// "Kd3 Pe4 ke6": upper case White, lower case Black.
inline void PlaceMen(const std::string& men, int8_t squares[64]) {
  for (int s = 0; s < 64; ++s) squares[s] = 0;
  std::istringstream in(men);
  std::string word;
  const std::string letters = "pnbrqk";
  while (in >> word) {
    const int type = int(letters.find(char(word[0] | 0x20))) + 1;
    squares[Sq(word.substr(1))] = int8_t(word[0] >= 'a' ? -type : type);
  }
}

// A legal position for the engine's board: one king each, no pawn on rank 1
// or 8, kings apart, the side not to move not in check.
inline bool SetBoard(Board& board, const int8_t squares[64], int side, int en_passant = 0,
                     unsigned castling = 0) {
  return board.SetPosition(squares, side, en_passant, castling) && board.IsConsistent();
}

inline bool SetBoard(Board& board, const std::string& men, int side) {
  int8_t squares[64];
  PlaceMen(men, squares);
  return SetBoard(board, squares, side);
}

// The 16-slot list of one colour as the probe fills it.
struct PieceLists {
  int32_t list[2][NalimovTablebases::PIECE_LIST_SIZE];
};

inline PieceLists ListsOf(const Board& board) {
  PieceLists lists{};
  for (int colour = 0; colour < 2; ++colour) {
    const PieceSet& set = board.pieces[colour];
    const Bitboard kinds[5] = {set.pawns, set.knights, set.bishops, set.rooks, set.queens};
    for (int kind = 0; kind < 5; ++kind) {
      int slot = kind * 3;
      for (Bitboard b = kinds[kind]; b; b &= b - 1) lists.list[colour][slot++] = std::countr_zero(b);
    }
    lists.list[colour][NalimovTablebases::KING_SLOT] = set.king_square;
  }
  return lists;
}

// Index of a position in a class with White as the first side.
inline uint64_t IndexOf(int class_number, int side, const Board& board, int invert = 0) {
  const PieceLists lists = ListsOf(board);
  return NalimovTablebases::TABLEBASE_DESCRIPTORS[class_number].index_function[side](
      lists.list[0], lists.list[1], NalimovTablebases::NO_EN_PASSANT, invert);
}

inline int ClassNumber(const std::string& name) {
  for (int c = 1; c <= NalimovTablebases::MATERIAL_CLASS_COUNT; ++c)
    if (name == NalimovTablebases::TABLEBASE_DESCRIPTORS[c].name) return c;
  return 0;
}

// A scratch directory under /tmp, removed with its files afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = "/tmp/orvex_tb_XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace tb_test
