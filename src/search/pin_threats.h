// Two pattern detectors the node search runs at every node to decide where to
// look deeper: pins of a piece against its own king followed along the line,
// and a queen giving check after check. Both keep one record per ply; the
// search tree holds the two record arrays (PinThreatRecords and
// PerpetualCheckRecords) and calls the functions below on them.
#pragma once

#include <array>
#include <cstdint>

#include "core/board.h"

constexpr int PLY_RECORD_COUNT = MAX_BOARD_PLY;  // plies 0-79

// ---------------------------------------------------------------------------
// Pin threats

struct PinThreatRecord {
  int16_t pinned_square;  // -1: no pin
  int16_t pinner_square;
  int32_t pinner_side;
};

constexpr PinThreatRecord EMPTY_PIN_THREAT_RECORD = {-1, -2, -1};

using PinThreatRecords = std::array<PinThreatRecord, PLY_RECORD_COUNT>;

// Results of DetectPinThreat.
constexpr int PIN_NONE = -3;            // no pin here (also after a null move)
constexpr int PIN_ENDED = -2;           // the parent's pin is over
constexpr int PIN_PIECE_CAPTURED = -1;  // the pinned piece was taken
constexpr int PIN_CONTINUES = 0;        // the parent's pin goes on
constexpr int PIN_CREATED = 1;          // the last move made a new pin
constexpr int PIN_RENEWED = 2;          // the pinning side attacks again or took over

// Empties every record; once per search.
void InitPinThreats(PinThreatRecords& records, const Board& board);
// Writes the record of the board's ply from the one before and returns a
// PIN_ code. last_move led to the board (0 for a null move); move_before led
// to the parent. Needs board.ply >= 1.
int DetectPinThreat(PinThreatRecords& records, Move last_move, Move move_before, const Board& board);
// Whether the pin recorded at the board's ply counts as a threat, for a node
// whose code is PIN_CREATED or PIN_RENEWED.
bool IsWinningPinThreat(const PinThreatRecords& records, const Board& board, int code);
// Whether the pinned piece cannot get out by taking its pinner, so that the
// pin is worth following.
bool IsPinnedPieceAttackable(int pinner_square, int pinned_square, const Board& board, int pinner_side);

// ---------------------------------------------------------------------------
// Perpetual check

struct PerpetualCheckRecord {
  int16_t check_count;
  int16_t perpetual;
  int16_t king_square;  // the checked king, the side to move
  int16_t material;     // the side to move's balance
  Bitboard king_cover;  // own pieces next to that king
};

using PerpetualCheckRecords = std::array<PerpetualCheckRecord, PLY_RECORD_COUNT>;

// Zeroes every record; at the start of every search.
void ClearPerpetualCheckRecords(PerpetualCheckRecords& records);
// The node search's reset at an in-check node that does not run the test:
// check_count and perpetual of that ply's record become 0.
void ResetPerpetualCheckRecord(PerpetualCheckRecords& records, int ply);
// At an in-check node reached by a queen check that followed another queen
// check: writes the record of the board's ply and tells whether the checks
// amount to a perpetual check.
bool DetectPerpetualCheck(PerpetualCheckRecords& records, const Board& board);
