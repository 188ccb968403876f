/*
 * Orders a node's generated moves so the likeliest cut-offs come first. PickNextMove is called
 * repeatedly on the same list and MovePicker; each call resumes at picker.stage, rearranges part
 * of the list and returns one block: the front block (promising tacticals and killers), the best
 * history moves, the remaining tacticals, the other history moves, then the other quiets. The list
 * stays as contiguous regions bounded by tacticals_begin, quiet_begin and history_end. Keys sit in
 * each word's bits above the move, so sorting words sorts by key. ScoreTacticalMoves keys a whole
 * list in one pass without stages.
 */
#include "search/move_ordering.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "core/bitboard_tables.h"
#include "core/score.h"
#include "eval/position_type.h"
#include "search/exchange.h"
#include "search/history.h"
#include "search/search_tree.h"
#include "settings/search_parameters.h"
#include "util/random.h"

namespace {

// This is a reference, so it always reads the current global settings rather than a copy.
const SearchParameters& sp = search_parameters;

// The top value of max_material_margin_to_search_history_moves_before_tacticals
// switches the history stage off.
constexpr int HISTORY_STAGE_OFF = 32767000;
// Fewer moves than this are ordered in one block: staging would save nothing.
constexpr long MIN_MOVES_FOR_STAGES = 7;

// Static tables for quiet moves, from White's side (Black mirrors the rank).
// Set 0 serves opening and middlegame, set 1 every other position type.
struct StaticOrderingSet {
  // Indexed by piece code minus one and by square; Black's squares are flipped with ^ 56 before
  // the lookup.
  uint8_t square[6][64];  // pawn ... king
  // Added to a quiet move's key when the piece-dependent bonus setting is on.
  uint8_t piece_value[6];
};

// clang-format off
constexpr StaticOrderingSet STATIC_ORDERING[2] = {
  {{
    // pawn
    { 0,  0,  0,  0,  0,  0,  0,  0,
      0,  0,  0,  0,  0,  0,  0,  0,
      4,  6, 12, 21, 21, 12,  6,  4,
      8, 10, 20, 32, 32, 20, 10,  8,
     12, 16, 30, 50, 50, 30, 16, 12,
     20, 30, 50, 80, 80, 50, 30, 20,
    200,200,200,200,200,200,200,200,
      0,  0,  0,  0,  0,  0,  0,  0},
    // knight
    { 0, 10, 20, 20, 20, 20, 10,  0,
     10, 20, 36, 40, 40, 36, 20, 10,
     20, 40, 56, 60, 60, 56, 40, 20,
     20, 44, 60, 70, 70, 60, 44, 20,
     20, 44, 60, 70, 70, 60, 44, 20,
     20, 40, 56, 60, 60, 56, 40, 20,
     10, 20, 36, 40, 40, 36, 20, 10,
      0, 10, 20, 20, 20, 20, 10,  0},
    // bishop
    {10, 14, 14, 14, 14, 14, 14, 10,
     14, 36, 24, 28, 28, 24, 36, 14,
     14, 28, 34, 32, 32, 34, 28, 14,
     14, 30, 36, 44, 44, 36, 30, 14,
     14, 30, 36, 44, 44, 36, 30, 14,
     14, 28, 34, 32, 32, 34, 28, 14,
     14, 24, 24, 24, 24, 24, 24, 14,
     10, 14, 14, 14, 14, 14, 14, 10},
    // rook
    { 6,  8, 10, 12, 12, 10,  8,  6,
      4,  6,  8, 10, 10,  8,  6,  4,
      4,  6,  8, 10, 10,  8,  6,  4,
      4,  6,  8, 10, 10,  8,  6,  4,
      4,  6,  8, 10, 10,  8,  6,  4,
      6,  8, 10, 12, 12, 10,  8,  6,
     16, 18, 20, 20, 20, 20, 18, 16,
      8, 10, 12, 12, 12, 12, 10,  8},
    // queen
    { 0,  2,  4,  4,  4,  4,  2,  0,
      2,  6,  8,  8,  8,  8,  6,  2,
      4,  8, 10, 10, 10, 10,  8,  4,
      4,  8, 10, 12, 12, 10,  8,  4,
      4,  8, 10, 12, 12, 10,  8,  4,
      4,  8, 10, 10, 10, 10,  8,  4,
      2,  6,  8,  8,  8,  8,  6,  2,
      0,  2,  4,  4,  4,  4,  2,  0},
    // king
    {38, 30, 20,  0,  2, 11, 30, 24,
     16, 12,  6,  0,  0,  0, 12, 16,
      0,  0,  0,  0,  0,  0,  0,  0,
      0,  0,  0,  0,  0,  0,  0,  0,
      0,  0,  0,  0,  0,  0,  0,  0,
      0,  0,  0,  0,  0,  0,  0,  0,
      0,  0,  0,  0,  0,  0,  0,  0,
      0,  0,  0,  0,  0,  0,  0,  0},
  }, {8, 16, 8, 6, 10, 0}},
  {{
    // pawn
    { 0,  0,  0,  0,  0,  0,  0,  0,
      0,  0,  0,  0,  0,  0,  0,  0,
     10, 10, 10, 10, 10, 10, 10, 10,
     20, 20, 20, 20, 20, 20, 20, 20,
     40, 40, 40, 40, 40, 40, 40, 40,
    100,100,100,100,100,100,100,100,
    200,200,200,200,200,200,200,200,
      0,  0,  0,  0,  0,  0,  0,  0},
    // knight
    { 0,  6, 12, 12, 12, 12,  6,  0,
      6, 14, 22, 26, 26, 22, 14,  6,
     12, 22, 34, 38, 38, 34, 22, 12,
     12, 26, 38, 44, 44, 38, 26, 12,
     12, 26, 38, 44, 44, 38, 26, 12,
     12, 22, 34, 38, 38, 34, 22, 12,
      6, 14, 22, 26, 26, 22, 14,  6,
      0,  6, 12, 12, 12, 12,  6,  0},
    // bishop
    { 6,  8, 10, 10, 10, 10,  8,  6,
      8, 18, 16, 18, 18, 16, 18,  8,
     10, 16, 24, 24, 24, 24, 16, 10,
     10, 18, 24, 30, 30, 24, 18, 10,
     10, 18, 24, 30, 30, 24, 18, 10,
     10, 16, 24, 24, 24, 24, 16, 10,
      8, 18, 16, 18, 18, 16, 18,  8,
      6,  8, 10, 10, 10, 10,  8,  6},
    // rook
    { 2,  4,  4,  6,  6,  4,  4,  2,
      2,  4,  4,  6,  6,  4,  4,  2,
      2,  4,  4,  6,  6,  4,  4,  2,
      2,  4,  4,  6,  6,  4,  4,  2,
      2,  4,  4,  6,  6,  4,  4,  2,
      2,  4,  4,  6,  6,  4,  4,  2,
      8, 10, 10, 10, 10, 10, 10,  8,
      2,  4,  4,  6,  6,  4,  4,  2},
    // queen
    { 0,  2,  4,  4,  4,  4,  2,  0,
      2,  6,  8,  8,  8,  8,  6,  2,
      4,  8, 12, 12, 12, 12,  8,  4,
      4,  8, 12, 14, 14, 12,  8,  4,
      4,  8, 12, 14, 14, 12,  8,  4,
      4,  8, 12, 12, 12, 12,  8,  4,
      2,  6,  8,  8,  8,  8,  6,  2,
      0,  2,  4,  4,  4,  4,  2,  0},
    // king
    { 0,  4,  8, 10, 10,  8,  4,  0,
      4, 10, 14, 18, 18, 14, 10,  4,
      8, 14, 22, 26, 26, 22, 14,  8,
     10, 18, 26, 32, 32, 26, 18, 10,
     10, 18, 26, 32, 32, 26, 18, 10,
      8, 14, 22, 26, 26, 22, 14,  8,
      4, 10, 14, 18, 18, 14, 10,  4,
      0,  4,  8, 10, 10,  8,  4,  0},
  }, {0, 8, 8, 6, 16, 8}},
};
// clang-format on

bool SameMove(Move a, Move b) { return PlainMove(a) == PlainMove(b); }

// Chooses the bonus table, which is indexed by the move's check kind, by whether the bound counts
// as playing for mate.
const int* CheckBonuses(int bound) {
  return PlaysForMate(bound) ? sp.checking_move_sorting_bonus_if_playing_for_mate
                             : sp.checking_move_sorting_bonus_if_not_playing_for_mate;
}

int MaterialBalance(const Board& board) { return board.State().material; }

// Matches on PlainMove, so words with different order keys still count as the same move; returns
// nullptr when the move is absent.
Move* FindMove(Move* first, Move* last, Move move) {
  for (Move* p = first; p != last; ++p)
    if (SameMove(*p, move)) return p;
  return nullptr;
}

// Moves the word at `from` to `to` (to <= from), shifting the words between
// one place back.
void RotateTo(Move* to, Move* from) {
  // Does nothing when from is not behind to. Example: with to at 2 and from at 5, word 5 goes to 2
  // and words 2-4 move to 3-5.
  if (from <= to) return;
  const Move word = *from;
  for (Move* p = from; p > to; --p) *p = *(p - 1);
  *to = word;
}

// Brings the n highest words of [first, last) to its front in descending order.
void PartialSortDescending(Move* first, Move* last, int n) {
  // A selection sort that stops after n passes or at last, so an n larger than the range does no
  // harm; the work grows with n times the range length.
  for (int i = 0; i < n && first + i < last; ++i) {
    Move* best = first + i;
    for (Move* p = best + 1; p < last; ++p)
      if (*p > *best) best = p;
    std::swap(first[i], *best);
  }
}

// The front block: promising tacticals, then the killers.
void PlaceKillers(MovePicker& picker, Move* begin, Move*& front_end, Move* end, Move killer1, Move killer2) {
  // A working copy of the boundary, written back at the end; moving a quiet killer into the
  // tacticals moves this boundary forward by one.
  Move* quiet_begin = picker.quiet_begin;
  // The lambda captures by reference, so the lookup for killer2 sees quiet_begin as killer1's move
  // left it. A tactical killer is searched only among the tacticals and a quiet one only among the
  // quiets; a zero killer counts as absent.
  auto locate = [&](Move killer) -> Move* {
    if (killer == 0) return nullptr;
    return IsTactical(killer) ? FindMove(begin, quiet_begin, killer) : FindMove(quiet_begin, end, killer);
  };
  Move* k1 = locate(killer1);
  // The number of promising tacticals before any killer joins the front block.
  const int promising = int(front_end - begin);

  if (k1 != nullptr) {
    const bool promising_killer = k1 < front_end;
    // A promising killer1 may lead the whole list; its order key is then dropped with PlainMove.
    if (promising_killer && sp.if_killer1_is_promising_tactical_move_then_search_first) {
      RotateTo(begin, k1);
      *begin = PlainMove(*begin);
    } else {
      // Otherwise killer1 follows at most n promising tacticals. Example: with 5 promising moves
      // and the setting at 2, killer1 ends up third and the last three promising moves shift back
      // one place.
      const int n = std::min(promising, sp.max_promising_tacticals_before_killer_one);
      if (k1 >= front_end) {
        // Join the front block at its end, keeping the regions contiguous.
        if (k1 >= quiet_begin) {
          // A quiet killer first trades places with the first quiet, and the boundary advances
          // past it, so it becomes the last tactical.
          std::swap(*quiet_begin, *k1);
          k1 = quiet_begin;
          ++quiet_begin;
        }
        // k1 now lies among the remaining tacticals.
        std::swap(*front_end, *k1);
        k1 = front_end;
        ++front_end;
      }
      Move* target = begin + n;
      // This only moves the killer forward: a killer already within the first n places stays where
      // it is.
      if (k1 > target) RotateTo(target, k1), k1 = target;
      *k1 = PlainMove(*k1);
    }
  }
  Move* k2 = locate(killer2);
  // Killer2 is appended to the front block only when found outside it; a killer2 already inside
  // keeps its sorted place and its key.
  if (k2 != nullptr && k2 >= front_end) {
    if (k2 >= quiet_begin) {
      std::swap(*quiet_begin, *k2);
      k2 = quiet_begin;
      ++quiet_begin;
    }
    std::swap(*front_end, *k2);
    ++front_end;
  }
  // Stores the shifted boundary back into the picker.
  picker.quiet_begin = quiet_begin;
}

void RemoveHashMove(MovePicker& picker, Move*& end, Move hash_move, Move* begin) {
  if (hash_move == 0) return;
  // The hash move is dropped from the list by swapping it to the last slot and shrinking end.
  Move* found = IsTactical(hash_move) ? FindMove(begin, picker.quiet_begin, hash_move)
                                      : FindMove(picker.quiet_begin, end, hash_move);
  if (found == nullptr) return;
  // A tactical hash move first trades places with the last tactical, and the quiet region starts
  // one place earlier, so the tacticals stay contiguous.
  if (found < picker.quiet_begin) {
    std::swap(*found, *(picker.quiet_begin - 1));
    found = --picker.quiet_begin;
  }
  std::swap(*found, *(end - 1));
  --end;
}

// The material still missing to reach the bound, after a position-type allowance. Example: bound
// 300, balance 100 and margin 50 give 150.
int MaterialGap(int bound, int position_type, const Board& board) {
  return bound - MaterialBalance(board) - POSITIONAL_MARGIN[position_type];
}

// True only when every switch allows it and the gap does not exceed the setting. With the example
// gap of 150, a setting of 200 turns the stage on and a setting of 100 does not.
bool HistoryStageActive(int bound, int position_type, const Board& board) {
  if (!sp.enable_best_history_moves_before_remaining_tacticals) return false;
  if (sp.max_history_moves_before_remaining_tacticals == 0) return false;
  if (PlaysForMate(bound) && sp.search_all_tacticals_first_if_playing_for_mate) return false;
  if (sp.max_material_margin_to_search_history_moves_before_tacticals == HISTORY_STAGE_OFF) return false;
  return MaterialGap(bound, position_type, board) <=
         sp.max_material_margin_to_search_history_moves_before_tacticals;
}

// True when any setting gives quiet moves a key of their own; otherwise the remaining quiets keep
// their words unchanged.
bool QuietKeysGiven() {
  return sp.randomize_move_ordering_of_remaining_moves != 0 || sp.enable_static_move_ordering_from_sq_malus ||
         sp.enable_static_move_ordering_to_sq_bonus || sp.enable_static_move_ordering_piece_dependent_bonus;
}

}  // namespace

