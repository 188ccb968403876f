// Endgame piece terms: one single-valued score per piece kind. Besides
// scoring, the piece terms add their attacked squares to the owner's
// `attacks`, which the king-zone and race terms read afterwards.
#include <cstdlib>

#include "core/attacks.h"
#include "core/bitboard_tables.h"
#include "core/board.h"
#include "eval/endgame_internal.h"
#include "eval/evaluator.h"
#include "eval/terms_internal.h"

using namespace eval_terms;

namespace {

// Square tables from White's view, rank 8 first as written; read with
// TopFirst (Black reads the mirrored square, i.e. the table directly).
constexpr int8_t KNIGHT_SQUARE[64] = {
    -55, -32, -25, -20, -20, -25, -32, -55,  //
    -35, 5,   16,  20,  20,  16,  5,   -35,  //
    -20, 12,  23,  28,  28,  23,  12,  -20,  //
    -15, 18,  24,  30,  30,  24,  18,  -15,  //
    -15, 16,  22,  28,  28,  22,  16,  -15,  //
    -20, 11,  18,  22,  22,  18,  11,  -20,  //
    -22, 5,   11,  16,  16,  11,  5,   -22,  //
    -55, -24, -22, -20, -20, -22, -24, -55,
};
// Read through TopFirst like the knight table and added once per bishop, before the mobility and
// centre terms.
constexpr int8_t BISHOP_SQUARE[64] = {
    -12, 0,  1,  2,  2,  1,  0,  -12,  //
    0,   2,  4,  5,  5,  4,  2,  0,    //
    1,   4,  7,  9,  9,  7,  4,  1,    //
    2,   5,  9,  12, 12, 9,  5,  2,    //
    2,   5,  9,  12, 12, 9,  6,  2,    //
    1,   4,  7,  9,  9,  7,  4,  1,    //
    -2,  2,  3,  4,  4,  3,  1,  -2,   //
    -12, -3, -3, -2, -2, -3, -3, -12,
};
// Added once per queen through TopFirst, before the check, pin and king-distance terms.
constexpr int8_t QUEEN_SQUARE[64] = {
    -8, -3, -2, -2, -2, -2, -3, -8,  //
    -3, -2, 0,  1,  1,  0,  -2, -3,  //
    -2, 0,  3,  5,  5,  3,  0,  -2,  //
    -2, 1,  5,  7,  7,  5,  1,  -2,  //
    -2, 1,  5,  7,  7,  5,  1,  -2,  //
    -2, 0,  3,  5,  5,  3,  0,  -2,  //
    -3, -2, 0,  1,  1,  0,  -2, -3,  //
    -8, -3, -2, -2, -2, -2, -3, -8,
};
// The rows mirror top to bottom, so EvaluateEndgameKings indexes it by the raw king square and
// both colours read the same value.
constexpr int16_t KING_MIDDLE_SQUARE[64] = {
    4, 6, 8,  8,  8,  8,  6, 4,  //
    6, 8, 10, 10, 10, 10, 8, 6,  //
    6, 2, 0,  0,  0,  0,  2, 6,  //
    6, 2, 0,  -2, -2, 0,  2, 6,  //
    6, 2, 0,  -2, -2, 0,  2, 6,  //
    6, 2, 0,  0,  0,  0,  2, 6,  //
    6, 8, 10, 10, 10, 10, 8, 6,  //
    4, 6, 8,  8,  8,  8,  6, 4,
};
// Also mirrored top to bottom and read by raw square. EvaluateEndgameKings doubles it when the
// enemy's MaterialMeasure is at most 8.
constexpr int16_t KING_ENDGAME_SQUARE[64] = {
    4,  0,  8,  12, 12, 8,  0,  4,   //
    4,  8,  12, 16, 16, 12, 8,  4,   //
    8,  12, 16, 20, 20, 16, 12, 8,   //
    12, 16, 20, 24, 24, 20, 16, 12,  //
    12, 16, 20, 24, 24, 20, 16, 12,  //
    8,  12, 16, 20, 20, 16, 12, 8,   //
    4,  8,  12, 16, 16, 12, 8,  4,   //
    4,  0,  8,  12, 12, 8,  0,  4,
};

// Indexed by pawnless_file_count[colour], from 0 to 8. The bonus per rook shrinks as such files
// multiply: one file gives 12, eight give 4, none gives 0.
constexpr int ROOK_HALF_OPEN_FILE[9] = {0, 12, 9, 7, 6, 5, 5, 4, 4};
constexpr int ROOK_OPEN_FILE[9] = {0, 18, 14, 12, 10, 9, 8, 7, 7};
// Indexed by how many of the enemy king's neighbour squares hold enemy men (0 to 8) and subtracted
// from a fixed bonus. For example, 100 minus cover 3 gives 60, and no cover gives 110.
constexpr int KING_COVER[9] = {-10, 15, 30, 40, 45, 50, 55, 60, 65};

// Table written rank 8 first, read for White's square s.
template <typename T>
int TopFirst(const T* table, int side, int square) {
  // XOR with 56 flips the rank and keeps the file, so White's a1 (0) reads entry 56, the last
  // written row.
  return side == WHITE ? table[square ^ 56] : table[square];
}

// Counts below 4 use the table. From 4 up the value is 2n-15, so 4 gives -7 and 10 gives 5.
int BishopMobilityValue(int squares) {
  constexpr int SMALL[4] = {-45, -32, -18, -10};
  return squares < 4 ? SMALL[squares] : 2 * squares - 15;
}

// Reads the pawn counts from the evaluator's pawn info, not from the board bitboards.
int TotalPawnCount(const Evaluator& e) { return e.pawns[WHITE].pawn_count + e.pawns[BLACK].pawn_count; }

}  // namespace

