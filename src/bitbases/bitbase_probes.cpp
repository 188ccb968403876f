// The four bitbase probes and the dispatcher. Each probe is a few square
// transformations, one index and one read: they run at search nodes.
#include <bit>

#include "bitbases/bitbases.h"
#include "core/bitboard_tables.h"
#include "core/board.h"
#include "core/geometry.h"
#include "core/score.h"

namespace OrvexBitbases {

namespace {

constexpr int VERTICAL_MIRROR = 56;
constexpr int HORIZONTAL_MIRROR = 7;

// Bitbase results score as mates at a base ply, shifted four plies for each
// rank of a pawn or each step of a king: wins the search still has to carry
// out, ranked among the mates by how far along they are. Wins and losses are
// those of the probed side (the mover, or the side with the rammed pair).
constexpr int PLIES_PER_STEP = 4;
constexpr int SINGLE_PAWN_WIN_PLY = 80;
constexpr int TWO_PAWNS_WIN_PLY = 100;
constexpr int TWO_PAWNS_LOSS_PLY = 72;
constexpr int RAMMED_PAWN_WIN_PLY = 100;
constexpr int RAMMED_PAWN_LOSS_PLY = 130;

static_assert(24 * TWO_PAWNS_BLOCK == TWO_PAWNS_BITBASE_SIZE);
static_assert(20 * RAMMED_PAWN_BLOCK == RAMMED_PAWN_BITBASE_SIZE);
static_assert(sizeof(single_pawn_bitbases_data) == 65536);

// Entry of kp_kp for the mover (king mk, pawn mp) against (ok, op), squares
// as on the board; side is the mover's colour.
int TwoPawnsEntry(int side, int mk, int ok, int mp, int op) {
  int mask = side != 0 ? VERTICAL_MIRROR : 0;
  if (FileOf(mp) >= 4) mask ^= HORIZONTAL_MIRROR;
  mk ^= mask;
  ok ^= mask;
  mp ^= mask;
  op ^= mask;
  const int block = (RankOf(mp) - 1) * 4 + FileOf(mp);
  const int offset = block * TWO_PAWNS_BLOCK + (op - 8) * TWO_PAWNS_ROW + mk * TWO_PAWNS_KING_ROW + (ok & 15);
  return (two_pawns_bitbase_data[offset] >> (2 * (ok >> 4))) & 3;
}

// Wins score higher the further the mover's own pawn (mirrored) stands.
int TwoPawnsScore(int entry, int mover_pawn_row) {
  if (entry == 3) return MateAtPly(TWO_PAWNS_WIN_PLY - PLIES_PER_STEP * mover_pawn_row);
  if (entry == 1) return MatedAtPly(TWO_PAWNS_LOSS_PLY + PLIES_PER_STEP * mover_pawn_row);
  return 0;
}

}  // namespace

int ProbeSinglePawnBitbase(const Board& board) {
  const PieceSet& white = board.pieces[WHITE];
  const PieceSet& black = board.pieces[BLACK];
  const bool black_to_move = board.side_to_move != WHITE;
  int pawn, strong_king, weak_king, m;
  if (white.pawns != 0) {
    pawn = LowestSquare(white.pawns);
    strong_king = white.king_square;
    weak_king = black.king_square;
    m = black_to_move ? 1 : 0;
  } else {
    pawn = LowestSquare(black.pawns) ^ VERTICAL_MIRROR;
    strong_king = black.king_square ^ VERTICAL_MIRROR;
    weak_king = white.king_square ^ VERTICAL_MIRROR;
    m = black_to_move ? 0 : 1;
  }
  if ((single_pawn_bitbases_data[m][pawn][strong_king] >> weak_king) & 1) return 0;
  const int magnitude = MateAtPly(SINGLE_PAWN_WIN_PLY - PLIES_PER_STEP * RankOf(pawn));
  return m == 0 ? magnitude : -magnitude;
}

int LookupTwoPawnsBitbase(int side_to_move, int white_king, int black_king, int white_pawn, int black_pawn) {
  // Cheap guard: the evaluation may ask about positions off the board, and
  // an unloaded file must read as a draw rather than through a null pointer.
  if (two_pawns_bitbase_data == nullptr) return 0;
  if (side_to_move == WHITE) return TwoPawnsEntry(WHITE, white_king, black_king, white_pawn, black_pawn);
  return TwoPawnsEntry(BLACK, black_king, white_king, black_pawn, white_pawn);
}

int ProbeTwoPawnsBitbase(const Board& board) {
  const int white_pawn = LowestSquare(board.pieces[WHITE].pawns);
  const int black_pawn = LowestSquare(board.pieces[BLACK].pawns);
  const int entry = LookupTwoPawnsBitbase(board.side_to_move, board.pieces[WHITE].king_square,
                                          board.pieces[BLACK].king_square, white_pawn, black_pawn);
  const int mover_pawn = board.side_to_move == WHITE ? white_pawn : black_pawn ^ VERTICAL_MIRROR;
  return TwoPawnsScore(entry, RankOf(mover_pawn));
}

int ProbeRammedPawnBitbase(const Board& board) {
  const PieceSet& white = board.pieces[WHITE];
  const PieceSet& black = board.pieces[BLACK];
  const bool black_to_move = board.side_to_move != WHITE;
  int rammed, free_pawn, strong_king, weak_king, weak_to_move, mask;
  if (PopCount(black.pawns) == 1) {
    rammed = LowestSquare(black.pawns) - 8;
    free_pawn = LowestSquare(white.pawns & ~SquareBit(rammed));
    strong_king = white.king_square;
    weak_king = black.king_square;
    weak_to_move = black_to_move ? 1 : 0;
    mask = 0;
  } else {
    rammed = LowestSquare(white.pawns) + 8;
    free_pawn = LowestSquare(black.pawns & ~SquareBit(rammed));
    strong_king = black.king_square;
    weak_king = white.king_square;
    weak_to_move = black_to_move ? 0 : 1;
    mask = VERTICAL_MIRROR;
  }
  // The file of the rammed pawn is the same before and after the vertical mirror.
  if (FileOf(rammed) >= 4) mask ^= HORIZONTAL_MIRROR;
  rammed ^= mask;
  free_pawn ^= mask;
  strong_king ^= mask;
  weak_king ^= mask;
  const int block = (RankOf(rammed) - 1) * 4 + FileOf(rammed);
  const int offset = block * RAMMED_PAWN_BLOCK + (free_pawn - 8) * RAMMED_PAWN_ROW +
                     strong_king * RAMMED_PAWN_KING_ROW + (weak_king & 31);
  const int entry = (rammed_pawn_bitbase_data[offset] >> (4 * (weak_king >> 5) + 2 * weak_to_move)) & 3;
  if (entry == 3) {
    const int magnitude = MateAtPly(RAMMED_PAWN_WIN_PLY - PLIES_PER_STEP * RankOf(free_pawn));
    return weak_to_move ? -magnitude : magnitude;
  }
  if (entry == 1) {
    const int magnitude =
        MateAtPly(RAMMED_PAWN_LOSS_PLY + PLIES_PER_STEP * bitboard_tables.king_distance[weak_king][rammed]);
    return weak_to_move ? magnitude : -magnitude;
  }
  return 0;
}

bool ProbeBitbases(const Board& board, int& score) {
  if (board.material_units != 0) return false;
  const Bitboard white_pawns = board.pieces[WHITE].pawns;
  const Bitboard black_pawns = board.pieces[BLACK].pawns;
  switch (PopCount(white_pawns) + PopCount(black_pawns)) {
    case 3: {
      const bool rammed_pair = ((white_pawns << 8) & black_pawns) != 0;
      if (rammed_pawn_bitbase_data == nullptr || !rammed_pair || board.State().en_passant_square != 0)
        return false;
      score = ProbeRammedPawnBitbase(board);
      return true;
    }
    case 2:
      if (two_pawns_bitbase_data == nullptr || white_pawns == 0 || black_pawns == 0) return false;
      score = ProbeTwoPawnsBitbase(board);
      return true;
    case 1:
      score = ProbeSinglePawnBitbase(board);
      return true;
    default:
      return false;
  }
}

}  // namespace OrvexBitbases