// Maps a gain onto one of three linear scales: below -10 the loss malus, up to
// very_promising_tactical_move_margin the near-equal bonus, and above that the win bonus. Integer
// division truncates toward zero, so a small gain may add nothing beyond the minimum.
int MaterialSortingPart(int gain) {
  if (gain < -10)
    return gain * sp.material_loss_sorting_malus__multiplicator / sp.material_loss_sorting_malus__divisor -
           sp.material_loss_sorting_malus__minimum;
  if (gain <= sp.very_promising_tactical_move_margin)
    return gain * sp.material_quite_equal_sorting_bonus__multiplicator /
               sp.material_quite_equal_sorting_bonus__divisor +
           sp.material_quite_equal_sorting_bonus__minimum;
  return gain * sp.material_win_sorting_bonus__multiplicator / sp.material_win_sorting_bonus__divisor +
         sp.material_win_sorting_bonus__minimum;
}

int TacticalMoveKey(Move move, int bound, const Board& board) {
  // Zero is taken as no check; odd values, values from 2 up and exactly 2 each get their own
  // handling below.
  const int check = MoveCheckKind(move);
  const int promotion = MovePromotion(move);
  int base = CheckBonuses(bound)[check] + sp.tactical_moves_default_sorting_value;
  int gain = 0;
  // Set for under-promotions that are judged by the promotion alone, which skips the capture
  // bonus, the exchange and the threat.
  bool complete = false;
  // A promotion gains the new man for the pawn; other under-promotions than a
  // checking knight count what they give up against a queen.
  if (promotion == QUEEN) {
    gain = PIECE_VALUE[QUEEN] - PIECE_VALUE[PAWN];
  } else if (promotion == KNIGHT && (check & 1)) {
    gain = PIECE_VALUE[KNIGHT] - PIECE_VALUE[PAWN];
  } else if (promotion != 0) {
    gain = PIECE_VALUE[promotion] - PIECE_VALUE[QUEEN];
    complete = true;
  }
  if (!complete) {
    base += sp.capture_move_sorting_bonus[MoveCaptured(move)];
    // The enemy king's distance from the target square decides how checks are treated below.
    const int enemy_king = board.pieces[board.side_to_move ^ 1].king_square;
    const int d = bitboard_tables.king_distance[enemy_king][MoveTo(move)];
    const int see = StaticExchangeEvaluation(move, board);
    // A non-winning exchange is left out only for checks of kind 2 or more that land away from the
    // king's neighbourhood; each such move still gets its threat added below.
    if (!(see <= 0 && check >= 2 && d > 1)) gain += see;
    if (check != 0) {
      // A losing check earns its threat only when it is of kind 2 or more and not next to the
      // king; other losing checks keep just the exchange loss.
      if (see < -10) {
        if (check >= 2 && d >= 2) gain += BestThreatAfterMove(move, board);
      } else if (check == 2) {
        gain += BestThreatAfterMove(move, board);
      } else {
        // For the other non-losing checks, a queen's bonus grows as the target nears the enemy
        // king, while every other piece takes one fixed bonus.
        if (MovePiece(move) == QUEEN)
          base += d == 1   ? sp.safe_queen_check_very_close_to_king_sorting_bonus
                  : d == 2 ? sp.safe_queen_check_quite_close_to_king_sorting_bonus
                           : sp.safe_queen_check_not_close_to_king_sorting_bonus;
        else
          base += sp.safe_non_queen_check_sorting_bonus;
        gain += BestThreatAfterMove(move, board);
      }
    }
  }
  // Example: base 100 with gain 0, when the margin is not negative, falls in the near-equal band,
  // so the key is 100 plus that band's minimum before the clamp.
  const int key = base + MaterialSortingPart(gain);
  return std::clamp(key, sp.tactical_moves_minimum_sorting_value, MAX_ORDER_KEY);
}

