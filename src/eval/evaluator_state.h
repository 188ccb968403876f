// The evaluator's per-call state records: what the terms leave for each
// other in the evaluator's fields, and the settings it is built with.
#pragma once

#include <cstdint>

#include "core/bitops.h"

struct SidePawnInfo {
  Bitboard passed;
  uint16_t pawn_count;
  uint16_t pawn_squares[18];
  Bitboard pawn_attacks;
  Bitboard single_pawn_attacks;
  Bitboard double_pawn_attacks;
  Bitboard pawn_controlled;
  Bitboard protected_pawns;
  Bitboard blocked_pawns;
  Bitboard stopped_pawns;
  Bitboard duo_pawns;
  Bitboard doubled_pawns;
  uint16_t file_pawn_count[8];
  Bitboard free_path;
  Bitboard pawn_attack_span;
  Bitboard isolated_pawns;
  Bitboard backward_with_duo;
  Bitboard backward_pawns;
  Bitboard leading_passed;
  uint16_t leading_passed_rank[8];
  Bitboard far_blocked_pawns;
  Bitboard centre_holes;
};

// Wing-majority side codes.
enum : int32_t { MAJORITY_NONE = 0, MAJORITY_WHITE = 1, MAJORITY_BLACK = 2 };

struct WingMajority {
  int32_t side;
  uint16_t majority_files;
  uint16_t minority_pawns;
  Bitboard files;
};

// Wing codes of king_wing and of the wing-pressure counters.
enum : int { WING_QUEEN_SIDE = 0, WING_KING_SIDE = 1, WING_CENTRE = 2 };

struct SideAttackInfo {
  bool bishop_pair;
  uint32_t king_wing;
  Bitboard attacks_before_queens;
  Bitboard attacks;
};

struct KingSafetyInfo {
  int16_t pressure;
  int16_t cover;
  double cover_curve;
  double pressure_curve;
};

struct AttackDefence {
  int16_t attack;
  int16_t defence;
};

struct WingPressure {
  AttackDefence wing[3];  // queen side, king side, centre
};

// Outlives every call; the search writes both values (and must then clear
// the evaluation hash, see Evaluator::Evaluate).
struct EvalSettings {
  int16_t draw_score;   // from White's view
  int16_t personality;  // >= 1000 attacking half alone, <= -1000 positional half alone
};

// The knights listed by the placement terms for the mobility term, which runs
// once every attack set is known. Lives on the driver's stack.
struct KnightAttackList {
  struct ColourKnights {
    int16_t count;
    int16_t first_squares[2];
  };
  Bitboard attacks_by_square[64];
  ColourKnights by_colour[2];
  // Byte-pair list: (2 or -2, square) per knight after a side's second one,
  // ended by a zero key; room for 64 pairs and the end marker.
  int8_t extra_knights[2 * 64 + 2];

  void Reset() {
    by_colour[0].count = 0;
    by_colour[1].count = 0;
    extra_knights[0] = 0;
  }
};
