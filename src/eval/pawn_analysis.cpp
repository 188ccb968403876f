// Pawn analysis: the pawn classes every later pawn, piece and king term reads.
// The classes that cost loops (free paths, isolated and backward pawns, wing
// majorities, openness) come from the pawn hash when it hits.

#include <algorithm>
#include <iterator>

#include "core/board.h"
#include "eval/evaluator.h"
#include "eval/terms_internal.h"

using namespace eval_terms;

namespace {

constexpr Bitboard NOT_FILE_A = ~FILE_A_MASK;
constexpr Bitboard NOT_FILE_H = ~FILE_MASK_H;
constexpr Bitboard CENTRE_FILES = 0x3C3C3C3C3C3C3C3Cull;  // files c to f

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

// Pawns sharing their file with another pawn of the set.
constexpr Bitboard DoubledPawns(Bitboard pawns) {
  return pawns & (NorthFill(pawns << 8) | SouthFill(pawns >> 8));
}

// Pawns with no pawn of the set on a neighbouring file.
constexpr Bitboard IsolatedPawns(Bitboard pawns) {
  const unsigned files = FilesOccupied(pawns);
  const unsigned isolated_files = files & ~((files << 1) | (files >> 1));
  return pawns & SquaresOfFiles(isolated_files);
}

// Walking a side's few pawns costs less than counting each file.
void CountPawnsByFile(Bitboard own_pawns, uint16_t (&count)[8]) {
  std::fill(std::begin(count), std::end(count), 0);
  for (Bitboard b = own_pawns; b != 0;) ++count[FileOf(PopLowestSquare(b))];
}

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

  for (int c = 0; c < 2; ++c) pawns[c].doubled_pawns = DoubledPawns(own_pawns[c]);

  if (restored_from_pawn_hash) return;

  // Only the classes a pawn-hash hit restores read the counts per file.
  for (int c = 0; c < 2; ++c) CountPawnsByFile(own_pawns[c], pawns[c].file_pawn_count);

  FindFreePaths(board);
  for (int c = 0; c < 2; ++c) pawns[c].pawn_attack_span = PawnAttackSet(c, own_pawns[c] | pawns[c].free_path);
  // Centre squares free of pawns that the side's pawns can never attack;
  // pawns alone decide them, so the pawn hash keeps them.
  for (int c = 0; c < 2; ++c)
    pawns[c].centre_holes = CENTRE_SQUARES & ~all_pawns & ~pawns[c].pawn_attack_span;

  for (int c = 0; c < 2; ++c) pawns[c].isolated_pawns = IsolatedPawns(own_pawns[c]);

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

// The squares every pawn can walk to before its first stop: all pawns step
// together, rank by rank, until none can move on.
void Evaluator::FindFreePaths(const Board& board) {
  const Bitboard all_pawns = board.pieces[0].pawns | board.pieces[1].pawns;
  for (int c = 0; c < 2; ++c) {
    const Bitboard free = ~(all_pawns | pawns[OtherSide(c)].pawn_controlled);
    Bitboard path = 0;
    for (Bitboard front = Forward(c, board.pieces[c].pawns) & free; front != 0;
         front = Forward(c, front) & free)
      path |= front;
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
