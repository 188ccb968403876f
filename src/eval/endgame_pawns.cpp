// Endgame pawn terms: the most advanced passed pawn of each file, and the
// single-valued pawn-structure score that the pawn hash keeps for endings.
#include <cstdlib>

#include "core/bitboard_tables.h"
#include "core/board.h"
#include "eval/endgame_internal.h"
#include "eval/evaluator.h"
#include "eval/terms_internal.h"

using namespace eval_terms;

namespace {

// By relative row (0 = own first rank).
constexpr int PASSED_PAWN_RANK_VALUE[8] = {0, 30, 35, 53, 85, 115, 200, 0};
constexpr int PASSED_BLOCKER_RANK[8] = {0, 4, 5, 12, 27, 40, 85, 0};
constexpr int PROTECTED_PASSED_BONUS[8] = {0, 0, 3, 10, 30, 55, 90, 0};
// Indexed by the higher row of a connected pair, then scaled by CONNECTED_PASSED_GAP / 8.
constexpr int CONNECTED_PASSED_RANK[8] = {0, 39, 40, 45, 54, 75, 118, 0};
constexpr int MAJORITY_ADVANCE[8] = {0, 0, 2, 7, 10, 12, 0, 0};

// Eighths applied to the rank value: row 6 on the d-file gives 200 * 7 / 8 = 175, on the a-file
// 225.
constexpr int PASSED_PAWN_FILE_WEIGHT[8] = {9, 9, 8, 7, 7, 8, 9, 9};
constexpr int PROTECTED_PASSED_FILE_WEIGHT[8] = {7, 8, 8, 8, 8, 8, 8, 7};
// By the type of the enemy man in front: none, pawn, knight, bishop, rook, queen, king.
constexpr int PASSED_BLOCKER_PIECE[7] = {0, 0, 8, 7, 4, 4, 9};

// By king distance 0-7.
constexpr int OWN_KING_TO_PROMOTION[8] = {6, 6, 3, 0, -3, -4, -5, -6};
// These four tables are read by king distance in PassedPawnKingDistance; the enemy tables are
// subtracted there.
constexpr int OWN_KING_TO_PAWN[8] = {0, 4, 3, 0, -2, -3, -5, -6};
constexpr int ENEMY_KING_TO_PROMOTION[8] = {5, 5, 3, -1, -5, -12, -16, -20};
constexpr int ENEMY_KING_TO_PAWN[8] = {0, 5, 3, 1, 0, -3, -6, -9};

// Indexed by the row difference of the two pawns of a connected pair.
constexpr int CONNECTED_PASSED_GAP[8] = {10, 9, 7, 5, 3, 2, 2, 2};
// By the blocker distance g; a backward pawn never has g = 1 (its front
// square is free) and g never exceeds 5, the edges only keep the reads safe.
constexpr int BACKWARD_BLOCKED_PENALTY[8] = {20, 14, 14, 15, 15, 16, 16, 16};
// Indexed by the blocker distance of the file's most advanced pawn; the last two entries add
// nothing.
constexpr int DOUBLED_ISOLATED_PENALTY[8] = {48, 40, 42, 44, 44, 44, 0, 0};

// White's view, a1 first.
constexpr int8_t ENDGAME_PAWN_SQUARE[64] = {
    0,  0,  0,  0,  0,  0,  0,  0,   //
    0,  4,  4,  3,  3,  4,  4,  0,   //
    0,  4,  4,  3,  3,  4,  4,  0,   //
    3,  6,  6,  5,  5,  6,  6,  3,   //
    6,  8,  8,  7,  7,  8,  8,  6,   //
    9,  11, 11, 10, 10, 11, 11, 9,   //
    17, 18, 18, 18, 18, 18, 18, 17,  //
    0,  0,  0,  0,  0,  0,  0,  0,
};
// By relative row, [edge file a/h, files b-g].
constexpr int ENDGAME_DUO[8][2] = {{0, 0}, {2, 3}, {2, 3}, {3, 4}, {7, 7}, {10, 10}, {0, 0}, {0, 0}};
// Second index from EdgeColumn: 0 for an a/h-file pawn, 1 for files b to g.
constexpr int ENDGAME_PROTECTED[8][2] = {{0, 0}, {0, 0}, {3, 4}, {5, 3}, {3, 3}, {3, 3}, {0, 0}, {0, 0}};

constexpr int EdgeColumn(int square) { return (FileOf(square) == 0 || FileOf(square) == 7) ? 0 : 1; }

// Squares from which a pawn of `side` defends `square`: those a pawn of
// the other colour standing there would attack.
Bitboard DefenderSquares(int side, int square) {
  // Pawn attack sets are mirror images between colours, so the other colour's attacks from
  // `square` are exactly the squares this side's pawns defend it from.
  return bitboard_tables.pawn_attacks[OtherSide(side)][square];
}

// One side's most advanced passed pawn on a file, own view.
int ScoreLeadingPassedPawn(int side, int pawn, const Board& board) {
  const int file = FileOf(pawn);
  const int rel = RelativeRank(side, pawn);
  const PieceSet& own = board.pieces[side];
  const PieceSet& enemy = board.pieces[side ^ 1];
  // Squares are numbered from a1 upward, so for White lower indices lie behind the pawn and for
  // Black higher ones do.
  const auto behind = [&](int square) { return side == WHITE ? square < pawn : square > pawn; };

  int score = PASSED_PAWN_RANK_VALUE[rel] * PASSED_PAWN_FILE_WEIGHT[file] / 8;

  const Bitboard own_rooks = own.rooks & FileMask(file);
  if (own_rooks != 0) {
    bool any_behind = false;
    for (Bitboard b = own_rooks; b != 0;) any_behind |= behind(PopLowestSquare(b));
    // An own rook behind the pawn gains 12; own rooks only in front of it cost 8.
    score += any_behind ? 12 : -8;
  }
  const Bitboard enemy_rooks = enemy.rooks & FileMask(file);
  if (enemy_rooks != 0) {
    bool any_behind = false;
    for (Bitboard b = enemy_rooks; b != 0;) any_behind |= behind(PopLowestSquare(b));
    score += any_behind ? -10 : -4;
  }

  const int front = pawn + Ahead(side);
  const int occupant = board.squares[front];
  const int enemy_sign = side == WHITE ? -1 : 1;
  // board.squares holds positive codes for White and negative for Black, so this test finds an
  // enemy man on the front square; an own man there changes nothing.
  if (occupant * enemy_sign > 0) {
    score -= PASSED_BLOCKER_RANK[rel] * PASSED_BLOCKER_PIECE[std::abs(occupant)] / 8;
  } else if (occupant == 0 && rel >= 4) {
    score += 6;
  }

  // PassedPawnKingDistance works from White's view, so for Black the pawn and both kings are
  // mirrored first.
  if (side == WHITE) return score + PassedPawnKingDistance(pawn, own.king_square, enemy.king_square);
  return score + PassedPawnKingDistance(Mirror(pawn), Mirror(own.king_square), Mirror(enemy.king_square));
}

}  // namespace

