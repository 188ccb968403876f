// Free functions of the endgame evaluation, shared by its source files and
// its tests.
#pragma once

#include <cstdint>

#include "core/bitops.h"

struct Board;
struct PieceSet;

// Mating material: a pawn, a rook or queen, three minor pieces, or two
// minor pieces of which one is a bishop.
bool HasMatingMaterial(const PieceSet& pieces);

// --- Endgame drivers
// The worse side's queen ending with a safe check: its deficit shrinks, less
// when the better side's queen guards its king or pawns shelter it.
int ScaleQueenEndingWithSafeCheck(int total, bool queen_guards_king, int shelter_pawns);

// --- Endgame piece terms
// King placement and cover, White minus Black.
int EvaluateEndgameKings(const Board& board);

// --- Mop-up (positions with no pawns, or a pawnless side far behind)
int MopUpLargeAdvantage(const PieceSet& strong, const PieceSet& weak, const Board& board);
int MopUpSmallAdvantage(const PieceSet& strong, const PieceSet& weak, const Board& board);
int MopUpBalanced(const PieceSet& own, const PieceSet& enemy, const Board& board);
int MaterialAndMopUpBalanced(const Board& board);
int KnightBishopCornerScore(int strong_king, int bishop_square, int weak_king);

// --- Special endings and draw scaling
// Rook and pawn against rook; the pawn side seen as White. 0 or more.
int RookEndgameRule(int strong_rook, int weak_rook, int strong_king, int weak_king, int pawn);
bool ProbeRookEndgameRule(const Board& board, int& score);
// King, bishop and pawns against a bare king, from the strong side's view.
int BishopPawnsVersusKing(const PieceSet& strong, int weak_king, bool strong_is_black);
bool ProbeBishopPawnsVersusKing(const Board& board, int& score);

// --- Endgame passed pawns
// King-distance part of a White passed pawn's score.
int PassedPawnKingDistance(int pawn, int own_king, int enemy_king);
int ThreeTimesCountDifference(Bitboard a, Bitboard b);