// Any pawn or major unit is enough. Minor units count only above 6, or at exactly 6 when a bishop
// is present.
bool HasMatingMaterial(const PieceSet& pieces) {
  if (pieces.pawns != 0 || pieces.major_units > 0) return true;
  if (pieces.minor_units > 6) return true;
  return pieces.minor_units == 6 && pieces.bishops != 0;
}

// The score is White minus Black. Each knight's attacks are ORed into side[s].attacks, so this
// must run before any term that reads those attacks.
int Evaluator::EvaluateEndgameKnights(const Board& board) {
  const int n = TotalPawnCount(*this);
  // The per-knight value depends on the total pawn count and is the same for both colours.
  const int v = KnightPawnCountBonus(n);
  int score = 0;
  for (int s = WHITE; s <= BLACK; ++s) {
    int own = 0;
    for (Bitboard b = board.pieces[s].knights; b != 0;) {
      const int knight = PopLowestSquare(b);
      own += v + TopFirst(KNIGHT_SQUARE, s, knight);
      side[s].attacks |= bitboard_tables.knight_attacks[knight];
    }
    // Black's sum is subtracted so the loop accumulates White minus Black.
    score += s == WHITE ? own : -own;
  }

  // Knights are slow to cross the board: pawns on both wings, or a knight
  // far from the only wing with pawns, cost.
  const Bitboard all_pawns = board.pieces[WHITE].pawns | board.pieces[BLACK].pawns;
  // Kingside is files f to h, queenside files a to c. Rook files are a, b, g and h, the two outer
  // files on each wing.
  const Bitboard kingside = FileMask(5) | FileMask(6) | FileMask(7);
  const Bitboard queenside = FileMask(0) | FileMask(1) | FileMask(2);
  const Bitboard rook_files = FileMask(0) | FileMask(1) | FileMask(6) | FileMask(7);
  const int white_knights = PopCount(board.pieces[WHITE].knights);
  const int black_knights = PopCount(board.pieces[BLACK].knights);
  // The penalty is net: with two White knights and one Black knight, the score falls by 12.
  if ((all_pawns & kingside) && (all_pawns & queenside) && (all_pawns & rook_files)) {
    score -= 12 * white_knights - 12 * black_knights;
  } else {
    // This branch runs only when the pawns are not split across both wings. Pawns on g or h make
    // the queenside far and take precedence. Pawns on neither a, b, g nor h leave far_zone empty,
    // so there is no penalty.
    Bitboard far_zone = 0;
    if (all_pawns & (FileMask(6) | FileMask(7)))
      far_zone = queenside;
    else if (all_pawns & (FileMask(0) | FileMask(1)))
      far_zone = kingside;
    score -= 8 * PopCount(board.pieces[WHITE].knights & far_zone);
    score += 8 * PopCount(board.pieces[BLACK].knights & far_zone);
  }
  return score;
}