int PassedPawnKingDistance(int pawn, int own_king, int enemy_king) {
  const auto& distance = bitboard_tables.king_distance;
  // The pawn's promotion square, on the eighth rank of its file (a1 = 0).
  const int promotion = 56 + FileOf(pawn);
  // Example: own king 1 from promotion and 2 from the pawn, enemy king 4 and 3: 6 + 3 - (-5) - 1 =
  // 13.
  return OWN_KING_TO_PROMOTION[distance[own_king][promotion]] + OWN_KING_TO_PAWN[distance[own_king][pawn]] -
         ENEMY_KING_TO_PROMOTION[distance[enemy_king][promotion]] -
         ENEMY_KING_TO_PAWN[distance[enemy_king][pawn]];
}

int ThreeTimesCountDifference(Bitboard a, Bitboard b) { return 3 * (PopCount(a) - PopCount(b)); }

int Evaluator::EvaluateEndgamePassedPawns(const Board& board) {
  int score = 0;
  for (int s = WHITE; s <= BLACK; ++s) {
    SidePawnInfo& info = pawns[s];
    int side_score = 0;
    // Taking the most advanced pawn and clearing its file leaves one leader per file;
    // leading_passed and the rank record are read later by ComputePawnEndgameScore and the pawn
    // races.
    for (Bitboard passed = info.passed; passed != 0;) {
      const int pawn = MostAdvanced(s, passed);
      passed &= ~FileMask(FileOf(pawn));
      info.leading_passed |= SquareBit(pawn);
      info.leading_passed_rank[FileOf(pawn)] = static_cast<uint16_t>(RankOf(pawn));
      side_score += ScoreLeadingPassedPawn(s, pawn, board);
    }
    score += s == WHITE ? side_score : -side_score;
  }
  return score;
}

