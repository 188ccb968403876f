// The static evaluation: the Evaluator object and every term it runs (its
// per-call state records are in eval/evaluator_state.h). One Evaluator lives in each search tree and each
// evaluation command; all of them share the pawn and evaluation hash tables.
//
// Terms score White minus Black (or one side's own view that the caller adds
// for White and subtracts for Black); the drivers answer from the side to
// move's view. Terms that exist per colour take the colour as `side`
// (0 White, 1 Black).
#pragma once

#include <cstdint>

#include "core/bitops.h"
#include "core/geometry.h"
#include "eval/evaluator_state.h"
#include "eval/weights.h"

struct Board;

class Evaluator {
 public:
  Evaluator();
  ~Evaluator();
  Evaluator(const Evaluator&) = delete;
  Evaluator& operator=(const Evaluator&) = delete;

  // Zeroes the per-call state; keeps the settings.
  void Clear();

  // --- Bound test, bisection and the hash tables
  // The bound when the static score (side to move's view) reaches `bound`,
  // bound - 1 when it does not, or the exact score when computed in full.
  int Evaluate(const Board& board, int bound, int position_type);
  // Starts loading the evaluation hash entry that Evaluate will read for
  // the position of this key, so that it seldom waits for memory. Changes
  // nothing.
  void PrefetchHashEntry(uint64_t position_key) const;
  // The pawn state from the pawn hash, or else the pawn lists and passed
  // pawns (FindPassedPawns).
  void PreparePawns(const Board& board, int position_type);
  // Fills each side's pawn list unless it is already there (a pawn-hash hit
  // restores the classes but not the lists).
  void ListPawns(const Board& board);
  // The pawn state of a pawn-hash miss: the lists and the passed pawns.
  void FindPassedPawns(const Board& board);
  int ExactScore(const Board& board, int position_type);
  void StoreHashEntries(const Board& board, int position_type, int score);

  // --- Score blending
  int BlendScore(ScorePair packed, int middlegame, const Board& board);

  // --- Opening and middlegame drivers
  // Unlike the endgame bodies these clear the state and prepare the pawns
  // themselves, once past the lazy exit.
  int EvaluateOpening(const Board& board, int bound, bool& lazy);
  int EvaluateMiddlegame(const Board& board, int bound, bool& lazy);
  // Marks each colour's most advanced passed pawn of each file, as found.
  void MarkLeadingPassedPawns(const Bitboard (&leaders)[2]);
  // Marks the leading passed pawns and scores them.
  ScorePair EvaluatePassedPawns();
  ScorePair EvaluatePawnStructure(const Board& board, const int8_t* positional_table,
                                  const int8_t* attacking_table);

  // --- Endgame drivers
  int EvaluateEndgame(const Board& board, int bound, bool& lazy);
  int EvaluateRookEndgame(const Board& board, int bound, bool& lazy);
  int EvaluateQueenEndgame(const Board& board, int bound, bool& lazy);
  int EvaluatePawnEndgame(const Board& board, int bound, bool& lazy);

  // --- The order the terms build on
  // Terms talk through the fields below, so these two steps are the only
  // places their order is written down. PrepareTerms runs before the pawn
  // structure and piece terms of every body: the pawn counts (and the pawn
  // lists unless the pawn hash hit), the pawnless files, the king zones,
  // then the pawn classes, which read the king zones.
  void PrepareTerms(const Board& board);
  // The attack sets as the rook terms leave them, before the queen terms add
  // theirs: the knight mobility and the queen terms read this snapshot.
  void SnapshotAttacksBeforeQueens();

  // --- Material imbalance and piece counts
  void MarkBishopPairs(const Board& board);
  void FindPawnlessFiles(const Board& board);
  void InitKingZones(const Board& board);
  ScorePair PhaseScaledImbalance(const Board& board);

  // --- Knights
  ScorePair EvaluateKnightsOpening(int side, const Board& board, KnightAttackList& list);
  ScorePair EvaluateKnightsMiddlegame(int side, const Board& board, KnightAttackList& list);
  ScorePair EvaluateKnightMobility(const Board& board, const KnightAttackList& list);

  // --- Bishops
  ScorePair EvaluateBishops(int side, const Board& board);

  // --- Rooks and queens
  ScorePair EvaluateRooks(int side, const Board& board);
  ScorePair EvaluateQueensOpening(int side, const Board& board);
  ScorePair EvaluateQueensMiddlegame(int side, const Board& board);

  // --- King safety, control and development
  ScorePair EvaluateDevelopment(const Board& board);
  ScorePair EvaluateOpeningDevelopment(const Board& board);
  ScorePair EvaluateControl(const Board& board);
  ScorePair EvaluateKingSafety(const Board& board);
  ScorePair EvaluatePawnLeadUnderPressure(const Board& board);

  // --- Pawn analysis
  void AnalysePawns(const Board& board);
  void FindFreePaths(const Board& board);
  void FindWingMajorities();