// The score is from colour's view, and EvaluateBothBishops negates it for Black. Bishop attacks
// are ORed into side[colour].attacks, and the union of all bishops' attacks is kept in attacked
// for the passed-pawn term.
int Evaluator::EvaluateEndgameBishops(int colour, const Board& board) {
  const int enemy = colour ^ 1;
  // Inner squares holding no pawn of either colour. Only these count toward mobility.
  const Bitboard free_inner = INNER_SQUARES & ~(board.pieces[WHITE].pawns | board.pieces[BLACK].pawns);
  const Bitboard enemy_pawns = board.pieces[enemy].pawns;
  int score = 0;
  Bitboard attacked = 0;
  for (Bitboard b = board.pieces[colour].bishops; b != 0;) {
    const int bishop = PopLowestSquare(b);
    score += TopFirst(BISHOP_SQUARE, colour, bishop);
    const Bitboard attacks = DiagonalAttacks(bishop, board);
    side[colour].attacks |= attacks;
    attacked |= attacks;
    // The bishop's own square counts too if it is a free inner square.
    const Bitboard reach = (attacks | SquareBit(bishop)) & free_inner;
    // The integer division applies to the whole ring product, so 3 ring squares give 9/2 = 4.
    score += BishopMobilityValue(PopCount(reach)) + 2 * PopCount(reach & CENTRE_SQUARES) +
             3 * PopCount(reach & CENTRE_RING) / 2;

    // A bishop that took a rook pawn and is shut in by the pawn in front.
    const int seen = Relative(colour, bishop);
    const auto enemy_pawn_on = [&](int white_view_square) {
      return (enemy_pawns & SquareBit(Relative(colour, white_view_square))) != 0;
    };
    // The penalty is 180 when both shutting pawns stand and 100 with only the first.
    if (seen == 55 && enemy_pawn_on(46)) score -= enemy_pawn_on(53) ? 180 : 100;  // h7, g6, f7
    if (seen == 48 && enemy_pawn_on(41)) score -= enemy_pawn_on(50) ? 180 : 100;  // a7, b6, c7
  }

  // Enemy passed pawns held by a single pawn and not in a duo.
  const SidePawnInfo& enemy_info = pawns[enemy];
  // These are enemy passed pawns attacked by any of this side's bishops. Each is worth 16, or only
  // 4 when this side has the bishop pair.
  const Bitboard weak_passed =
      attacked & enemy_info.passed & enemy_info.single_pawn_attacks & ~enemy_info.duo_pawns;
  score += PopCount(weak_passed) * (side[colour].bishop_pair ? 4 : 16);
  return score;
}

// Each side's bishop term runs only if it has bishops. Black's result is subtracted. The
// out-parameter is set only when both sides have bishops, neither has the pair, and exactly one
// side's bishops touch light squares.
int Evaluator::EvaluateBothBishops(const Board& board, bool& opposite_bishops) {
  const Bitboard white_bishops = board.pieces[WHITE].bishops;
  const Bitboard black_bishops = board.pieces[BLACK].bishops;
  int score = 0;
  if (white_bishops != 0) score += EvaluateEndgameBishops(WHITE, board);
  if (black_bishops != 0) score -= EvaluateEndgameBishops(BLACK, board);
  opposite_bishops = white_bishops != 0 && black_bishops != 0 && !side[WHITE].bishop_pair &&
                     !side[BLACK].bishop_pair &&
                     ((white_bishops & LIGHT_SQUARE_SET) != 0) != ((black_bishops & LIGHT_SQUARE_SET) != 0);
  return score;
}

