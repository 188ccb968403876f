#include "search/search_tree.h"

#include <algorithm>
#include <cstring>

#include "core/attacks.h"
#include "core/hash.h"
#include "core/move_generator.h"
#include "core/score.h"
#include "eval/position_type.h"
#include "search/root_moves.h"
#include "search/search.h"
#include "settings/search_parameters.h"

void SearchTree::Initialize(class Search* owner) {
  HistoryTable::Create(history);
  try {
    evaluator = new Evaluator();
  } catch (...) {
    HistoryTable::Destroy(history);
    throw;
  }
  search = owner;
  std::memset(killers, 0, sizeof(killers));
  std::memset(pv_table, 0, sizeof(pv_table));
  std::memset(ply_moves, 0, sizeof(ply_moves));
  std::memset(ply_position_types, 0, sizeof(ply_position_types));
  ClearPerpetualCheckRecords(perpetual_check_records);
  InitPinThreats(pin_threat_records, board);
  nodes_to_next_time_check = CHECK_INTERVAL_START;
  node_count = 0;
  HistoryTable::NewGeneration(*history);
}

void SearchTree::Destroy() {
  delete evaluator;
  evaluator = nullptr;
  HistoryTable::Destroy(history);
}

void SearchTree::ClearPlyTables() {
  nodes_to_next_time_check = CHECK_INTERVAL_START;
  node_count = 0;
  HistoryTable::NewGeneration(*history);
  ClearPerpetualCheckRecords(perpetual_check_records);
}

int SearchTree::DrawScore() const {
  return board.side_to_move == search->game.current.board.side_to_move ? search->contempt : -search->contempt;
}

// Out of line, so that the node search keeps its hot code as small as it
// was: only drawn nodes in check pay for the test.
[[gnu::noinline]] int SearchTree::DrawnNodeAnswer(int bound) const {
  const bool mated = board.State().in_check && HasNoLegalMove(board);
  return Answer(mated ? MatedAtPly(board.ply) : DrawScore(), bound);
}

void SearchTree::AddKiller(int ply, Move move) {
  Move* k = killers[ply];
  if (k[0] == move) return;
  k[1] = k[0];
  k[0] = move;
}

void SearchTree::CountNode() {
  if (--nodes_to_next_time_check == 0) {
    search->node_count += node_count;
    node_count = 0;
    search->CheckTime(&nodes_to_next_time_check);
  }
  ++node_count;
}

void UpdatePrincipalVariation(Move (&pv_table)[SEARCH_PLIES][SEARCH_PLIES], Move move, int ply) {
  Move* row = pv_table[ply];
  row[0] = move;
  if (ply + 1 >= SEARCH_PLIES) {
    if (SEARCH_PLIES > 1) row[1] = 0;
    return;
  }
  const Move* next = pv_table[ply + 1];
  // Copy up to the terminator, never past the row's end.
  int i = 0;
  for (; i + 1 < SEARCH_PLIES && next[i] != 0; ++i) row[i + 1] = next[i];
  if (i + 1 < SEARCH_PLIES) row[i + 1] = 0;
}

int SearchTree::SearchChildZeroWindow(Move move, int t, int depth, int position_type) {
  board.MakeMove(move);
  ply_moves[0] = move;
  ply_position_types[0] = position_type;
  int flags = SKIP_PERPETUAL_CHECK_TEST | SKIP_HISTORY_PRUNING | SKIP_PERPETUAL_CHECK_TEST_AT_NEXT_PLY;
  if (search_parameters.skip_null_move_at_the_root) flags |= SKIP_NULL_MOVE;
  const int distance = (depth - 1) * search_parameters.root_distance_multiplier;
  const int r = Search(move_stack, 1 - t, distance, PV_NODE, position_type, flags);
  board.UnmakeMove(move);
  search->node_count += node_count;
  node_count = 0;
  UpdatePrincipalVariation(pv_table, move, 0);
  return -r;
}

// Moves read from the table were matched on the key alone: each is checked
// before it is made, so a collision ends the line instead of corrupting it.
void SearchTree::CollectPvFromHashTable(RootMove& root_move) {
  Board copy(board);
  std::vector<Move>& pv = root_move.principal_variation;
  pv.clear();
  for (int i = 0; i < SEARCH_PLIES && pv_table[0][i] != 0; ++i) {
    const Move m = pv_table[0][i];
    if (copy.ply >= SEARCH_PLY_LIMIT || !IsHashMoveUsable(copy, m)) return;
    pv.push_back(m);
    copy.MakeMove(m);
  }
  int type = POSITION_TYPE_NONE;
  // A line drawn by rule ends here; an ending the material draws goes on
  // while a mate is still possible there.
  if (copy.IsDrawnWhateverFollows()) return;
  while (copy.ply <= SEARCH_PLY_LIMIT && copy.ply + 1 < MAX_BOARD_PLY) {
    type = ClassifyPositionType(copy, type);
    // A bound no score reaches: the probe only fetches the stored move.
    int move = 0, flags = 0;
    if (transposition_table.Probe(TranspositionKey(copy), copy.ply, 0, 0, INFINITE_SCORE, move, type,
                                  flags) == PROBE_MISS)
      return;
    if (!IsHashMoveUsable(copy, Move(move))) return;
    pv.push_back(Move(move));
    copy.MakeMove(Move(move));
    if (copy.IsDrawnWhateverFollows()) return;
  }
}

void SearchTree::StorePvInHashTable(const std::vector<Move>& pv) {
  Board copy(board);
  int type = ClassifyPositionType(copy, POSITION_TYPE_NONE);
  Move buffer[MAX_MOVES + 2];
  for (std::size_t i = 0; i < pv.size(); ++i) {
    const Move m = pv[i];
    if (copy.ply + 1 >= MAX_BOARD_PLY || !IsHashMoveUsable(copy, m)) return;
    int stored_move = 0, stored_depth = 0;
    if (i > 0 && !transposition_table.ProbeMove(TranspositionKey(copy), stored_move, stored_depth)) {
      const bool single = GenerateMoves(buffer, copy, GEN_ALL) - buffer == 1;
      transposition_table.Store(TRANSPOSITION_ENTRY(TranspositionKey(copy), m, type, single ? 1 : 0,
                                                    IsQueenAttackedByLesserPiece(copy), false));
    }
    copy.MakeMove(m);
    type = ClassifyPositionType(copy, type);
  }
}