int QuietMoveKey(Move move, int position_type, int side) {
  // Uses set 1 for endgame position types and set 0 otherwise.
  const StaticOrderingSet& set = STATIC_ORDERING[IsEndgameType(position_type) ? 1 : 0];
  const int piece = MovePiece(move) - 1;
  // XOR with 56 flips the rank for Black; for example, square 52 is read at 12.
  const int mirror = side == WHITE ? 0 : 56;
  int k = 50;
  // Adds 0 to one less than the setting from the deterministic sequence, for example 0-7 for a
  // setting of 8.
  if (sp.randomize_move_ordering_of_remaining_moves > 0)
    k += DeterministicRand_16bit() % sp.randomize_move_ordering_of_remaining_moves;
  if (sp.enable_static_move_ordering_piece_dependent_bonus) k += set.piece_value[piece];
  if (sp.enable_static_move_ordering_to_sq_bonus) k += set.square[piece][MoveTo(move) ^ mirror];
  if (sp.enable_static_move_ordering_from_sq_malus) {
    k -= set.square[piece][MoveFrom(move) ^ mirror] / 2;
    // The floor is needed only on this path, because every other term added here is non-negative.
    if (k <= 0) k = 0;
  }
  return std::min(k, MAX_ORDER_KEY);
}

// Keys sit above the move bits, so comparing whole words sorts by key, with ties broken by the
// move bits.
void SortMovesDescending(Move* first, Move* last) { std::sort(first, last, std::greater<Move>()); }