int Evaluator::EvaluateEndgamePawns(const Board& board) {
  // The structure score comes from the hash when restored; the wing-majority term reads the king
  // files, so it is recomputed every time.
  if (!restored_from_pawn_hash) ComputePawnEndgameScore(board);
  return pawn_endgame_score + WingMajorityKingTerm(board);
}

int Evaluator::WingMajorityKingTerm(const Board& board) {
  const int white_king_file = FileOf(board.pieces[WHITE].king_square);
  const int black_king_file = FileOf(board.pieces[BLACK].king_square);
  int score = 0;
  for (int wing = 0; wing < 2; ++wing) {
    const WingMajority& record = wing_majority[wing];
    if (record.side == MAJORITY_NONE) continue;
    const bool white = record.side == MAJORITY_WHITE;
    const int enemy_king_file = white ? black_king_file : white_king_file;
    // The enemy king on the far wing cannot stop the majority.
    const bool king_far = wing == 0 ? enemy_king_file >= 4 : enemy_king_file <= 3;
    int term = 0;
    // A far king gives 18; otherwise only a four-file majority against three pawns gives 14, and
    // any other case gives nothing.
    if (king_far)
      term = 18;
    else if (record.majority_files == 4 && record.minority_pawns == 3)
      term = 14;
    score += white ? term : -term;
  }
  return score;
}

void Evaluator::ComputePawnEndgameScore(const Board& board) {
  int score = 0;
  for (int s = WHITE; s <= BLACK; ++s) {
    SidePawnInfo& info = pawns[s];
    // Cleared here and rebuilt below from the blocker distance of each pawn.
    info.far_blocked_pawns = 0;
    const int sign = s == WHITE ? 1 : -1;
    int side_score = 0;

    // Each pawn on its own.
    for (Bitboard b = board.pieces[s].pawns; b != 0;) {
      const int p = PopLowestSquare(b);
      const Bitboard bit = SquareBit(p);
      const int rel = RelativeRank(s, p);
      side_score += ENDGAME_PAWN_SQUARE[s == WHITE ? p : Mirror(p)];
      const int g = DistanceToFileBlocker(s, board, p);
      if (g != 0) info.far_blocked_pawns |= bit;
      const int isolated_penalty = g != 0 ? -10 : -14;
      // Pawns marked in backward_with_duo but not backward lose 8 or 10; backward ones lose by
      // blocker distance.
      if (info.backward_with_duo & bit) {
        if ((info.backward_pawns & bit) == 0)
          side_score -= g != 0 ? 8 : 10;
        else
          side_score -= BACKWARD_BLOCKED_PENALTY[g];
      }
      if ((info.isolated_pawns & bit) && !(info.doubled_pawns & bit)) {
        side_score += isolated_penalty;
      } else if ((info.leading_passed & bit) == 0) {
        if (info.duo_pawns & bit) side_score += ENDGAME_DUO[rel][EdgeColumn(p)];
        if (info.protected_pawns & bit) side_score += ENDGAME_PROTECTED[rel][EdgeColumn(p)];
      }
    }

    // Files: doubled and tripled pawns, protected leading passed pawns.
    for (int file = 0; file < 8; ++file) {
      const Bitboard on_file = board.pieces[s].pawns & FileMask(file);
      const int count = PopCount(on_file);
      // Tripled pawns lose 65 to 90, doubled isolated pawns lose by the blocker distance of the
      // file's front pawn, and other doubled pawns lose 18.
      if (count >= 2) {
        const bool isolated = (on_file & info.isolated_pawns) != 0;
        const int g = DistanceToFileBlocker(s, board, MostAdvanced(s, on_file));
        if (count >= 3)
          side_score -= isolated ? (g == 0 ? 90 : 85) : (g == 0 ? 70 : 65);
        else
          side_score -= isolated ? DOUBLED_ISOLATED_PENALTY[g] : 18;
      }
      const Bitboard leader = info.leading_passed & FileMask(file);
      if (leader != 0) {
        const int x = LowestSquare(leader);
        // Only own pawns that are not passed count as defenders of the leader.
        const Bitboard defenders = board.pieces[s].pawns & ~info.passed & DefenderSquares(s, x);
        if (defenders != 0)
          side_score += PROTECTED_PASSED_BONUS[RelativeRank(s, x)] * PROTECTED_PASSED_FILE_WEIGHT[file] / 8;
      }
    }

    // Connected leading passed pawns; each file joins at most one pair.
    const Bitboard leaders = info.leading_passed;
    // k is the right file of the pair being tested. With leaders on b, c and d, k = 1 finds no
    // a-file leader and moves to 2, which pairs b with c and jumps to 4, so d is left unpaired.
    for (int k = 1; k < 8;) {
      const Bitboard right = leaders & FileMask(k);
      const Bitboard left = leaders & FileMask(k - 1);
      if (right == 0) {
        k += 2;
      } else if (left == 0) {
        k += 1;
      } else {
        const int r1 = RelativeRank(s, LowestSquare(right));
        const int r2 = RelativeRank(s, LowestSquare(left));
        const int high = r1 > r2 ? r1 : r2;
        // Example: rows 5 and 4 give 75 * 9 / 8 = 84.
        side_score += CONNECTED_PASSED_RANK[high] * CONNECTED_PASSED_GAP[std::abs(r1 - r2)] / 8;
        k += 2;
      }
    }
    score += sign * side_score;
  }
  // Stored before the two calls below, which add their own terms onto it; the order matters.
  pawn_endgame_score = static_cast<int16_t>(score);
  ScorePawnDefenders(board);
  ScoreWingMajorityPawns(board);
}

