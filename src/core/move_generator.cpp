#include "core/move_generator.h"

#include "core/attacks.h"
#include "core/bitboard_tables.h"
#include "util/checked_assert.h"
#include "util/header_constants.h"

namespace {

constexpr unsigned PUSH_KINDS =
    GEN_CHECKS | GEN_QUEEN_PROMOTIONS | GEN_UNDER_PROMOTIONS | GEN_ALL_BUT_CASTLING;
constexpr unsigned CAPTURE_KINDS = GEN_CAPTURES | GEN_CHECKS | GEN_QUEEN_PROMOTIONS | GEN_ALL_BUT_CASTLING;
constexpr unsigned PROMOTION_KINDS =
    GEN_CHECKS | GEN_QUEEN_PROMOTIONS | GEN_UNDER_PROMOTIONS | GEN_ALL_BUT_CASTLING;

// Everything computed once per call that the moves of every piece read.
struct Generation {
  const Board& b;
  const BitboardTables& t;
  unsigned kinds;
  int us, them;
  const PieceSet& own;
  const PieceSet& enemy;
  int K, E;
  bool in_check;
  Bitboard targets;        // squares a non-king piece may move to
  Bitboard check_targets;  // with check kinds, squares outside targets worth looking at
  int check_dirs[8];       // lines of the checking sliders (set-up may allow more than two)
  int num_check_dirs;
  int num_checkers;
  Bitboard D, O, Q, knight_checks, pawn_checks;
  Bitboard candidates;  // own pieces whose departure uncovers E
  Bitboard pinned;      // own pieces pinned against K
  Move* out;

