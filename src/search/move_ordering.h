// The order in which a node searches its moves. Keys live in bits 23-31 of the
// move words on the move stack, so moves compare as whole unsigned words: the
// key first, the move's own bits between equal keys.
//
// PickNextMove is the staged picker of full-width nodes and nodes in check: it
// hands out blocks (promising tacticals with the killers, optionally the best
// history moves, the other tacticals, the history moves, the rest) and does a
// stage's work only once the blocks before it failed to cut off.
// ScoreTacticalMoves keys the moves of a quiescence node in one pass.
#pragma once

#include <cstdint>

#include "core/board.h"
#include "eval/position_type.h"
#include "search/search_tree.h"

class HistoryTable;

// Margins by position type: how far below its bound a node's material may be
// before a move must win material to matter.
inline constexpr int16_t POSITIONAL_MARGIN[POSITION_TYPE_NONE] = {
    285, 275, 300, 300, 300, 400, 400, 400, 400, 400, 500, 600, 600, 600, 1000, 3000, 5000, 700};

constexpr int MAX_ORDER_KEY = 511;

// The picker's stages, in the order their blocks are handed out. A stage
// does its work only when the blocks before it have not cut off.
enum PickerStage : int {
  STAGE_FRONT_BLOCK = 0,               // promising tacticals and the killers
  STAGE_HISTORY_BEFORE_TACTICALS = 1,  // optionally the best history moves
  STAGE_REMAINING_TACTICALS = 2,
  STAGE_HISTORY_MOVES = 3,
  STAGE_OTHER_QUIET_MOVES = 4,
};

// Everything the picker keeps between its calls at one node. While it works
// the node's list [begin, end) lies in regions: the blocks handed out so far
// [begin, tacticals_begin), the remaining tacticals [tacticals_begin,
// quiet_begin), the history moves [quiet_begin, history_end) and the other
// quiet moves [history_end, end).
struct MovePicker {
  PickerStage stage = STAGE_FRONT_BLOCK;
  // The whole list is ordered in the first call and handed out as one block.
  bool single_block = false;
  Move* quiet_begin = nullptr;
  Move* tacticals_begin = nullptr;
  Move* history_end = nullptr;  // null until the history moves are placed
  bool history_sorted = false;
};

// What PickNextMove hands out.
enum PickResult : int {
  PICK_IN_ORDER_MORE = 1,  // search the block as given; more follow
  PICK_BEST_LAST = 2,      // last block; take the highest word each time
  PICK_IN_ORDER_LAST = 3,  // last block, in the order given
};

PickResult PickNextMove(MovePicker& picker, Move* begin, Move*& end, Move*& block_begin, Move*& block_end,
                        int bound, Move hash_move, NodeKind kind, Move killer1, Move killer2,
                        const HistoryTable& history, int position_type, const SearchTree& tree);

void ScoreTacticalMoves(Move* begin, Move*& end, Move hash_move, Move killer1, Move killer2, int bound,
                        const SearchTree& tree);

// Moves of [first, last) with a history count go to the front with their keys;
// returns the end of these moves.
Move* OrderByHistory(Move* first, Move* last, const HistoryTable& history, const SearchTree& tree);

// ---- Parts of the keys, exposed for the tests
int MaterialSortingPart(int gain);
int TacticalMoveKey(Move move, int bound, const Board& board);
int QuietMoveKey(Move move, int position_type, int side);
constexpr int OrderKey(Move word) { return int(word >> 23); }
constexpr Move WithOrderKey(Move move, int key) { return (move & MOVE_BITS_MASK) | (Move(key) << 23); }

// Descending order of whole words. Words differ in their move bits, so any
// sort gives the same order.
void SortMovesDescending(Move* first, Move* last);
