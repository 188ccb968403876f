// History counts for move ordering and history pruning: how often and how
// deeply each quiet move (by side, moving piece and from-to squares) produced
// a cut-off, kept per group of eight plies. A group is forgotten by advancing
// its stamp, never by clearing its cells.
#pragma once

#include <cstdint>

#include "core/board.h"

constexpr int HISTORY_PLIES = 80;  // plies 0-79 of the search tree
constexpr int HISTORY_PLY_GROUPS = 10;
constexpr int HISTORY_SIDES = 2;
constexpr int HISTORY_PIECE_KINDS = 6;  // pawn ... king
constexpr int HISTORY_FROM_TO = 4096;   // from square + 64 * to square
constexpr int HISTORY_MAX_CELL_COUNT = 65535;

struct HistoryCell {
  uint16_t stamp;
  uint16_t count;
};

class HistoryTable {
 public:
  // Creating and destroying; the slot is the owner's pointer.
  static void Create(HistoryTable*& slot);
  static void Destroy(HistoryTable*& slot);

  // Forgetting: every group, or the group that ply starts.
  static void NewGeneration(HistoryTable& table);
  static void ResetGroup(HistoryTable& table, int ply);

  // Crediting a cut-off; distance in 1/64 ply.
  static void Update(HistoryTable& table, Move move, int side, int distance, int ply);
  // The move's count at a ply, 0 to 2 * 65535 (two saturated cells). Read
  // for every quiet move the ordering and the pruning look at: inline.
  static int Count(const HistoryTable& table, int ply, int side, Move move) {
    if (!IsIndexableMove(move, side)) return 0;
    const int piece = MovePiece(move) - 1;
    const int from_to = int(move & (HISTORY_FROM_TO - 1));
    auto read = [&](int group) {
      const HistoryCell& cell = table.cells[group][side][piece][from_to];
      return cell.stamp == table.group_stamps[group] ? int(cell.count) : 0;
    };
    ply = ClampPly(ply);
    if (ply < 8) return read(0);
    return read(ply / 8 - 1) + read(ply / 8);
  }

  // The bonus a cut-off at this distance earns.
  static int Bonus(int distance);
  // Group written by an update at this ply (the update also writes the one below).
  static int WriteGroup(int ply);

  uint16_t GroupStamp(int group) const { return group_stamps[group]; }

 private:
  HistoryTable() = default;

  // Plies beyond the table's range share its deepest group rather than
  // reaching past the arrays.
  static int ClampPly(int ply) { return ply < 0 ? 0 : ply > HISTORY_PLIES - 1 ? HISTORY_PLIES - 1 : ply; }
  static bool IsIndexableMove(Move move, int side) {
    const int piece = MovePiece(move);
    return piece >= PAWN && piece <= KING && (side == WHITE || side == BLACK);
  }

  uint16_t group_stamps[HISTORY_PLY_GROUPS];
  HistoryCell cells[HISTORY_PLY_GROUPS][HISTORY_SIDES][HISTORY_PIECE_KINDS][HISTORY_FROM_TO];
};
