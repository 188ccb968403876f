// Pawn analysis: the pawn classes every later pawn, piece and king term reads.
// The classes that cost loops (free paths, isolated and backward pawns, wing
// majorities, openness) come from the pawn hash when it hits.

#include "core/board.h"
#include "eval/evaluator.h"
#include "eval/terms_internal.h"

using namespace eval_terms;

namespace {

constexpr Bitboard NOT_FILE_A = ~FILE_A_MASK;
constexpr Bitboard NOT_FILE_H = ~FILE_MASK_H;
constexpr Bitboard CENTRE_FILES = 0x3C3C3C3C3C3C3C3Cull;  // files c to f

constexpr Bitboard AdjacentFiles(int file) {
  return (file > 0 ? FileMask(file - 1) : 0) | (file < 7 ? FileMask(file + 1) : 0);
}
constexpr Bitboard ADJACENT_FILES[8] = {AdjacentFiles(0), AdjacentFiles(1), AdjacentFiles(2),
                                        AdjacentFiles(3), AdjacentFiles(4), AdjacentFiles(5),
                                        AdjacentFiles(6), AdjacentFiles(7)};

// Capture shifts toward the enemy; a pawn never attacks across the board edge.
constexpr Bitboard AttacksToLowerFile(int side, Bitboard pawns) {
  return side == 0 ? (pawns << 7) & NOT_FILE_H : (pawns >> 9) & NOT_FILE_H;
}
constexpr Bitboard AttacksToHigherFile(int side, Bitboard pawns) {
  return side == 0 ? (pawns << 9) & NOT_FILE_A : (pawns >> 7) & NOT_FILE_A;
}
constexpr Bitboard PawnAttackSet(int side, Bitboard pawns) {
  return AttacksToLowerFile(side, pawns) | AttacksToHigherFile(side, pawns);
}

// Squares one rank ahead of (Forward) or behind (Back) a set, for the side.
constexpr Bitboard Forward(int side, Bitboard set) { return side == 0 ? set << 8 : set >> 8; }
constexpr Bitboard Back(int side, Bitboard set) { return side == 0 ? set >> 8 : set << 8; }

int CappedFileCount(int count) { return count >= 2 ? 2 : count; }

}  // namespace

void Evaluator::AnalysePawns(const Board& board) {
  const Bitboard own_pawns[2] = {board.pieces[0].pawns, board.pieces[1].pawns};
  const Bitboard all_pawns = own_pawns[0] | own_pawns[1];

  for (int c = 0; c < 2; ++c) {
    const Bitboard lower = AttacksToLowerFile(c, own_pawns[c]);
    const Bitboard higher = AttacksToHigherFile(c, own_pawns[c]);
    pawns[c].pawn_attacks = lower | higher;
    pawns[c].single_pawn_attacks = lower ^ higher;
    pawns[c].double_pawn_attacks = lower & higher;
  }
  for (int c = 0; c < 2; ++c) {
    const SidePawnInfo& enemy = pawns[OtherSide(c)];
    pawns[c].pawn_controlled = (pawns[c].pawn_attacks & ~enemy.pawn_attacks) |
                               (pawns[c].double_pawn_attacks & enemy.single_pawn_attacks);
  }
  for (int c = 0; c < 2; ++c) pawns[c].protected_pawns = own_pawns[c] & pawns[c].pawn_attacks;
  for (int c = 0; c < 2; ++c) pawns[c].blocked_pawns = own_pawns[c] & Back(c, board.occupied);
  pawns_blocked_by_pawn = (own_pawns[0] & Back(0, all_pawns)) | (own_pawns[1] & Back(1, all_pawns));
  for (int c = 0; c < 2; ++c)
    pawns[c].stopped_pawns =
        pawns[c].blocked_pawns | (own_pawns[c] & Back(c, pawns[OtherSide(c)].pawn_attacks));
  for (int c = 0; c < 2; ++c) {
    const Bitboard p = own_pawns[c];
    pawns[c].duo_pawns = p & (((p << 1) & NOT_FILE_A) | ((p >> 1) & NOT_FILE_H));
  }
  side[0].attacks |= pawns[0].pawn_attacks;
  side[1].attacks |= pawns[1].pawn_attacks;

  for (int file = 0; file < 8; ++file) {
    for (int c = 0; c < 2; ++c) {
      const Bitboard on_file = own_pawns[c] & FileMask(file);
      pawns[c].file_pawn_count[file] = static_cast<uint16_t>(PopCount(on_file));
      if (pawns[c].file_pawn_count[file] >= 2) pawns[c].doubled_pawns |= on_file;
    }
  }

  if (restored_from_pawn_hash) return;

  FindFreePaths(board);
  for (int c = 0; c < 2; ++c) pawns[c].pawn_attack_span = PawnAttackSet(c, own_pawns[c] | pawns[c].free_path);
  // Centre squares free of pawns that the side's pawns can never attack;
  // pawns alone decide them, so the pawn hash keeps them.
  for (int c = 0; c < 2; ++c)
    pawns[c].centre_holes = CENTRE_SQUARES & ~all_pawns & ~pawns[c].pawn_attack_span;

  for (int file = 0; file < 8; ++file)
    for (int c = 0; c < 2; ++c)
      if (pawns[c].file_pawn_count[file] != 0 && (own_pawns[c] & ADJACENT_FILES[file]) == 0)
        pawns[c].isolated_pawns |= own_pawns[c] & FileMask(file);

  // Backward pawns: the stop square is enemy-pawn controlled and free of
  // pawns, and no own pawn can ever come to support it. A pawn on its second
  // rank is judged also from the square its single step reaches.
  for (int c = 0; c < 2; ++c) {
    const Bitboard own = own_pawns[c];
    const Bitboard second_rank = own & RelativeRankMask(c, 1);
    const Bitboard step_squares = Forward(c, second_rank) & ~all_pawns;
    const Bitboard candidates = own | step_squares;
    const Bitboard unsafe_stop = candidates & Back(c, ~all_pawns & pawns[OtherSide(c)].pawn_controlled);
    const Bitboard unsupported = unsafe_stop & ~pawns[c].pawn_attack_span;
    const Bitboard lone = unsupported & ~pawns[c].duo_pawns;
    const Bitboard low_ranks = RelativeRankMask(c, 1) | RelativeRankMask(c, 2);
    const Bitboard behind_lone_step = second_rank & Back(c, lone & step_squares);

    pawns[c].backward_pawns = (own & low_ranks & lone) | behind_lone_step;
    pawns[c].backward_with_duo =
        (own & lone) | (pawns[c].duo_pawns & low_ranks & unsupported) | behind_lone_step;
  }

  FindWingMajorities();

  // Openness: many pawnless files open the position; pawns, centre pawns and
  // rammed pawns close it.
  int n = 12 + CappedFileCount(pawnless_file_count[0]) + CappedFileCount(pawnless_file_count[1]);
  if ((pawnless_files[0] & pawnless_files[1]) == 0) n -= 2;
  n -= PopCount(all_pawns) / 8 + PopCount(all_pawns & CENTRE_FILES) / 2;
  if (pawns_blocked_by_pawn != 0)
    n += 2 - PopCount(pawns_blocked_by_pawn) - 2 * PopCount(pawns_blocked_by_pawn & CENTRE_FILES);
  openness = static_cast<int16_t>(n <= 0 ? 1 : (n >= 16 ? 15 : n));
}

