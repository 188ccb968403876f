/*
 * Keeps cut-off counts per ply group and forgets them cheaply. Create stamps every group 1 over
 * cells stamped 0, and a cell counts only while its stamp equals its group's stamp. Update adds
 * the same bonus to two neighbouring groups and Count sums two adjacent groups, so a cut-off at
 * one ply also shows at nearby plies.
 */
#include "search/history.h"

#include <algorithm>

void HistoryTable::Create(HistoryTable*& slot) {
  auto* table = new HistoryTable;
  for (auto& group : table->cells)
    for (auto& side : group)
      for (auto& piece : side) std::fill(std::begin(piece), std::end(piece), HistoryCell{0, 0});
  // Stamp 1 against cells of stamp 0: the fresh table reads 0 everywhere.
  std::fill(std::begin(table->group_stamps), std::end(table->group_stamps), uint16_t{1});
  slot = table;
}

void HistoryTable::Destroy(HistoryTable*& slot) {
  delete slot;
  slot = nullptr;
}

void HistoryTable::NewGeneration(HistoryTable& table) {
  for (auto& stamp : table.group_stamps) stamp = uint16_t(stamp + 1);
}

void HistoryTable::ResetGroup(HistoryTable& table, int ply) {
  const int group = WriteGroup(ply);
  table.group_stamps[group] = uint16_t(table.group_stamps[group] + 1);
}

// Example: distance 640 (10 plies) gives 10 * 10 + 1 = 101, while 256 plies or more gives 65537,
// which saturates the cell.
int HistoryTable::Bonus(int distance) {
  if (distance < 64) return 1;
  // Past 256 plies the bonus alone fills a cell; the cap keeps the square in range.
  const int plies = std::min(distance / 64, 256);
  return plies * plies + 1;
}

int HistoryTable::WriteGroup(int ply) {
  ply = ClampPly(ply);
  // Plies 0-15 all write groups 1 and 0, and ply 79 writes groups 9 and 8.
  return ply < 8 ? 1 : ply / 8;
}

void HistoryTable::Update(HistoryTable& table, Move move, int side, int distance, int ply) {
  if (!IsIndexableMove(move, side)) return;
  const int bonus = Bonus(distance);
  const int piece = MovePiece(move) - 1;
  const int from_to = int(move & (HISTORY_FROM_TO - 1));
  const int top = WriteGroup(ply);
  for (int group = top; group >= top - 1; --group) {
    HistoryCell& cell = table.cells[group][side][piece][from_to];
    const uint16_t stamp = table.group_stamps[group];
    if (cell.stamp == stamp) {
      cell.count = uint16_t(std::min(int(cell.count) + bonus, HISTORY_MAX_CELL_COUNT));
    } else {
      // A stale cell starts afresh at this generation.
      cell.stamp = stamp;
      cell.count = uint16_t(std::min(bonus, HISTORY_MAX_CELL_COUNT));
    }
  }
}