int Evaluator::EvaluateEndgameRooks(int colour, const Board& board) {
  const int enemy = colour ^ 1;
  const PieceSet& own = board.pieces[colour];
  const PieceSet& other = board.pieces[enemy];
  const int n = TotalPawnCount(*this);
  // The value per rook falls with total pawns: 0 pawns gives 85, 8 gives 37, and 16 or 17 gives 85
  // - 96 = -11, which matches the flat value used above 17.
  const int v = n <= 17 ? 85 - 12 * (n / 2) : -11;
  // This is an absolute rank index: 6 for White and 1 for Black.
  const int seventh = colour == WHITE ? 6 : 1;
  // True when the enemy king stands on its own first or second rank.
  const bool enemy_king_back = RelativeRank(colour, other.king_square) >= 6;
  const int c = pawnless_file_count[colour];
  int score = 0;
  for (Bitboard b = own.rooks; b != 0;) {
    const int rook = PopLowestSquare(b);
    score += v;
    const Bitboard attacks = StraightAttacks(rook, board);
    side[colour].attacks |= attacks;

    const Bitboard file = FileMask(FileOf(rook));
    // The file bonus needs no own pawn on the file. Without enemy pawns it is open and scored from
    // ROOK_OPEN_FILE, plus 12 when it is single_open_file; otherwise the half-open table applies.
    if ((own.pawns & file) == 0) {
      if ((other.pawns & file) == 0)
        score += ROOK_OPEN_FILE[c] + (FileOf(rook) == single_open_file ? 12 : 0);
      else
        score += ROOK_HALF_OPEN_FILE[c];
    }

    // Rooks guarding each other, each pair counted once (from the lower rook
    // in the side's own view).
    bool doubled_on_seventh = false;
    // Only partners further up in the side's own view are kept, so a pair of guarding rooks is
    // scored by one rook only.
    Bitboard partners = 0;
    for (Bitboard p = attacks & own.rooks; p != 0;) {
      const int partner = PopLowestSquare(p);
      if (Relative(colour, partner) > Relative(colour, rook)) partners |= SquareBit(partner);
    }
    if (partners != 0) {
      // The doubled bonus needs this rook and a partner both on the seventh rank, with the enemy
      // king back. Otherwise a pair earns 12 against a lone enemy queen without rooks when this
      // side has no queen, and 4 in all other cases.
      doubled_on_seventh = (partners & RankMask(seventh)) && RankOf(rook) == seventh && enemy_king_back;
      if (doubled_on_seventh)
        score += 25;
      else if (other.queens != 0 && own.queens == 0 && other.rooks == 0)
        score += 12;
      else
        score += 4;
    }

    // The seventh-rank bonus is 50 when the enemy king is back. Enemy pawns on that rank that the
    // rook attacks become targets only when an enemy rook stands one step ahead of them in
    // colour's direction.
    if (RankOf(rook) == seventh) {
      if (enemy_king_back) score += 50;
      // Pawns on their home rank held by the rook, with their own rook behind them.
      Bitboard targets = attacks & other.pawns & RankMask(seventh);
      Bitboard x = 0;
      for (Bitboard t = targets; t != 0;) {
        const int pawn = PopLowestSquare(t);
        const int behind = pawn + Ahead(colour);
        if (other.rooks & SquareBit(behind)) x |= SquareBit(pawn);
      }
      // Unless the rooks are doubled on the seventh, targets next to the enemy king are dropped.
      if (!doubled_on_seventh) x &= ~bitboard_tables.king_attacks[other.king_square];
      const int count = PopCount(x);
      // One target earns 30, and two or more earn 60.
      if (count == 1) score += 30;
      if (count >= 2) score += 60;
    }
  }
  // Adds 4 per enemy isolated pawn once per call, even when the rook loop did not run.
  return score + 4 * PopCount(pawns[enemy].isolated_pawns);
}