void Evaluator::ScorePawnDefenders(const Board& board) {
  int score = 0;
  for (int s = WHITE; s <= BLACK; ++s) {
    const SidePawnInfo& info = pawns[s];
    const Bitboard own_pawns = board.pieces[s].pawns;
    int side_score = 0;
    for (Bitboard b = info.protected_pawns; b != 0;) {
      const int p = PopLowestSquare(b);
      for (Bitboard d = own_pawns & DefenderSquares(s, p); d != 0;) {
        const int defender = PopLowestSquare(d);
        const Bitboard bit = SquareBit(defender);
        // A defender is sound on an edge file, when itself protected, or when part of a duo; each
        // sound defence adds 2 and each other costs 4.
        const bool sound =
            EdgeColumn(defender) == 0 || (info.protected_pawns & bit) || (info.duo_pawns & bit);
        side_score += sound ? 2 : -4;
      }
    }
    score += s == WHITE ? side_score : -side_score;
  }
  pawn_endgame_score = static_cast<int16_t>(pawn_endgame_score + score);
}

void Evaluator::ScoreWingMajorityPawns(const Board& board) {
  // Wing 0 covers files a to d and wing 1 files e to h, matching the wing indices of
  // wing_majority.
  constexpr Bitboard WING_FILES[2] = {FILES_UP_TO[3], FILES_FROM[4]};
  int score = 0;
  for (int wing = 0; wing < 2; ++wing) {
    const int holder = wing_majority[wing].side;
    if (holder == MAJORITY_NONE) continue;
    const int s = holder == MAJORITY_WHITE ? WHITE : BLACK;
    const SidePawnInfo& info = pawns[s];
    // The majority holder starts at 17; each of its non-passed pawns on rows 2 to 5 adds its
    // advance value and loses 8 when blocked by a pawn or marked in backward_with_duo.
    int side_score = 17;
    for (Bitboard b = board.pieces[s].pawns & WING_FILES[wing] & ~info.passed; b != 0;) {
      const int p = PopLowestSquare(b);
      const int rel = RelativeRank(s, p);
      if (rel < 2 || rel > 5) continue;
      side_score += MAJORITY_ADVANCE[rel];
      if ((pawns_blocked_by_pawn | info.backward_with_duo) & SquareBit(p)) side_score -= 8;
    }
    score += s == WHITE ? side_score : -side_score;
  }
  pawn_endgame_score = static_cast<int16_t>(pawn_endgame_score + score);
}