  // --- King shelter and pawn storm
  ScorePair KingShelter(int side, const Board& board, int square);
  ScorePair KingShelterWithoutCastling(int side, const Board& board, int king_square);
  ScorePair BackRank(int side, const Board& board);

  // --- Pawn-structure score (adds to pawn_score and pawn_wing_pressure)
  void ScorePawnStructure(const Board& board, const int8_t* positional_table, const int8_t* attacking_table);
  void ScoreBackwardPawn(int side, int square, int d);
  void ScoreIsolatedPawn(int side, const Board& board, int square, int d);
  void ScoreDoubledPawns(int side, const Board& board, int file, const uint8_t* blocker_distances,
                         bool isolated);
  void ScoreTripledPawns(int side, const Board& board, int file, const uint8_t* blocker_distances,
                         bool isolated);
  void ScoreConnectedPassedPair(int side, int file, int rank1, int rank2);
  int DistanceToFileBlocker(int side, const Board& board, int square);
  void ScorePawnChains(const Board& board);
  void ScoreWingMajorities(const Board& board);
  void ScoreCentreFormations(const Board& board);
  void ScoreCentreControl(const Board& board);
  void ScoreCentreSquare(const Board& board, int square);
  ScorePair AddPawnWingPressure();

  // --- Pawn terms with pieces
  ScorePair ScorePawnsWithPieces(const Board& board);
  ScorePair ScoreMajorityAgainstKing(const Board& board);
  ScorePair ScoreBlockedCentrePawns(const Board& board);
  ScorePair ScoreIsolatedQueenPawn(const Board& board);
  ScorePair ScorePassedPawnSupport(int side, const Board& board, int file, int square);

  // --- Pawn races and king-and-pawn probes
  int EvaluatePawnRaces(const Board& board);
  int EvaluateUnstoppablePawns(const Board& board, int& follow_up);
  int EvaluateControlledRace(int side, const Board& board);
  int WinningPawnSum(int side, const Board& board);

  // --- Endgame piece terms
  int EvaluateEndgameKnights(const Board& board);
  int EvaluateEndgameBishops(int side, const Board& board);
  int EvaluateBothBishops(const Board& board, bool& opposite_bishops);
  int EvaluateEndgameRooks(int side, const Board& board);
  int EvaluateEndgameQueens(int side, const Board& board);

  // --- Special endings and draw scaling
  int ScaleDrawishScore(int score, const Board& board, bool opposite_bishops);

  // --- Endgame passed pawns and pawn structure
  int EvaluateEndgamePassedPawns(const Board& board);
  int EvaluateEndgamePawns(const Board& board);
  // The pawn ending's own terms, White's view: pawns that can still use the
  // double step, and passed pawns on both wings. Reads the pawn analysis.
  int EvaluateDoubleStepsAndWidePassers(const Board& board) const;
  void ComputePawnEndgameScore(const Board& board);
  void ScorePawnDefenders(const Board& board);
  void ScoreWingMajorityPawns(const Board& board);
  int WingMajorityKingTerm(const Board& board);

  // --- Data: the settings, then the per-call state (zeroed by Clear).
  EvalSettings* settings;

  SidePawnInfo pawns[2];
  Bitboard pawns_blocked_by_pawn;
  int16_t openness;
  WingMajority wing_majority[2];
  uint16_t pawnless_files[2];
  uint16_t pawnless_file_count[2];
  uint16_t single_open_file;
  SideAttackInfo side[2];
  double phase;
  int16_t phase_scaled_score;
  KingSafetyInfo king[2];
  WingPressure wings[2];
  bool restored_from_pawn_hash;
  ScorePair pawn_score;
  int16_t pawn_endgame_score;
  AttackDefence pawn_wing_pressure[2][3];
};

// ---------------------------------------------------------------------------
// Free functions of the evaluation

// Imbalance pair from White's view; reads the board only.
ScorePair MaterialImbalance(const Board& board);

// Body for position type 16: exact score, side to move's view.
int EvaluateMaterialAndMopUp(const Board& board);

// Exact static score with default settings (classifies with no hint).
int ExactEvaluation(const Board& board);

// ---------------------------------------------------------------------------
// Phase and king curves

// Material phase by (measure - 22) for measures 22..35: 1.0 down to 0.0.
struct PhaseCurve {
  double entry[14];
};
extern PhaseCurve phase_curve;

// Start-up step, right after the bitboard tables.
void InitializePhaseCurve();

// Start-up of the evaluation and the layers under it: the core's tables
// first (they make the first draws of the fixed-seed generator), then the
// phase curve. Only the first call does the work.
void InitializeEvaluation();

double CoverCurve(int cover);
double PressureCurve(int pressure);

// Pawn square tables of the pawn-structure score (White's view, by square),
// defined with that term.
extern const int8_t PAWN_SQUARE_OPENING_FIRST[64];
extern const int8_t PAWN_SQUARE_OPENING_SECOND[64];
extern const int8_t PAWN_SQUARE_MIDDLEGAME_FIRST[64];
extern const int8_t PAWN_SQUARE_MIDDLEGAME_SECOND[64];
