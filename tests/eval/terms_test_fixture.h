// Helpers of the evaluation tests: boards from FEN, square names, the
// evaluator state the drivers prepare before the piece and pawn terms, and
// mirrored FENs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <utility>

#include "core/bitboard_tables.h"
#include "core/board.h"
#include "core/core_test_util.h"
#include "eval/evaluator.h"

namespace terms_test {

inline Board MakeBoard(const std::string& fen) {
  Board board;
  EXPECT_TRUE(core_test::SetFen(board, fen)) << fen;
  return board;
}

// Square index of a name such as "e4".
inline int Sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

// The two halves of a pair, for readable expectations.
inline std::pair<int, int> Halves(ScorePair pair) { return {PositionalHalf(pair), AttackingHalf(pair)}; }

// The pawn state every driver has before its terms: cleared, pawns listed,
// passed pawns found (as on a pawn-hash miss), files, king zones and the
// pawn classes.
inline void PreparePawnAnalysis(Evaluator& ev, const Board& board) {
  ev.Clear();
  ev.ListPawns(board);
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < ev.pawns[c].pawn_count; ++i) {
      const int s = ev.pawns[c].pawn_squares[i];
      if ((bitboard_tables.passed_pawn_mask[c][s] & board.pieces[1 - c].pawns) == 0)
        ev.pawns[c].passed |= SquareBit(s);
    }
  ev.MarkBishopPairs(board);
  ev.FindPawnlessFiles(board);
  ev.InitKingZones(board);
  ev.AnalysePawns(board);
}

// As the opening and middlegame drivers leave it before the piece terms:
// the pawn analysis and the leading passed pawns.
inline void Prepare(Evaluator& ev, const Board& board) {
  PreparePawnAnalysis(ev, board);
  ev.EvaluatePassedPawns();
}

// Attack sets as the driver copies them before the queen terms.
inline void FreezeAttacksBeforeQueens(Evaluator& ev) {
  for (int c = 0; c < 2; ++c) ev.side[c].attacks_before_queens = ev.side[c].attacks;
}

// The same position with colours and ranks swapped.
inline std::string MirrorFen(const std::string& fen) {
  std::istringstream in(fen);
  std::string placement, side = "w", castling = "-", ep = "-";
  in >> placement >> side >> castling >> ep;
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
  return mirrored + " " + (side == "w" ? "b" : "w") + " " + rights + " " + passant;
}

}  // namespace terms_test
