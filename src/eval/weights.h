// Two-half scores and the evaluation's weight pairs.
//
// Every opening and middlegame weight carries a positional and an attacking
// value. A ScorePair packs them into one 32-bit word (positional half in bits
// 0-15, attacking half in bits 16-31) so a term is read with one load and
// returned as one word; the two halves are summed separately, each modulo
// 65536, and blended only at the end.
#pragma once

#include <cstdint>

using ScorePair = uint32_t;

// Packs two halves; each is kept modulo 65536.
constexpr ScorePair MakeScorePair(int positional, int attacking) {
  return (static_cast<uint32_t>(attacking) << 16) | (static_cast<uint32_t>(positional) & 0xffffu);
}

constexpr int PositionalHalf(ScorePair pair) { return static_cast<int16_t>(pair & 0xffffu); }
constexpr int AttackingHalf(ScorePair pair) { return static_cast<int16_t>(pair >> 16); }

// Half-wise sum and difference: a carry out of the positional half never
// reaches the attacking half.
constexpr ScorePair AddPairs(ScorePair a, ScorePair b) {
  return ((a & 0xffff0000u) + (b & 0xffff0000u)) | ((a + b) & 0xffffu);
}
constexpr ScorePair SubtractPairs(ScorePair a, ScorePair b) {
  return ((a & 0xffff0000u) - (b & 0xffff0000u)) | ((a - b) & 0xffffu);
}

// The running score of a driver: one 32-bit accumulator per half. Adding a
// pair adds the whole word to the positional accumulator and the word shifted
// right by 16 to the attacking one; only the low 16 bits of each are read.
struct ScoreAccumulator {
  uint32_t positional = 0;
  uint32_t attacking = 0;

  void Add(ScorePair pair) {
    positional += pair;
    attacking += pair >> 16;
  }
  void Subtract(ScorePair pair) {
    positional -= pair;
    attacking -= pair >> 16;
  }
  int Positional() const { return static_cast<int16_t>(positional & 0xffffu); }
  int Attacking() const { return static_cast<int16_t>(attacking & 0xffffu); }
  ScorePair Packed() const { return MakeScorePair(Positional(), Attacking()); }
};

// The weight pairs of the framework's own terms, in block order: material
// imbalance, opening development, the bishop pair, the passed-pawn ranks,
// development, king safety. The piece and pawn terms keep their weights next
// to their code.
struct EvaluationWeights {
  // Material imbalance; each Black entry negates the White one before it.
  ScorePair imbalance_lead_white;
  ScorePair imbalance_lead_black;
  ScorePair imbalance_minor_pawnless_white;
  ScorePair imbalance_minor_pawnless_black;
  ScorePair imbalance_minor_white;
  ScorePair imbalance_minor_black;
  ScorePair imbalance_two_minors_white;
  ScorePair imbalance_two_minors_black;
  ScorePair imbalance_three_minors_white;
  ScorePair imbalance_three_minors_black;

  // Opening development.
  ScorePair knights_before_c_and_f_pawns;
  ScorePair e3_pawn_cramped;
  ScorePair e3_pawn_passive;

  ScorePair bishop_pair_bonus;

  // By the passed pawn's rank counted from its own side; index 0 is unused.
  ScorePair PASSED_PAWN_RANK[7];

  // Development and king safety.
  ScorePair undeveloped_queen_side;
  ScorePair undeveloped_king_side;
  ScorePair unfinished_fianchetto_king_side;
  ScorePair unfinished_fianchetto_queen_side;
  ScorePair tempo;
  ScorePair king_safety_base;
  ScorePair king_castling_pending;
  // By the number of pieces on the castling path, 0 to 3.
  ScorePair castling_path_pieces[4];
};

extern const EvaluationWeights evaluation_weights;
