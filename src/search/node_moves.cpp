// Which moves a node generates and which of them a quiescence node searches,
// and the two shortcuts tried before a node's moves: tablebase answers and
// the enhanced transposition cutoff.
#include <algorithm>
#include <utility>

#include "core/hash.h"
#include "core/move_generator.h"
#include "core/score.h"
#include "eval/position_type.h"
#include "search/exchange.h"
#include "search/move_ordering.h"
#include "search/search.h"
#include "search/search_tree.h"
#include "settings/search_parameters.h"
#include "tablebases/tablebase_probe.h"

namespace {

const SearchParameters& sp = search_parameters;

constexpr unsigned QUIESCENCE_CHECKS = 0x0e;
constexpr unsigned CAPTURES_AND_QUEEN_PROMOTIONS = 0x11;
constexpr unsigned CAPTURES_PROMOTIONS_AND_CASTLING = 0x51;

bool IsCheckingQueenMove(Move m) { return m != 0 && MovePiece(m) == QUEEN && MoveCheckKind(m) != 0; }

// The check kinds a quiescence node generates.
unsigned QuiescenceChecks(const SearchTree& tree, int distance, int bound) {
  if (distance >= sp.generate_checking_moves_min_distance) return QUIESCENCE_CHECKS;
  const int ply = tree.board.ply;
  if (ply < 2) return 0;
  if (tree.perpetual_check_records[ply - 1].perpetual && IsCheckingQueenMove(tree.ply_moves[ply - 2]) &&
      distance >= SearchParameters::generate_perpetual_checks_in_quiescence_min_distance &&
      tree.DrawScore() <= bound)
    return QUIESCENCE_CHECKS;
  return 0;
}

// Piece-count window of the tablebase probe by position type; false: no probe.
bool TablebaseWindow(const Board& board, int position_type, NodeKind kind, int distance, int& lo, int& hi) {
  const int ply = board.ply;
  const Bitboard white_pawns = board.pieces[WHITE].pawns;
  const Bitboard black_pawns = board.pieces[BLACK].pawns;
  const bool both_pawns = white_pawns && black_pawns;
  const bool pv = kind == PV_NODE;
  lo = 0;
  hi = 6;
  switch (position_type) {
    case POSITION_ROOK_ENDGAME:
    case POSITION_QUEEN_ENDGAME:
      if (distance <= (pv ? 320 : 384) && ply > 3) return false;
      lo = 5;
      hi = both_pawns ? 6 : 5;
      return true;
    case POSITION_KNIGHT_KNIGHT:
    case POSITION_BISHOPS_SAME_COLOUR:
    case POSITION_BISHOPS_OPPOSITE_COLOUR:
      if (distance <= (pv ? 448 : 576) || both_pawns) return false;
      lo = hi = 6;
      return true;
    case POSITION_LONE_KNIGHT:
    case POSITION_LONE_BISHOP:
    case POSITION_LONE_ROOK: {
      const PieceSet& w = board.pieces[WHITE];
      const bool white_piece = (w.knights | w.bishops | w.rooks | w.queens) != 0;
      const Bitboard own = white_piece ? white_pawns : black_pawns;
      const Bitboard other = white_piece ? black_pawns : white_pawns;
      return !(distance <= (pv ? 448 : 576) || own || !other);
    }
    case POSITION_LONE_QUEEN: {
      const bool white_queen = board.pieces[WHITE].queens != 0;
      const Bitboard own = white_queen ? white_pawns : black_pawns;
      // The other side's pawns on their seventh rank.
      const Bitboard other_seventh =
          white_queen ? (black_pawns & 0x000000000000ff00ull) : (white_pawns & 0x00ff000000000000ull);
      return !(distance <= (pv ? 384 : 512) || own || !other_seventh);
    }
    case POSITION_PAWN_ENDGAME:
      if (!both_pawns)
        hi = 3;
      else
        hi = distance > (pv ? 384 : 512) ? 6 : 4;
      return true;
    default:
      return false;
  }
}

}  // namespace

NodeMoves SearchTree::GenerateNodeMoves(Move* moves, Move** end, int distance, int bound, int* score) {
  if (distance > 0 || board.State().in_check) {
    *end = GenerateMoves(moves, board, GEN_ALL);
    const long count = *end - moves;
    if (count == 0) {
      const int s = board.State().in_check ? MatedAtPly(board.ply) : DrawScore();
      *score = Answer(s, bound);
      return NO_LEGAL_MOVE;
    }
    return count == 1 ? SINGLE_LEGAL_MOVE : MOVES_GENERATED;
  }
  const unsigned checks = QuiescenceChecks(*this, distance, bound);
  unsigned mask;
  // Only a check can still reach a mate bound from here.
  if (PlaysForMate(bound))
    mask = checks;
  else
    mask = checks | (distance >= sp.generate_castling_moves_in_quiescence_min_distance
                         ? CAPTURES_PROMOTIONS_AND_CASTLING
                         : CAPTURES_AND_QUEEN_PROMOTIONS);
  *end = mask != 0 ? GenerateMoves(moves, board, mask) : moves;
  return MOVES_GENERATED;
}

