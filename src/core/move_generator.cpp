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

// Everything computed once per call that the moves of every piece read. The
// writers take the output pointer as a value and keep what their loops read in
// locals: a stored move word may alias the int fields here, which would force
// them to be read again after every store.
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

  Generation(const Board& board, unsigned kinds_in)
      : b(board),
        t(bitboard_tables),
        kinds(kinds_in),
        us(board.side_to_move),
        them(board.side_to_move ^ 1),
        own(board.pieces[board.side_to_move]),
        enemy(board.pieces[board.side_to_move ^ 1]),
        K(own.king_square),
        E(enemy.king_square) {}
};

// A move other than a promotion is written when its capture, castling or
// check kind is asked for. With GEN_ALL_BUT_CASTLING every one is: the hot
// writers know that at compile time and skip the test.
template <bool SELECT_ALL = false>
inline bool IsSelected(unsigned kinds, bool capture, int check) {
  if constexpr (SELECT_ALL) return true;
  if (kinds & GEN_ALL_BUT_CASTLING) return true;
  if (capture && (kinds & GEN_CAPTURES)) return true;
  return check != 0 && (kinds & (GEN_DIRECT_CHECKS << (check - 1)));
}

// Piece type on a square, 0 when it is empty.
inline int TypeAt(const Board& b, int square) {
  const int code = b.squares[square];
  return code < 0 ? -code : code;
}

// The captured field of a move word by the target square's code + 6.
constexpr Move CAPTURED_BITS[13] = {MakeMoveWord(0, 0, 0, KING),
                                    MakeMoveWord(0, 0, 0, QUEEN),
                                    MakeMoveWord(0, 0, 0, ROOK),
                                    MakeMoveWord(0, 0, 0, BISHOP),
                                    MakeMoveWord(0, 0, 0, KNIGHT),
                                    MakeMoveWord(0, 0, 0, PAWN),
                                    0,
                                    MakeMoveWord(0, 0, 0, PAWN),
                                    MakeMoveWord(0, 0, 0, KNIGHT),
                                    MakeMoveWord(0, 0, 0, BISHOP),
                                    MakeMoveWord(0, 0, 0, ROOK),
                                    MakeMoveWord(0, 0, 0, QUEEN),
                                    MakeMoveWord(0, 0, 0, KING)};

// The captured field of a move to the square.
inline Move CapturedField(const Board& b, int to) {
  const Move* by_code = CAPTURED_BITS + 6;  // indexed by the code itself
  return by_code[b.squares[to]];
}

// The check field of a move word to `to`. This runs for nearly every move,
// and few moves check: the kind is worked out only for those.
inline Move CheckFields(int to, Bitboard direct_squares, Bitboard discovering_squares) {
  if (!(((direct_squares | discovering_squares) >> to) & 1)) return 0;
  const Move check = Move((direct_squares >> to) & 1) | Move(((discovering_squares >> to) & 1) << 1);
  return check << MOVE_CHECK_SHIFT;
}

// The target, captured and check fields of a move word to `to`; the moving
// piece's own fields are or-ed in by the caller.
inline Move TargetFields(const Board& b, int to, Bitboard direct_squares, Bitboard discovering_squares) {
  return (Move(to) << 6) | CapturedField(b, to) | CheckFields(to, direct_squares, discovering_squares);
}

// Where a man leaving `from` uncovers a check on E: every square off its line
// from E when it is a candidate, none otherwise.
inline Bitboard DiscoveringSquares(const Generation& g, int from) {
  if (!((g.candidates >> from) & 1)) return 0;
  return ~g.t.rays[g.t.direction[g.E][from] - 1][g.E];
}

// Check kind of a move to the square of `to_bit` (1 direct, 2 discovered, 3 both).
inline int CheckKind(Bitboard direct_squares, Bitboard discovering_squares, Bitboard to_bit) {
  return int((direct_squares & to_bit) != 0) | (int((discovering_squares & to_bit) != 0) << 1);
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
  g.candidates = LoneBlockers(g.E, g.b, g.own.all, g.own);
  g.pinned = LoneBlockers(g.K, g.b, g.own.all, g.enemy);
}