int Evaluator::EvaluateEndgameQueens(int colour, const Board& board) {
  const int enemy = colour ^ 1;
  const PieceSet& own = board.pieces[colour];
  const PieceSet& other = board.pieces[enemy];
  const int material = board.State().material;
  // The enemy's lead is material taken with the sign used for the side to move: positive when the
  // enemy is to move, negated otherwise.
  const int enemy_lead = (board.side_to_move == enemy) ? material : -material;
  int score = 0;
  for (Bitboard b = own.queens; b != 0;) {
    const int queen = PopLowestSquare(b);
    score += TopFirst(QUEEN_SQUARE, colour, queen);
    const Bitboard attacks = LineAttacks(queen, board);
    side[colour].attacks |= attacks;

    // Behind in material, a queen lives on checks the enemy cannot cover.
    if (enemy_lead >= 90) {
      // These are squares the queen attacks that also lie on queen lines from the enemy king,
      // leaving out the king's own neighbour squares.
      const Bitboard checks =
          attacks & LineAttacks(other.king_square, board) & ~bitboard_tables.king_attacks[other.king_square];
      int safe = 0;
      for (Bitboard c = checks; c != 0;) {
        const int square = PopLowestSquare(c);
        // A lookup of colour's pawn attacks from the square finds any enemy pawn that attacks it.
        const bool pawn_guarded = (bitboard_tables.pawn_attacks[colour][square] & other.pawns) != 0;
        if (!pawn_guarded && !IsAttackedByPieces(square, board, other)) ++safe;
      }
      if (safe >= 1) {
        const bool to_move = board.side_to_move == colour && !board.IsOpponentKingAttacked();
        // With 2 safe checks this gives 33 + 8 = 41 when it is this side's turn, or 16 + 4 = 20
        // otherwise.
        score += to_move ? 33 + 4 * safe : 16 + 2 * safe;
      }
    }

    // Costs 30 for each own man in the queen's attack set that PinnedPieces reports.
    score -= 30 * PopCount(PinnedPieces(board, own.all & attacks, other, queen, ~Bitboard{0}));
    // Costs 2 per Manhattan step to each king, so a queen 5 steps from both kings loses 20.
    score -= 2 * bitboard_tables.manhattan_distance[queen][own.king_square];
    score -= 2 * bitboard_tables.manhattan_distance[queen][other.king_square];
    // Adds 55 for a queen on its relative seventh rank while the enemy king is on its last two
    // ranks.
    if (RelativeRank(colour, queen) == 6 && RelativeRank(colour, other.king_square) >= 6) score += 55;
  }
  return score;
}

// The score is White minus Black. The king tables are chosen by the enemy's MaterialMeasure alone.
int EvaluateEndgameKings(const Board& board) {
  int score = 0;
  for (int s = WHITE; s <= BLACK; ++s) {
    const PieceSet& own = board.pieces[s];
    const PieceSet& other = board.pieces[s ^ 1];
    const int king = own.king_square;
    // Without enemy heavy pieces the king comes forward; otherwise it hides.
    const int value = MaterialMeasure(other) <= 8 ? 2 * KING_ENDGAME_SQUARE[king] : KING_MIDDLE_SQUARE[king];
    int own_score = value;
    // With two or more major units a side earns 100 (with a queen) or 20, minus KING_COVER for the
    // enemy men around the enemy king.
    if (own.major_units >= 2) {
      const int cover = PopCount(bitboard_tables.king_attacks[other.king_square] & other.all);
      own_score += (own.queens != 0 ? 100 : 20) - KING_COVER[cover];
    }
    score += s == WHITE ? own_score : -own_score;
  }
  return score;
}
