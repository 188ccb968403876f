// Scores are centipawns from the side to move's point of view. The search
// answers bound questions within the infinite score; mates found in the tree
// score near it, one point less for every ply to the mate, so a nearer mate
// always counts more.
#pragma once

// No score reaches it: the widest bound and the "no bound yet" value.
constexpr int INFINITE_SCORE = 32767;
// The score of mating at once; a mate found at ply p scores MATE_SCORE - p.
constexpr int MATE_SCORE = INFINITE_SCORE;
// |score| at or above this is a mate score: the tree is far too shallow for
// a mate to lie a thousand plies away.
constexpr int MATE_THRESHOLD = 31767;

// The score of mating, or of being mated, at a ply of the tree.
constexpr int MateAtPly(int ply) { return MATE_SCORE - ply; }
constexpr int MatedAtPly(int ply) { return ply - MATE_SCORE; }

constexpr bool IsMateScore(int score) { return score >= MATE_THRESHOLD || score <= -MATE_THRESHOLD; }
// A node whose bound is a mate score can only reach it by mating.
constexpr bool PlaysForMate(int bound) { return bound >= MATE_THRESHOLD; }

// Moves until the mate of a mate score, either side's: a mate at ply 1 or 2
// is one move away, every two plies further one move more.
constexpr int MovesToMate(int score) {
  const int magnitude = score < 0 ? -score : score;
  return (MATE_SCORE - 1 - magnitude) / 2 + 1;
}