// Squares a pinned piece keeps: the ray from its king through it.
inline Bitboard PinRay(const Generation& g, int from) { return g.t.rays[g.t.direction[g.K][from] - 1][g.K]; }

template <int TYPE>
inline Bitboard PieceAttacks(const Generation& g, int from) {
  if constexpr (TYPE == KNIGHT) return g.t.knight_attacks[from];
  if constexpr (TYPE == BISHOP) return DiagonalAttacks(from, g.b);
  if constexpr (TYPE == ROOK) return StraightAttacks(from, g.b);
  return LineAttacks(from, g.b);
}

// The moves of every piece of one kind, by origin and then by target square.
template <int TYPE, bool SELECT_ALL>
Move* WritePieceMoves(const Generation& g, Move* out, Bitboard pieces_of_kind, Bitboard direct_squares) {
  const unsigned kinds = g.kinds;
  while (pieces_of_kind) {
    const int from = PopLowestSquare(pieces_of_kind);
    Bitboard attacks = PieceAttacks<TYPE>(g, from);
    if ((g.pinned >> from) & 1) {
      if constexpr (TYPE == KNIGHT)
        continue;
      else
        attacks &= PinRay(g, from);
    }
    const Bitboard discovering = DiscoveringSquares(g, from);
    Bitboard tos = attacks & g.targets;
    // Of the squares looked at only for checks, those where this piece checks.
    if constexpr (!SELECT_ALL) tos |= attacks & g.check_targets & (direct_squares | discovering);
    const Move piece_fields = MakeMoveWord(from, 0, TYPE);
    while (tos) {
      const Move word = piece_fields | TargetFields(g.b, PopLowestSquare(tos), direct_squares, discovering);
      if (IsSelected<SELECT_ALL>(kinds, MoveCaptured(word) != 0, MoveCheckKind(word))) *out++ = word;
    }
  }
  return out;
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

// The four pieces (queen first) or the ones the kinds ask for; out of line,
// as promotions are rare.
[[gnu::noinline]] Move* GeneratePromotions(const Generation& g, Move* out, int from, int to, int captured) {
  const unsigned kinds = g.kinds | (captured ? GEN_QUEEN_PROMOTIONS : 0u);
  if (!(kinds & PROMOTION_KINDS) && !(captured && (kinds & GEN_CAPTURES))) return out;
  const int discovered = CheckKind(0, DiscoveringSquares(g, from), SquareBit(to));
  const bool all_pieces = kinds & (GEN_UNDER_PROMOTIONS | GEN_ALL_BUT_CASTLING);
  const bool checking_pieces = (kinds & GEN_DIRECT_CHECKS) || ((kinds & GEN_DOUBLE_CHECKS) && discovered);
  static constexpr int ORDER[4] = {QUEEN, ROOK, BISHOP, KNIGHT};
  for (int piece : ORDER) {
    const bool direct = PromotionChecks(g, piece, from, to);
    const bool written =
        all_pieces || (piece == QUEEN && (kinds & GEN_QUEEN_PROMOTIONS)) || (direct && checking_pieces);
    if (written) *out++ = MakeMoveWord(from, to, PAWN, captured, piece, int(direct) | discovered);
  }
  return out;
}

// The squares shifted by a pawn step (positive: up the board).
template <int STEP>
constexpr Bitboard ShiftBy(Bitboard b) {
  if constexpr (STEP > 0)
    return b << STEP;
  else
    return b >> -STEP;
}

// A pawn step of a colour: forward by one or two ranks, or a capture toward
// the lower or the higher file.
template <int US>
struct PawnSteps {
  static constexpr int PUSH = US == WHITE ? 8 : -8;
  static constexpr int DOUBLE_PUSH = 2 * PUSH;
  static constexpr int CAPTURE_LOW = US == WHITE ? 7 : -9;
  static constexpr int CAPTURE_HIGH = US == WHITE ? 9 : -7;
  static constexpr Bitboard DOUBLE_PUSH_TARGETS = RankMask(US == WHITE ? 3 : 4);
  static constexpr Bitboard LAST_RANK = RankMask(US == WHITE ? 7 : 0);
};

// Of the targets of one kind of pawn move, each reached from `to - STEP`,
// those the pins allow: a pinned pawn keeps only its pin ray.
template <int STEP>
[[gnu::always_inline]] inline Bitboard AllowedByPins(const Generation& g, Bitboard tos) {
  Bitboard pinned_tos = tos & ShiftBy<STEP>(g.pinned & g.own.pawns);
  while (pinned_tos) {
    const int to = PopLowestSquare(pinned_tos);
    if (!((PinRay(g, to - STEP) >> to) & 1)) tos &= ~SquareBit(to);
  }
  return tos;
}

// Of the same targets, those whose move uncovers a check on E. Each target
// has a single origin, so one set serves every pawn.
template <int STEP>
[[gnu::always_inline]] inline Bitboard DiscoveringTargets(const Generation& g, Bitboard tos) {
  Bitboard candidate_tos = tos & ShiftBy<STEP>(g.candidates & g.own.pawns);
  Bitboard discovering = 0;
  while (candidate_tos) {
    const int to = PopLowestSquare(candidate_tos);
    discovering |= DiscoveringSquares(g, to - STEP) & SquareBit(to);
  }
  return discovering;
}

// The pawn moves of one kind (single or double push, capture toward one
// side), ascending by target. Promotions come last for White and first for
// Black, which is ascending too.
template <int US, int STEP, bool CAPTURES, bool SELECT_ALL>
Move* WritePawnMoves(const Generation& g, Move* out, Bitboard tos) {
  tos = AllowedByPins<STEP>(g, tos);
  Bitboard promotions = tos & PawnSteps<US>::LAST_RANK;
  tos &= ~promotions;
  if constexpr (US == BLACK)
    while (promotions) {
      const int to = PopLowestSquare(promotions);
      out = GeneratePromotions(g, out, to - STEP, to, TypeAt(g.b, to));
    }
  const Bitboard discovering = DiscoveringTargets<STEP>(g, tos);
  const Bitboard direct = g.pawn_checks;
  const unsigned kinds = g.kinds;
  // Without the moves of this kind asked for, only the checking ones are.
  if constexpr (!SELECT_ALL)
    if (!CAPTURES || !(kinds & GEN_CAPTURES)) tos &= direct | discovering;
  while (tos) {
    const int to = PopLowestSquare(tos);
    Move word = MakeMoveWord(to - STEP, to, PAWN) | CheckFields(to, direct, discovering);
    if constexpr (CAPTURES) word |= CapturedField(g.b, to);
    if (IsSelected<SELECT_ALL>(kinds, CAPTURES, MoveCheckKind(word))) *out++ = word;
  }
  if constexpr (US == WHITE)
    while (promotions) {
      const int to = PopLowestSquare(promotions);
      out = GeneratePromotions(g, out, to - STEP, to, TypeAt(g.b, to));
    }
  return out;
}

// En-passant captures onto P; out of line, as they are rare.
[[gnu::noinline]] Move* WriteEnPassantCaptures(const Generation& g, Move* out, int P) {
  Bitboard capturers = g.own.pawns & g.t.pawn_attacks[g.them][P];
  if (!capturers) return out;
  const int C = g.us == WHITE ? P - 8 : P + 8;
  if (g.in_check && !(g.num_checkers == 1 && g.targets == SquareBit(C))) return out;

  while (capturers) {
    const int F = PopLowestSquare(capturers);
    // Illegal when it exposes our king; a line it opens to theirs checks.
    if (EnPassantOpensLine(g.b, F, P, g.K, g.enemy)) continue;
    const int check = int((g.pawn_checks >> P) & 1) | (EnPassantOpensLine(g.b, F, P, g.E, g.own) ? 2 : 0);
    if (IsSelected(g.kinds, true, check)) *out++ = MakeMoveWord(F, P, PAWN, PAWN, 0, check);
  }
  return out;
}

// Single pushes, double pushes, captures toward the lower file, toward the
// higher file, and en passant.
template <int US, bool SELECT_ALL>
Move* GeneratePawnMoves(const Generation& g, Move* out) {
  using Steps = PawnSteps<US>;
  if (g.kinds & PUSH_KINDS) {
    const Bitboard empty = ~g.b.occupied;
    const Bitboard single = ShiftBy<Steps::PUSH>(g.own.pawns) & empty;
    const Bitboard twice = ShiftBy<Steps::PUSH>(single) & empty & Steps::DOUBLE_PUSH_TARGETS;
    const Bitboard allowed = g.in_check ? g.targets : ~Bitboard{0};
    out = WritePawnMoves<US, Steps::PUSH, false, SELECT_ALL>(g, out, single & allowed);
    out = WritePawnMoves<US, Steps::DOUBLE_PUSH, false, SELECT_ALL>(g, out, twice & allowed);
  }
  if (g.kinds & CAPTURE_KINDS) {
    const Bitboard pawns = g.own.pawns;
    const Bitboard victims = g.in_check ? g.targets & g.enemy.all : g.enemy.all;
    out = WritePawnMoves<US, Steps::CAPTURE_LOW, true, SELECT_ALL>(
        g, out, ShiftBy<Steps::CAPTURE_LOW>(pawns & FILES_B_TO_H) & victims);
    out = WritePawnMoves<US, Steps::CAPTURE_HIGH, true, SELECT_ALL>(
        g, out, ShiftBy<Steps::CAPTURE_HIGH>(pawns & FILES_A_TO_G) & victims);
    if (const int en_passant = g.b.State().en_passant_square)
      out = WriteEnPassantCaptures(g, out, en_passant);
  }
  return out;
}

// IsSquareAttackedBy on the sets the generation already holds: this runs for
// every king step and castling square.
inline bool IsSafeForKing(const Generation& g, int square) {
  if (g.enemy.pawns & g.t.pawn_attacks[g.us][square]) return false;
  return !IsAttackedByPieces(square, g.b, g.enemy);
}

// A checked king cannot step along the line of a checking slider: the square
// behind it is still attacked once the king is gone.
inline bool IsOnCheckLine(const Generation& g, int to) {
  const int d = g.t.direction[g.K][to];
  bool along_check = false;
  for (int i = 0; i < g.num_check_dirs; ++i) along_check |= g.check_dirs[i] == d;
  return along_check;
}

template <bool SELECT_ALL>
Move* GenerateKingMoves(const Generation& g, Move* out) {
  const int K = g.K;
  const unsigned kinds = g.kinds;
  const Bitboard discovering = DiscoveringSquares(g, K);
  Bitboard tos = g.t.king_attacks[K] & ~g.t.king_attacks[g.E] & ~g.own.all;
  if (!g.in_check) {
    Bitboard wanted = g.targets;
    if (kinds & GEN_DISCOVERED_CHECKS) wanted |= discovering;
    tos &= wanted;
  }
  while (tos) {
    const int to = PopLowestSquare(tos);
    if (g.in_check && IsOnCheckLine(g, to)) continue;
    if (!IsSafeForKing(g, to)) continue;
    const int check = CheckKind(0, discovering, SquareBit(to));
    const int captured = TypeAt(g.b, to);
    if (IsSelected<SELECT_ALL>(kinds, captured != 0, check))
      *out++ = MakeMoveWord(K, to, KING, captured, 0, check);
  }
  return out;
}

// One castling move of a colour: its right, the squares between king and
// rook, the two squares the king passes, the rook's new square and the words
// without and with check.
struct Castling {
  unsigned right;
  Bitboard path;
  int pass1, pass2, rook_to;
  Move word, check_word;
};

constexpr Castling CASTLINGS[2][2] = {
    {{CAN_CASTLE_WHITE_SHORT, 0x60ULL, 5, 6, 5, CASTLE_WHITE_SHORT, CASTLE_WHITE_SHORT_CHECK},
     {CAN_CASTLE_WHITE_LONG, 0x0eULL, 3, 2, 3, CASTLE_WHITE_LONG, CASTLE_WHITE_LONG_CHECK}},
    {{CAN_CASTLE_BLACK_SHORT, 0x60ULL << 56, 61, 62, 61, CASTLE_BLACK_SHORT, CASTLE_BLACK_SHORT_CHECK},
     {CAN_CASTLE_BLACK_LONG, 0x0eULL << 56, 59, 58, 59, CASTLE_BLACK_LONG, CASTLE_BLACK_LONG_CHECK}},
};

// Neither square the king passes attacked: the pawns, knights and king are
// tested on both squares at once.
inline bool IsPassageSafe(const Generation& g, int pass1, int pass2) {
  const BitboardTables& t = g.t;
  const PieceSet& enemy = g.enemy;
  if (enemy.pawns & (t.pawn_attacks[g.us][pass1] | t.pawn_attacks[g.us][pass2])) return false;
  if (enemy.knights & (t.knight_attacks[pass1] | t.knight_attacks[pass2])) return false;
  if (t.king_attacks[enemy.king_square] & (SquareBit(pass1) | SquareBit(pass2))) return false;
  return !IsAttackedBySliders(pass1, g.b, enemy) && !IsAttackedBySliders(pass2, g.b, enemy);
}

// The king's passage not attacked, and the check the rook gives. Out of line
// like the other rare moves, so that the common ones keep their registers.
[[gnu::noinline]] Move* GenerateCastling(const Generation& g, Move* out, const Castling& c) {
  if (!IsPassageSafe(g, c.pass1, c.pass2)) return out;
  // The rook checks along its new file, or along the home rank once the king
  // has left it.
  const int home = g.K;
  const bool in_line = FileOf(g.E) == FileOf(c.rook_to) || RankOf(g.E) == RankOf(home);
  const bool check = in_line && (((FileAttacks(c.rook_to, g.b) | RankAttacks(home, g.b)) >> g.E) & 1);
  if ((g.kinds & GEN_CASTLING) || (check && (g.kinds & GEN_DIRECT_CHECKS)))
    *out++ = check ? c.check_word : c.word;
  return out;
}

// Short castling first, then long; a right held and an empty path are tested
// here, as most positions stop there.
Move* GenerateCastlingMoves(const Generation& g, Move* out) {
  if (g.in_check || !(g.kinds & (GEN_CASTLING | GEN_DIRECT_CHECKS))) return out;
  const unsigned rights = g.b.State().castling_rights;
  for (const Castling& c : CASTLINGS[g.us])
    if ((rights & c.right) && !(g.b.occupied & c.path)) out = GenerateCastling(g, out, c);
  return out;
}

// Castling, knights, bishops, rooks, queens, pawns, king.
template <bool SELECT_ALL>
Move* GenerateInOrder(const Generation& g, Move* out) {
  out = GenerateCastlingMoves(g, out);
  if (g.num_checkers < 2) {
    out = WritePieceMoves<KNIGHT, SELECT_ALL>(g, out, g.own.knights, g.knight_checks);
    out = WritePieceMoves<BISHOP, SELECT_ALL>(g, out, g.own.bishops, g.D);
    out = WritePieceMoves<ROOK, SELECT_ALL>(g, out, g.own.rooks, g.O);
    out = WritePieceMoves<QUEEN, SELECT_ALL>(g, out, g.own.queens, g.Q);
    out = g.us == WHITE ? GeneratePawnMoves<WHITE, SELECT_ALL>(g, out)
                        : GeneratePawnMoves<BLACK, SELECT_ALL>(g, out);
  }
  return GenerateKingMoves<SELECT_ALL>(g, out);
}

}  // namespace

Move* GenerateMoves(Move* buffer, const Board& board, unsigned kinds) {
  Generation g(board, kinds);
  PrepareChecks(g);
  PrepareCheckSquares(g);
  return (kinds & GEN_ALL_BUT_CASTLING) ? GenerateInOrder<true>(g, buffer)
                                        : GenerateInOrder<false>(g, buffer);
}

bool HasNoLegalMove(const Board& board) {
  Move buffer[MAX_MOVES];
  return GenerateMoves(buffer, board, GEN_ALL) == buffer;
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