bool IsMoveWorthSearchingInQuiescence(Move move, int distance, int bound, int position_type,
                                      const SearchTree& tree) {
  const int c = MoveCheckKind(move);
  const int k = MoveCaptured(move);
  const int m = MovePiece(move);
  const int promotion = MovePromotion(move);
  if (promotion != 0) return promotion == QUEEN || (promotion == KNIGHT && (c == 1 || c == 3));
  if ((c == 3 && distance >= sp.search_every_double_check_in_quiescence_min_distance) ||
      (c == 2 && distance >= sp.search_every_discovered_check_in_quiescence_min_distance) ||
      (c == 1 && distance >= sp.search_every_normal_check_in_quiescence_min_distance))
    return true;

  // Material: the capture must bring the balance near the bound, which no
  // capture does for a mate bound.
  if (bound > MATE_THRESHOLD) return false;
  const Board& board = tree.board;
  int need = bound - tree.MaterialForPruning() - POSITIONAL_MARGIN[position_type];
  if (distance < -128 && k == 0 && (c == 0 || c == 1)) need += -distance;
  int gain = PIECE_VALUE[k];
  if (gain < need && (c == 2 || c == 3 || (c == 1 && m == KNIGHT))) gain += BestThreatAfterMove(move, board);
  if (gain < need) return false;

  // Exchange: a move that may lose its piece must not lose material.
  if (c == 2 || c == 3 || m == KING || PIECE_UNITS[k] >= PIECE_UNITS[m] || board.State().in_check)
    return true;
  return StaticExchangeEvaluation(move, board) >= -10;
}

bool SearchTree::ProbeTablebases(int position_type, NodeKind node_kind, int distance, int bound,
                                 int* result) {
  const int ply = board.ply;
  int lo = 0, hi = 6;
  const Move last = ply >= 1 ? ply_moves[ply - 1] : 0;
  const bool after_capture = last != 0 && (MoveCaptured(last) != 0 || MovePromotion(last) != 0);
  if (ply < 3) {
  } else if (after_capture && (node_kind == PV_NODE || distance > 895)) {
  } else if (!TablebaseWindow(board, position_type, node_kind, distance, lo, hi)) {
    return false;
  }
  const int pieces = PopCount(board.occupied);
  if (pieces < lo || pieces > hi) return false;
  int v = 0;
  if (OrvexTablebases::ProbeTablebases(board, v) != 1) return false;
  const int s = v == 0 ? DrawScore() : v > 0 ? v + 1 - ply : v + ply;
  *result = Answer(s, bound);
  return true;
}

bool SearchTree::EnhancedTranspositionCutoff(Move* moves, Move** end, Move* hash_move, int* score,
                                             int* threat_flags, int bound, int distance) {
  const NodeMoves result = GenerateNodeMoves(moves, end, distance, bound, score);
  if (result == SINGLE_LEGAL_MOVE) {
    *hash_move = moves[0];
    *threat_flags |= NODE_SINGLE_MOVE;
    return false;
  }
  if (result == NO_LEGAL_MOVE) {
    *hash_move = 0;
    return false;
  }
  const int ply = board.ply;
  // Every child's bucket is asked for before the first is read, so that the
  // cache misses of the probes overlap instead of following one another.
  uint64_t child_keys[MAX_MOVES];
  for (Move* p = moves; p < *end; ++p) {
    const uint64_t key = TranspositionKeyAfterMove(board, *p);
    child_keys[p - moves] = key;
    transposition_table.Prefetch(key);
  }
  Move* p = moves;
  while (p < *end) {
    const Move m = *p;
    ++node_count;
    int child_move = 0, child_type = 0, child_flags = 0;
    // The child's stored mates are read at its own fifty-move count.
    const TranspositionProbe child =
        transposition_table.Probe(child_keys[p - moves], ply + 1, board.FiftyMoveCounterAfter(m),
                                  distance - ONE_PLY, 1 - bound, child_move, child_type, child_flags);
    // A child that reaches its own bound refutes the move; one that stays
    // below it lets this node reach its bound.
    if (child == PROBE_REACHES_BOUND && sp.ettc_should_remove_refuted_moves &&
        PlainMove(m) != PlainMove(*hash_move)) {
      std::swap(*p, *(*end - 1));
      std::swap(child_keys[p - moves], child_keys[*end - 1 - moves]);
      --*end;
      continue;
    }
    if (child == PROBE_BELOW_BOUND) {
      *hash_move = m;
      *score = bound;
      if (ply + 1 < SEARCH_PLIES) AddKiller(ply + 1, Move(child_move) & MOVE_BITS_MASK);
      return true;
    }
    ++p;
  }
  if (*end == moves) *score = bound - 1;
  return false;
}