void Evaluator::FindFreePaths(const Board& board) {
  const Bitboard all_pawns = board.pieces[0].pawns | board.pieces[1].pawns;
  for (int c = 0; c < 2; ++c) {
    const Bitboard stops = all_pawns | pawns[OtherSide(c)].pawn_controlled;
    Bitboard path = 0;
    for (int i = 0; i < pawns[c].pawn_count; ++i) {
      for (int s = pawns[c].pawn_squares[i] + Ahead(c); s >= 0 && s < 64; s += Ahead(c)) {
        if (stops & SquareBit(s)) break;
        path |= SquareBit(s);
      }
    }
    pawns[c].free_path = path;
  }
}

namespace {

// One scan over a wing; `files` lists the files from the edge inwards.
void ScanWing(const SidePawnInfo pawns[2], const int files[5], WingMajority& record, bool queenside) {
  int white_files = 0, white_pawns = 0, black_files = 0, black_pawns = 0;
  for (int step = 0; step < 5; ++step) {
    const int file = files[step];
    const int w = pawns[0].file_pawn_count[file];
    const int b = pawns[1].file_pawn_count[file];
    white_files += w != 0;
    white_pawns += w;
    black_files += b != 0;
    black_pawns += b;
    if (step == 0) continue;
    if (step == 3 && white_pawns <= 1 && black_pawns <= 1) return;
    if (step == 4 && white_pawns <= 3 && black_pawns <= 3) return;
    const int next = queenside ? file + 1 : file - 1;
    const int black_next = black_pawns + pawns[1].file_pawn_count[next];
    const int white_next = white_pawns + pawns[0].file_pawn_count[next];
    const Bitboard wing_files = queenside ? FILES_UP_TO[file] : FILES_FROM[file];
    if (white_files > black_next) {
      record = {MAJORITY_WHITE, static_cast<uint16_t>(white_files), static_cast<uint16_t>(black_next),
                wing_files};
      return;
    }
    if (black_files > white_next) {
      record = {MAJORITY_BLACK, static_cast<uint16_t>(black_files), static_cast<uint16_t>(white_next),
                wing_files};
      return;
    }
  }
}

}  // namespace

void Evaluator::FindWingMajorities() {
  static constexpr int QUEENSIDE_FILES[5] = {0, 1, 2, 3, 4};
  static constexpr int KINGSIDE_FILES[5] = {7, 6, 5, 4, 3};
  ScanWing(pawns, QUEENSIDE_FILES, wing_majority[0], true);
  ScanWing(pawns, KINGSIDE_FILES, wing_majority[1], false);
}