  Generation(Move* buffer, const Board& board, unsigned kinds_in)
      : b(board),
        t(bitboard_tables),
        kinds(kinds_in),
        us(board.side_to_move),
        them(board.side_to_move ^ 1),
        own(board.pieces[board.side_to_move]),
        enemy(board.pieces[board.side_to_move ^ 1]),
        K(own.king_square),
        E(enemy.king_square),
        out(buffer) {}
};

// A move other than a promotion is written when its capture, castling or
// check kind is asked for.
inline bool IsSelected(unsigned kinds, bool capture, int check) {
  if (kinds & GEN_ALL_BUT_CASTLING) return true;
  if (capture && (kinds & GEN_CAPTURES)) return true;
  return check != 0 && (kinds & (GEN_DIRECT_CHECKS << (check - 1)));
}

// Piece type on a square, 0 when it is empty.
inline int TypeAt(const Board& b, int square) {
  const int code = b.squares[square];
  return code < 0 ? -code : code;
}

inline int DiscoveredBit(const Generation& g, int from, int to) {
  return ((g.candidates >> from) & 1) && g.t.direction[g.E][to] != g.t.direction[g.E][from] ? 2 : 0;
}

void PrepareChecks(Generation& g) {
  g.in_check = g.b.State().in_check != 0;
  g.num_checkers = 0;
  g.num_check_dirs = 0;
  if (g.in_check) {
    Bitboard checkers = AttackersOf(g.K, g.b) & g.enemy.all;
    g.targets = 0;
    while (checkers) {
      const int c = PopLowestSquare(checkers);
      const int type = TypeAt(g.b, c);
      if (type >= BISHOP && type <= QUEEN && g.num_check_dirs < 8)
        g.check_dirs[g.num_check_dirs++] = g.t.direction[c][g.K];
      ++g.num_checkers;
      g.targets |= SquareBit(c) | g.t.between[c][g.K];
    }
    if (g.num_checkers > 1) g.targets = 0;
    g.check_targets = 0;
    return;
  }
  if (g.kinds & GEN_ALL_BUT_CASTLING)
    g.targets = ~g.own.all;
  else if (g.kinds & GEN_CAPTURES)
    g.targets = g.enemy.all;
  else
    g.targets = 0;
  g.check_targets = (g.kinds & GEN_CHECKS) ? ~g.own.all & ~g.targets : 0;
}

void PrepareCheckSquares(Generation& g) {
  g.D = DiagonalAttacks(g.E, g.b);
  g.O = StraightAttacks(g.E, g.b);
  g.Q = g.D | g.O;
  g.knight_checks = g.t.knight_attacks[g.E];
  g.pawn_checks = g.t.pawn_attacks[g.them][g.E];
  g.candidates = PinnedPieces(g.b, g.own.all & g.Q, g.own, g.E, ~Bitboard{0});
  g.pinned = PinnedPieces(g.b, g.own.all & LineAttacks(g.K, g.b), g.enemy, g.K, ~Bitboard{0});
}

// Squares a pinned piece keeps: the ray from its king through it.
inline Bitboard PinRay(const Generation& g, int from) { return g.t.rays[g.t.direction[g.K][from] - 1][g.K]; }

void WritePieceMoves(Generation& g, Bitboard pieces_of_kind, int type, Bitboard direct_squares) {
  while (pieces_of_kind) {
    const int from = PopLowestSquare(pieces_of_kind);
    Bitboard attacks;
    switch (type) {
      case KNIGHT:
        attacks = g.t.knight_attacks[from];
        break;
      case BISHOP:
        attacks = DiagonalAttacks(from, g.b);
        break;
      case ROOK:
        attacks = StraightAttacks(from, g.b);
        break;
      default:
        attacks = LineAttacks(from, g.b);
        break;
    }
    if ((g.pinned >> from) & 1) {
      if (type == KNIGHT) continue;
      attacks &= PinRay(g, from);
    }
    Bitboard tos = attacks & (g.targets | g.check_targets);
    while (tos) {
      const int to = PopLowestSquare(tos);
      const int captured = TypeAt(g.b, to);
      const int check = ((direct_squares >> to) & 1) | DiscoveredBit(g, from, to);
      if (!IsSelected(g.kinds, captured != 0, check)) continue;
      *g.out++ = MakeMoveWord(from, to, type, captured, 0, check);
    }
  }
}

// Whether the new piece on `to` checks E directly, the pawn coming from `from`.
inline bool PromotionChecks(const Generation& g, int piece, int from, int to) {
  if ((g.O >> to) & 1) return piece == QUEEN || piece == ROOK;
  if ((g.D >> to) & 1) return piece == QUEEN || piece == BISHOP;
  if (((g.Q >> from) & 1) && g.t.direction[g.E][from] == g.t.direction[from][to]) {
    if ((g.O >> from) & 1) return piece == QUEEN || piece == ROOK;
    return piece == QUEEN || piece == BISHOP;
  }
  return piece == KNIGHT && ((g.knight_checks >> to) & 1);
}

void GeneratePromotions(Generation& g, int from, int to, int captured) {
  const unsigned kinds = g.kinds | (captured ? GEN_QUEEN_PROMOTIONS : 0u);
  if (!(kinds & PROMOTION_KINDS) && !(captured && (kinds & GEN_CAPTURES))) return;
  const int discovered = DiscoveredBit(g, from, to);
  const bool all_pieces = kinds & (GEN_UNDER_PROMOTIONS | GEN_ALL_BUT_CASTLING);
  const bool checking_pieces = (kinds & GEN_DIRECT_CHECKS) || ((kinds & GEN_DOUBLE_CHECKS) && discovered);
  static constexpr int ORDER[4] = {QUEEN, ROOK, BISHOP, KNIGHT};
  for (int piece : ORDER) {
    const bool direct = PromotionChecks(g, piece, from, to);
    const bool written =
        all_pieces || (piece == QUEEN && (kinds & GEN_QUEEN_PROMOTIONS)) || (direct && checking_pieces);
    if (written) *g.out++ = MakeMoveWord(from, to, PAWN, captured, piece, int(direct) | discovered);
  }
}

inline void WritePawnMove(Generation& g, int from, int to, int captured, int last_rank) {
  if (RankOf(to) == last_rank) {
    GeneratePromotions(g, from, to, captured);
    return;
  }
  const int check = int((g.pawn_checks >> to) & 1) | DiscoveredBit(g, from, to);
  if (IsSelected(g.kinds, captured != 0, check)) *g.out++ = MakeMoveWord(from, to, PAWN, captured, 0, check);
}

// A pawn move is allowed by pins when the pawn is free or stays on its pin ray.
inline bool UnpinnedOrAlong(const Generation& g, int from, int to) {
  if (!((g.pinned >> from) & 1)) return true;
  return (PinRay(g, from) >> to) & 1;
}

void GeneratePawnPushes(Generation& g) {
  const Bitboard empty = ~g.b.occupied;
  const int forward = g.us == WHITE ? 8 : -8;
  const int last_rank = g.us == WHITE ? 7 : 0;
  const Bitboard pawns = g.own.pawns;
  const Bitboard single = (g.us == WHITE ? pawns << 8 : pawns >> 8) & empty;
  const Bitboard double_rank = g.us == WHITE ? 0x00000000ff000000ULL : 0x000000ff00000000ULL;
  const Bitboard twice = (g.us == WHITE ? single << 8 : single >> 8) & empty & double_rank;
  const Bitboard allowed = g.in_check ? g.targets : ~Bitboard{0};
  Bitboard tos = single & allowed;
  while (tos) {
    const int to = PopLowestSquare(tos);
    const int from = to - forward;
    if (UnpinnedOrAlong(g, from, to)) WritePawnMove(g, from, to, 0, last_rank);
  }
  tos = twice & allowed;
  while (tos) {
    const int to = PopLowestSquare(tos);
    const int from = to - 2 * forward;
    if (UnpinnedOrAlong(g, from, to)) WritePawnMove(g, from, to, 0, last_rank);
  }
}

void GenerateEnPassantCaptures(Generation& g) {
  const int P = g.b.State().en_passant_square;
  if (!P) return;
  Bitboard capturers = g.own.pawns & g.t.pawn_attacks[g.them][P];
  if (!capturers) return;
  const int C = g.us == WHITE ? P - 8 : P + 8;
  if (g.in_check && !(g.num_checkers == 1 && g.targets == SquareBit(C))) return;

  while (capturers) {
    const int F = PopLowestSquare(capturers);
    // Illegal when it exposes our king; a line it opens to theirs checks.
    if (EnPassantOpensLine(g.b, F, P, g.K, g.enemy)) continue;
    const int check = int((g.pawn_checks >> P) & 1) | (EnPassantOpensLine(g.b, F, P, g.E, g.own) ? 2 : 0);
    if (IsSelected(g.kinds, true, check)) *g.out++ = MakeMoveWord(F, P, PAWN, PAWN, 0, check);
  }
}

void GeneratePawnCaptures(Generation& g) {
  const int last_rank = g.us == WHITE ? 7 : 0;
  const Bitboard pawns = g.own.pawns;
  const Bitboard victims = g.in_check ? g.targets & g.enemy.all : g.enemy.all;
  // Toward the lower file first, then toward the higher file.
  const int shifts[2] = {g.us == WHITE ? 7 : -9, g.us == WHITE ? 9 : -7};
  const Bitboard sources[2] = {pawns & FILES_B_TO_H, pawns & FILES_A_TO_G};
  for (int side = 0; side < 2; ++side) {
    const int shift = shifts[side];
    Bitboard tos = (shift > 0 ? sources[side] << shift : sources[side] >> -shift) & victims;
    while (tos) {
      const int to = PopLowestSquare(tos);
      const int from = to - shift;
      if (UnpinnedOrAlong(g, from, to)) WritePawnMove(g, from, to, TypeAt(g.b, to), last_rank);
    }
  }
  GenerateEnPassantCaptures(g);
}

// IsSquareAttackedBy on the sets the generation already holds: this runs for
// every king step and castling square.
inline bool IsSafeForKing(const Generation& g, int square) {
  if (g.enemy.pawns & g.t.pawn_attacks[g.us][square]) return false;
  return !IsAttackedByPieces(square, g.b, g.enemy);
}

void GenerateKingMoves(Generation& g) {
  const bool is_candidate = (g.candidates >> g.K) & 1;
  Bitboard tos = g.t.king_attacks[g.K] & ~g.t.king_attacks[g.E] & ~g.own.all;
  if (!g.in_check) {
    Bitboard wanted = g.targets;
    if ((g.kinds & GEN_DISCOVERED_CHECKS) && is_candidate)
      wanted |= ~g.t.rays[g.t.direction[g.E][g.K] - 1][g.E];
    tos &= wanted;
  }
  while (tos) {
    const int to = PopLowestSquare(tos);
    if (!IsSafeForKing(g, to)) continue;
    if (g.in_check) {
      const int d = g.t.direction[g.K][to];
      bool along_check = false;
      for (int i = 0; i < g.num_check_dirs; ++i) along_check |= g.check_dirs[i] == d;
      if (along_check) continue;
    }
    const int check = is_candidate && g.t.direction[g.E][to] != g.t.direction[g.E][g.K] ? 2 : 0;
    const int captured = TypeAt(g.b, to);
    if (IsSelected(g.kinds, captured != 0, check)) *g.out++ = MakeMoveWord(g.K, to, KING, captured, 0, check);
  }
}

// One castling move: the path between king and rook empty, the king's passage
// not attacked, check along the rook's new file or the home rank.
void GenerateCastling(Generation& g, unsigned right, Bitboard path, int pass1, int pass2, int rook_to,
                      Move word, Move check_word) {
  if (!(g.b.State().castling_rights & right) || (g.b.occupied & path)) return;
  if (!IsSafeForKing(g, pass1) || !IsSafeForKing(g, pass2)) return;
  const int home = g.K;
  const bool check = ((FileAttacks(rook_to, g.b) | RankAttacks(home, g.b)) >> g.E) & 1;
  if ((g.kinds & GEN_CASTLING) || (check && (g.kinds & GEN_DIRECT_CHECKS)))
    *g.out++ = check ? check_word : word;
}

void GenerateCastlingMoves(Generation& g) {
  if (g.in_check || !(g.kinds & (GEN_CASTLING | GEN_DIRECT_CHECKS))) return;
  if (g.us == WHITE) {
    GenerateCastling(g, CAN_CASTLE_WHITE_SHORT, 0x60ULL, 5, 6, 5, CASTLE_WHITE_SHORT,
                     CASTLE_WHITE_SHORT_CHECK);
    GenerateCastling(g, CAN_CASTLE_WHITE_LONG, 0x0eULL, 3, 2, 3, CASTLE_WHITE_LONG, CASTLE_WHITE_LONG_CHECK);
  } else {
    GenerateCastling(g, CAN_CASTLE_BLACK_SHORT, 0x60ULL << 56, 61, 62, 61, CASTLE_BLACK_SHORT,
                     CASTLE_BLACK_SHORT_CHECK);
    GenerateCastling(g, CAN_CASTLE_BLACK_LONG, 0x0eULL << 56, 59, 58, 59, CASTLE_BLACK_LONG,
                     CASTLE_BLACK_LONG_CHECK);
  }
}

}  // namespace

