// Tablebase probes as the search and the draw advisor use them.
#pragma once

struct Board;

namespace OrvexTablebases {

// 0: no tablebases loaded; 2: castling or en-passant rights, or not held;
// 1: found, score from the side to move's view (0 draw, 32766 - d for a win
// mating d plies ahead, d - 32767 for a loss mated d plies ahead). The score
// is written only with result 1.
int ProbeTablebases(const Board& board, int& score);

// True when tablebases are loaded, the position has no castling or en-passant
// rights, it is found and is more than 29 plies from mate (a draw counts).
bool IsTablebaseMateDistant(const Board& board);

}  // namespace OrvexTablebases