Move* OrderByHistory(Move* first, Move* last, const HistoryTable& history, const SearchTree& tree) {
  const int ply = tree.board.ply;
  const int side = tree.board.side_to_move;
  Move* out = first;
  for (Move* p = first; p != last; ++p) {
    // Count can reach twice 65535 from two cells; the cap keeps the key at most 65535 / 128 = 511.
    const int count = std::min(HistoryTable::Count(history, ply, side, *p), 65535);
    if (count <= 0) continue;
    // Example: a count of 300 gives key 2 and a count of 100 gives 1, since the floor keeps every
    // counted move off key 0.
    const Move keyed = WithOrderKey(*p, std::max(1, count / 128));
    // Keep the history moves in their order: shift the others back.
    for (Move* q = p; q > out; --q) *q = *(q - 1);
    *out++ = keyed;
  }
  // The history moves now fill [first, out), and the others follow in their old order.
  return out;
}

PickResult PickNextMove(MovePicker& picker, Move* begin, Move*& end, Move*& block_begin, Move*& block_end,
                        int bound, Move hash_move, NodeKind kind, Move killer1, Move killer2,
                        const HistoryTable& history, int position_type, const SearchTree& tree) {
  const Board& board = tree.board;
  hash_move = PlainMove(hash_move);
  switch (picker.stage) {
    case STAGE_FRONT_BLOCK: {
      // A killer equal to the hash move is cleared, because the hash move is removed from the list
      // below; only the first matching killer is cleared.
      if (hash_move != 0 && SameMove(killer1, hash_move))
        killer1 = 0;
      else if (hash_move != 0 && SameMove(killer2, hash_move))
        killer2 = 0;
      // Staging pays only where a cutoff is likely early: a node expected to
      // fail low searches every move anyway, so likely does one whose hash
      // move (searched before any picking) did not cut off, and a short list
      // costs little to order whole.
      picker.single_block = kind == ALL_NODE || hash_move != 0 || end - begin < MIN_MOVES_FOR_STAGES;
      // A null history_end means the history moves have not been gathered yet; later stages test
      // for this.
      picker.history_end = nullptr;
      picker.history_sorted = false;

      // Tacticals to the front in generated order, each with its key.
      Move* tactical_end = begin;
      // Swapping each tactical with the first non-tactical keeps the tacticals in order, but the
      // quiets displaced this way may change order.
      for (Move* p = begin; p != end; ++p) {
        if (!IsTactical(*p)) continue;
        const Move keyed = WithOrderKey(*p, TacticalMoveKey(*p, bound, board));
        *p = *tactical_end;
        *tactical_end++ = keyed;
      }
      picker.quiet_begin = tactical_end;
      RemoveHashMove(picker, end, hash_move, begin);

      // Promising tacticals to the front, best first.
      const Move promising_key = Move(sp.promising_move_minimum_sorting_value) << ORDER_KEY_SHIFT;
      Move* front_end = begin;
      for (Move* p = begin; p != picker.quiet_begin; ++p)
        if ((*p & ~MOVE_BITS_MASK) >= promising_key) std::swap(*p, *front_end++);
      SortMovesDescending(begin, front_end);

      // Killers are placed after the sort, so the sort does not move them.
      if (sp.enable_killer_heuristic_for_move_ordering)
        PlaceKillers(picker, begin, front_end, end, killer1, killer2);
      picker.tacticals_begin = front_end;
      block_end = begin;
      // In staged mode the front block is returned first and taken in its order; an empty front
      // block falls straight through to the next stage.
      if (!picker.single_block && front_end != begin) {
        block_begin = begin;
        block_end = front_end;
        picker.stage = STAGE_HISTORY_BEFORE_TACTICALS;
        return PICK_IN_ORDER_MORE;
      }
      [[fallthrough]];
    }
    case STAGE_HISTORY_BEFORE_TACTICALS: {
      // Each stage records itself, because it can be entered by falling through from an earlier
      // one.
      picker.stage = STAGE_HISTORY_BEFORE_TACTICALS;
      if (HistoryStageActive(bound, position_type, board)) {
        picker.history_end = OrderByHistory(picker.quiet_begin, end, history, tree);
        const int available = int(picker.history_end - picker.quiet_begin);
        // The setting that limits promising tacticals before killer1 also limits how many history
        // moves jump ahead.
        const int n = std::min(available, sp.max_promising_tacticals_before_killer_one);
        if (picker.single_block) {
          SortMovesDescending(picker.quiet_begin, picker.history_end);
          picker.history_sorted = true;
        } else {
          // Only the n moves that move forward must be in order now; the rest are sorted in the
          // history-move stage.
          PartialSortDescending(picker.quiet_begin, picker.history_end, n);
        }
        // The n best history moves go in front of the remaining tacticals.
        for (int i = 0; i < n; ++i) RotateTo(picker.tacticals_begin + i, picker.quiet_begin + i);
        Move* history_block = picker.tacticals_begin;
        picker.tacticals_begin += n;
        // Both boundaries advance by n, because the n history moves now sit before the tacticals,
        // which moved n places toward the quiets.
        picker.quiet_begin += n;
        if (!picker.single_block && n > 0) {
          block_begin = history_block;
          block_end = picker.tacticals_begin;
          picker.stage = STAGE_REMAINING_TACTICALS;
          return PICK_IN_ORDER_MORE;
        }
      }
      [[fallthrough]];
    }
    case STAGE_REMAINING_TACTICALS: {
      picker.stage = STAGE_REMAINING_TACTICALS;
      // The promising tacticals were already taken out into the front block, so this sorts what is
      // left.
      SortMovesDescending(picker.tacticals_begin, picker.quiet_begin);
      if (!picker.single_block && picker.tacticals_begin != picker.quiet_begin) {
        block_begin = picker.tacticals_begin;
        block_end = picker.quiet_begin;
        picker.stage = STAGE_HISTORY_MOVES;
        return PICK_IN_ORDER_MORE;
      }
      [[fallthrough]];
    }
    case STAGE_HISTORY_MOVES: {
      picker.stage = STAGE_HISTORY_MOVES;
      // The history moves are gathered here when the stage before the tacticals did not run.
      if (picker.history_end == nullptr)
        picker.history_end = OrderByHistory(picker.quiet_begin, end, history, tree);
      // In staged mode the partial sort ordered only the n moves that moved forward, so the rest
      // are sorted now.
      if (!picker.history_sorted) SortMovesDescending(picker.quiet_begin, picker.history_end);
      picker.history_sorted = true;
      if (!picker.single_block && picker.history_end != picker.quiet_begin) {
        block_begin = picker.quiet_begin;
        block_end = picker.history_end;
        picker.stage = STAGE_OTHER_QUIET_MOVES;
        return PICK_IN_ORDER_MORE;
      }
      [[fallthrough]];
    }
    case STAGE_OTHER_QUIET_MOVES:
    default: {
      picker.stage = STAGE_OTHER_QUIET_MOVES;
      const bool keyed = QuietKeysGiven();
      // The quiets after the history moves get a static key only when some setting supplies one.
      if (keyed)
        for (Move* p = picker.history_end; p != end; ++p)
          *p = WithOrderKey(*p, QuietMoveKey(*p, position_type, board.side_to_move));
      // In single-block mode with keyed quiets, every region has now been ordered, so the whole
      // list is handed back in order.
      if (picker.single_block && keyed) {
        SortMovesDescending(picker.history_end, end);
        block_begin = begin;
        block_end = end;
        return PICK_IN_ORDER_LAST;
      }
      // Otherwise the block ends with unsorted quiets: the whole list in single-block mode, or
      // else just the quiets after the history moves.
      block_begin = picker.single_block ? begin : picker.history_end;
      block_end = end;
      return PICK_BEST_LAST;
    }
  }
}