Move* GenerateMoves(Move* buffer, const Board& board, unsigned kinds) {
  Generation g(buffer, board, kinds);
  PrepareChecks(g);
  PrepareCheckSquares(g);

  GenerateCastlingMoves(g);
  if (g.num_checkers < 2) {
    WritePieceMoves(g, g.own.knights, KNIGHT, g.knight_checks);
    WritePieceMoves(g, g.own.bishops, BISHOP, g.D);
    WritePieceMoves(g, g.own.rooks, ROOK, g.O);
    WritePieceMoves(g, g.own.queens, QUEEN, g.Q);
    if (kinds & PUSH_KINDS) GeneratePawnPushes(g);
    if (kinds & CAPTURE_KINDS) GeneratePawnCaptures(g);
  }
  GenerateKingMoves(g);
  return g.out;
}

void GenerateLegalMoves(const Board& board, std::vector<Move>& moves) {
  Move buffer[MAX_MOVES + 1];
  buffer[MAX_MOVES] = INVALID;
  const Move* end = GenerateMoves(buffer, board, GEN_ALL);
  const long num_moves = end - buffer;
  if (!(num_moves <= MAX_MOVES && buffer[MAX_MOVES] == INVALID))
    CheckedAssertFailed("NUM_MOVES <= MAX_MOVES && buffer[MAX_MOVES] == INVALID", "move_generator", 302,
                        "Increase the constant MAX_MOVES!");
  moves.assign(buffer, buffer + num_moves);
}