// Keys every move of the list in one pass, without stages, and drops the hash move from it.
void ScoreTacticalMoves(Move* begin, Move*& end, Move hash_move, Move killer1, Move killer2, int bound,
                        const SearchTree& tree) {
  const Board& board = tree.board;
  hash_move = PlainMove(hash_move);
  if (hash_move != 0 && SameMove(killer1, hash_move))
    killer1 = 0;
  else if (hash_move != 0 && SameMove(killer2, hash_move))
    killer2 = 0;
  const int* checks = CheckBonuses(bound);
  // The material the move must win to reach the bound; unlike MaterialGap, no positional allowance
  // is taken off.
  const int gap = bound - MaterialBalance(board);
  for (Move* p = begin; p < end; ++p) {
    // This is a loop rather than a test, so the word swapped in from the end is checked again
    // before it is scored.
    while (p < end && hash_move != 0 && PlainMove(*p) == hash_move) {
      std::swap(*p, *(end - 1));
      --end;
    }
    if (p == end) break;
    const Move m = PlainMove(*p);
    int gain = 0;
    // A rough gain without an exchange: the victim's value less an eighth of the capturer's. For
    // example, with values of 100 and 300, a knight taking a pawn scores 100 - 37 = 63.
    if (MoveCaptured(m)) gain += PIECE_VALUE[MoveCaptured(m)] - PIECE_VALUE[MovePiece(m)] / 8;
    if (MovePromotion(m)) gain += PIECE_VALUE[MovePromotion(m)] - PIECE_VALUE[PAWN];
    int key = checks[MoveCheckKind(m)] + sp.tactical_moves_minimum_sorting_value + MaterialSortingPart(gain) +
              DeterministicRand_16bit() % 10;
    // Example: with bound 300 and balance 100, a gain of 200 or more earns this bonus.
    if (gain >= gap) key += sp.wins_enough_material_to_reach_at_least_beta__quiescence;
    if (killer1 != 0 && SameMove(m, killer1))
      key += sp.killer1_bonus__quiescence;
    else if (killer2 != 0 && SameMove(m, killer2))
      key += sp.killer2_bonus__quiescence;
    *p = WithOrderKey(m, std::clamp(key, 0, MAX_ORDER_KEY));
  }
}
