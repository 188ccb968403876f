#include "core/board.h"

#include <array>
#include <cstring>

#include "core/attacks.h"
#include "core/bitboard_tables.h"
#include "core/move_generator.h"
#include "core/position_keys.h"
#include "util/checked_assert.h"
#include "util/conversions.h"
#include "util/header_constants.h"
#include "util/output_log.h"

namespace {

constexpr Bitboard Bit(int s) { return SquareBit(s); }

// A square's bit in each rotated occupancy, so that make and unmake pay a
// load per occupancy rather than an index look-up and a shift.
struct RotatedBits {
  Bitboard a1h8, files, h1a8;
};

constexpr std::array<RotatedBits, 64> RotatedBitsTable() {
  std::array<RotatedBits, 64> t{};
  for (int s = 0; s < 64; ++s)
    t[s] = {Bit(ROTATED_A1H8_INDEX[s]), Bit(ROTATED_FILE_INDEX[s]), Bit(ROTATED_H1A8_INDEX[s])};
  return t;
}

constexpr std::array<RotatedBits, 64> ROTATED_BITS = RotatedBitsTable();

inline void SetRotated(Board& b, int s) {
  const RotatedBits& bits = ROTATED_BITS[s];
  b.occupied_a1h8 |= bits.a1h8;
  b.occupied_files |= bits.files;
  b.occupied_h1a8 |= bits.h1a8;
}

inline void ClearRotated(Board& b, int s) {
  const RotatedBits& bits = ROTATED_BITS[s];
  b.occupied_a1h8 &= ~bits.a1h8;
  b.occupied_files &= ~bits.files;
  b.occupied_h1a8 &= ~bits.h1a8;
}

// The set of each type but the king's, by type, any other value naming the
// queens: a load per move rather than a jump.
constexpr Bitboard PieceSet::*SET_OF_KIND[8] = {&PieceSet::queens,  &PieceSet::pawns, &PieceSet::knights,
                                                &PieceSet::bishops, &PieceSet::rooks, &PieceSet::queens,
                                                &PieceSet::queens,  &PieceSet::queens};

inline Bitboard& SetOfKind(PieceSet& p, int type) { return p.*SET_OF_KIND[type & 7]; }

// Unit counts a piece type adds to its colour.
inline void AddUnits(PieceSet& p, int type, int sign) {
  if (type == KNIGHT || type == BISHOP) p.minor_units += 3 * sign;
  if (type == ROOK) p.major_units += sign;
  if (type == QUEEN) p.major_units += 2 * sign;
}

inline int CodeOf(int type, int colour) { return colour == WHITE ? type : -type; }

// Builds with debug checks verify the whole incremental state after every
// make, unmake and null move; other builds pay nothing.
inline void CheckIntegrity([[maybe_unused]] const Board& board) {
#if ORVEX_DEBUG_CHECKS
  const char* mismatch = board.ScratchMismatch();
  if (mismatch != nullptr) CHECKED_ASSERT(false, std::string("board integrity: ") + mismatch);
#endif
}

// Rights of a colour, and the corner right of a rook square (0 for none).
constexpr unsigned COLOUR_RIGHTS[2] = {CAN_CASTLE_WHITE_SHORT | CAN_CASTLE_WHITE_LONG,
                                       CAN_CASTLE_BLACK_SHORT | CAN_CASTLE_BLACK_LONG};

inline unsigned CornerRight(int square, int colour) {
  if (colour == WHITE) return square == 7 ? CAN_CASTLE_WHITE_SHORT : square == 0 ? CAN_CASTLE_WHITE_LONG : 0;
  return square == 63 ? CAN_CASTLE_BLACK_SHORT : square == 56 ? CAN_CASTLE_BLACK_LONG : 0;
}

// A rook leaving or lost from its corner takes that castling right along.
inline void DropCornerRight(PlyState& st, uint64_t& key, int square, int colour) {
  const unsigned right = CornerRight(square, colour) & st.castling_rights;
  if (!right) return;
  st.castling_rights &= ~right;
  key ^= CastlingKeys(right);
}

// A pawn taking a pawn on the en-passant square of the ply it moves from.
inline bool IsEnPassantCapture(int piece, int captured, int to, int en_passant) {
  return piece == PAWN && captured == PAWN && en_passant != 0 && to == en_passant;
}

// Rook origin and destination of a castling king move to `to`; false otherwise.
inline bool CastlingRookSquares(int to, int& rook_from, int& rook_to) {
  switch (to) {
    case 2:
      rook_from = 0, rook_to = 3;
      return true;
    case 6:
      rook_from = 7, rook_to = 5;
      return true;
    case 58:
      rook_from = 56, rook_to = 59;
      return true;
    case 62:
      rook_from = 63, rook_to = 61;
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and copying

Board::Board() {
  std::memset(static_cast<void*>(this), 0, sizeof(Board));
  current_key = key_storage;
}

Board::Board(const Board& other) { *this = other; }

Board& Board::operator=(const Board& other) {
  if (this != &other) {
    std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(Board));
    current_key = key_storage + (other.current_key - other.key_storage);
  }
  return *this;
}

void PieceSet::Clear() {
  pawns = knights = bishops = rooks = queens = all = 0;
  king_square = minor_units = major_units = 0;
}

void PieceSet::UpdateAll() { all = pawns | knights | bishops | rooks | queens | SquareBit(king_square); }

// ---------------------------------------------------------------------------
// Making and unmaking moves

void Board::MoveCastlingRook(PieceSet& rooks_side, int from, int to, Bitboard from_to, int rook_code) {
  rooks_side.rooks ^= from_to;
  rooks_side.all ^= from_to;
  ClearRotated(*this, from);
  SetRotated(*this, to);
  squares[from] = 0;
  squares[to] = int8_t(rook_code);
  current_key[ply] ^= PieceSquareKey(from, rook_code) ^ PieceSquareKey(to, rook_code);
}

void Board::UnmoveCastlingRook(PieceSet& rooks_side, int from, int to, Bitboard from_to, int rook_code) {
  rooks_side.rooks ^= from_to;
  rooks_side.all ^= from_to;
  ClearRotated(*this, to);
  SetRotated(*this, from);
  squares[to] = 0;
  squares[from] = int8_t(rook_code);
}

void Board::MakePromotion(Move move) {
  const int s = side_to_move, t = MoveTo(move), q = MovePromotion(move);
  PlyState& st = history[ply];
  PieceSet& me = pieces[s];
  st.pawn_key ^= PawnKeyEntry(t, s);
  current_key[ply] ^= PieceSquareKey(t, CodeOf(PAWN, s));
  squares[t] = int8_t(CodeOf(q, s));
  me.pawns &= ~Bit(t);
  current_key[ply] ^= PieceSquareKey(t, CodeOf(q, s));
  st.material = int16_t(st.material + 100 - PIECE_VALUE[q]);
  material_units += PIECE_UNITS[q];
  SetOfKind(me, q) |= Bit(t);
  AddUnits(me, q, +1);
}

void Board::MakeEnPassantCapture() {
  const int s = side_to_move, o = s ^ 1;
  const int e = history[ply - 1].en_passant_square;
  const int x = s == BLACK ? e + 8 : e - 8;
  PieceSet& them = pieces[o];
  them.all &= ~Bit(x);
  them.pawns &= ~Bit(x);
  current_key[ply] ^= PieceSquareKey(x, CodeOf(PAWN, o));
  history[ply].pawn_key ^= PawnKeyEntry(x, o);
  squares[x] = 0;
  ClearRotated(*this, x);
}

void Board::MakeMove(Move move) {
  const int f = MoveFrom(move), t = MoveTo(move), p = MovePiece(move);
  const int c = MoveCaptured(move), q = MovePromotion(move);
  const int s = side_to_move, o = s ^ 1;
  const Bitboard from_to = Bit(f) | Bit(t);

  ClearRotated(*this, f);
  SetRotated(*this, t);

  // The new ply starts as a copy of the last record and key; everything below
  // changes them by exclusive-or or addition. The key's changes gather in a
  // register and go in at the end; the rare helpers apply theirs directly,
  // which comes to the same as exclusive-or commutes.
  const PlyState& prev = history[ply];
  current_key[ply + 1] = current_key[ply];
  history[ply + 1] = prev;
  ++ply;
  PlyState& st = history[ply];
  uint64_t key = SIDE_TO_MOVE_KEY;

  st.material = int16_t(-prev.material);
  st.in_check = MoveCheckKind(move) != 0;
  st.en_passant_square = 0;
  if (prev.en_passant_square) key ^= EnPassantKey(prev.en_passant_square);

  // The moving piece itself, then what its kind adds.
  const int code = CodeOf(p, s);
  key ^= PieceSquareKey(f, code) ^ PieceSquareKey(t, code);
  squares[f] = 0;
  squares[t] = int8_t(code);
  PieceSet& me = pieces[s];
  me.all ^= from_to;

  if (p == KING) {
    // With a right held the king stands at home, so a two-file step castles.
    me.king_square = t;
    const unsigned held = st.castling_rights & COLOUR_RIGHTS[s];
    if (held) {
      key ^= CastlingKeys(held);
      st.castling_rights &= ~COLOUR_RIGHTS[s];
      int rook_from, rook_to;
      if (CastlingRookSquares(t, rook_from, rook_to))
        MoveCastlingRook(me, rook_from, rook_to, Bit(rook_from) | Bit(rook_to), CodeOf(ROOK, s));
    }
  } else {
    SetOfKind(me, p) ^= from_to;
    if (p == PAWN) {
      st.pawn_key ^= PawnKeyEntry(f, s) ^ PawnKeyEntry(t, s);
      if (f - t == 16 || f - t == -16) {
        st.en_passant_square = uint16_t((f + t) / 2);
        key ^= EnPassantKey(st.en_passant_square);
      } else if (q) {
        MakePromotion(move);
      }
    } else if (p == ROOK) {
      DropCornerRight(st, key, f, s);
    }
  }

  // The captured piece leaves the other side's sets, units and keys.
  if (c) {
    PieceSet& them = pieces[o];
    st.fifty_move_counter = 0;
    them.all &= ~Bit(t);
    st.material = int16_t(st.material - PIECE_VALUE[c]);
    if (IsEnPassantCapture(p, c, t, prev.en_passant_square)) {
      MakeEnPassantCapture();
    } else {
      SetOfKind(them, c) &= ~Bit(t);
      AddUnits(them, c, -1);
      if (c == PAWN) st.pawn_key ^= PawnKeyEntry(t, o);
      if (c == ROOK) DropCornerRight(st, key, t, o);
      material_units -= PIECE_UNITS[c];
      key ^= PieceSquareKey(t, CodeOf(c, o));
    }
  } else {
    st.fifty_move_counter = p == PAWN ? 0 : uint16_t(prev.fifty_move_counter + 1);
  }

  occupied = pieces[WHITE].all | pieces[BLACK].all;
  side_to_move = o;
  current_key[ply] ^= key;
  CheckIntegrity(*this);
}

void Board::UnmakePromotion(Move move) {
  const int t = MoveTo(move), q = MovePromotion(move);
  PieceSet& me = pieces[side_to_move];
  material_units -= PIECE_UNITS[q];
  me.pawns &= ~Bit(t);
  SetOfKind(me, q) &= ~Bit(t);
  AddUnits(me, q, -1);
}

void Board::UnmakeEnPassantCapture(Move move) {
  const int s = side_to_move, o = s ^ 1, t = MoveTo(move);
  const int x = s == WHITE ? t - 8 : t + 8;
  PieceSet& them = pieces[o];
  squares[x] = int8_t(CodeOf(PAWN, o));
  them.all |= Bit(x);
  them.pawns |= Bit(x);
  SetRotated(*this, x);
  squares[t] = 0;
}

// Per-ply records and keys are restored by lowering ply; only the placement
// is undone here.
void Board::UnmakeMove(Move move) {
  const int f = MoveFrom(move), t = MoveTo(move), p = MovePiece(move);
  const int c = MoveCaptured(move), q = MovePromotion(move);
  const Bitboard from_to = Bit(f) | Bit(t);

  ClearRotated(*this, t);
  SetRotated(*this, f);
  --ply;
  side_to_move ^= 1;
  const int s = side_to_move, o = s ^ 1;

  squares[t] = 0;
  squares[f] = int8_t(CodeOf(p, s));
  PieceSet& me = pieces[s];
  me.all ^= from_to;

  if (p == KING) {
    me.king_square = f;
    int rook_from, rook_to;
    if ((f == 4 || f == 60) && CastlingRookSquares(t, rook_from, rook_to) && RankOf(t) == RankOf(f))
      UnmoveCastlingRook(me, rook_from, rook_to, Bit(rook_from) | Bit(rook_to), CodeOf(ROOK, s));
  } else {
    SetOfKind(me, p) ^= from_to;
    if (p == PAWN && q) UnmakePromotion(move);
  }

  if (c) {
    PieceSet& them = pieces[o];
    squares[t] = int8_t(CodeOf(c, o));
    if (IsEnPassantCapture(p, c, t, history[ply].en_passant_square)) {
      UnmakeEnPassantCapture(move);
    } else {
      SetOfKind(them, c) |= Bit(t);
      AddUnits(them, c, +1);
      material_units += PIECE_UNITS[c];
      them.all |= Bit(t);
      SetRotated(*this, t);
    }
  }
  occupied = pieces[WHITE].all | pieces[BLACK].all;
  CheckIntegrity(*this);
}

void Board::MakeNullMove() {
  const PlyState& prev = history[ply];
  PlyState& st = history[ply + 1];
  st.material = int16_t(-prev.material);
  st.fifty_move_counter = 0;
  st.en_passant_square = 0;
  st.castling_rights = prev.castling_rights;
  st.pawn_key = prev.pawn_key;
  st.in_check = 0;
  uint64_t key = current_key[ply];
  if (prev.en_passant_square) key ^= EnPassantKey(prev.en_passant_square);
  current_key[ply + 1] = key ^ SIDE_TO_MOVE_KEY;
  ++ply;
  side_to_move ^= 1;
  CheckIntegrity(*this);
}

void Board::UnmakeNullMove() {
  --ply;
  side_to_move ^= 1;
  CheckIntegrity(*this);
}

// The key MakeMove would store, for probing the transposition table before
// making the move.
uint64_t Board::KeyAfterMove(Move move) const {
  const int f = MoveFrom(move), t = MoveTo(move), p = MovePiece(move);
  const int c = MoveCaptured(move), q = MovePromotion(move);
  const int s = side_to_move, o = s ^ 1;
  const PlyState& st = history[ply];
  const unsigned rights = st.castling_rights;

  uint64_t k = current_key[ply] ^ SIDE_TO_MOVE_KEY;
  if (st.en_passant_square) k ^= EnPassantKey(st.en_passant_square);
  const int code = CodeOf(p, s);
  k ^= PieceSquareKey(f, code);
  k ^= q ? PieceSquareKey(t, CodeOf(q, s)) : PieceSquareKey(t, code);

  if (p == KING && (rights & COLOUR_RIGHTS[s])) {
    k ^= CastlingKeys(rights & COLOUR_RIGHTS[s]);
    int rook_from, rook_to;
    if (CastlingRookSquares(t, rook_from, rook_to))
      k ^= PieceSquareKey(rook_from, CodeOf(ROOK, s)) ^ PieceSquareKey(rook_to, CodeOf(ROOK, s));
  } else if (p == ROOK) {
    k ^= CastlingKeys(CornerRight(f, s) & rights);
  } else if (p == PAWN && (f - t == 16 || f - t == -16)) {
    k ^= EnPassantKey((f + t) / 2);
  }

  if (c) {
    if (c == ROOK) k ^= CastlingKeys(CornerRight(t, o) & rights);
    if (IsEnPassantCapture(p, c, t, st.en_passant_square))
      k ^= PieceSquareKey(s == WHITE ? t - 8 : t + 8, CodeOf(PAWN, o));
    else
      k ^= PieceSquareKey(t, CodeOf(c, o));
  }
  return k;
}

// ---------------------------------------------------------------------------
// Draw rules and legality

bool Board::IsDraw() const { return HasInsufficientMaterial() || IsDrawnByFiftyMovesOrRepetition(); }

bool Board::IsGeneratedMove(Move move) const {
  Move buffer[MAX_MOVES + 2];
  const Move* end = GenerateMoves(buffer, *this, GEN_ALL);
  for (const Move* m = buffer; m != end; ++m)
    if (*m == move) return true;
  return false;
}

namespace {

// Whether a slider of the sets, standing on a line with the square, sees it
// over the occupancy: nothing stands between them.
bool IsReachedBySlider(int square, Bitboard occupancy, Bitboard diagonal_sliders, Bitboard straight_sliders) {
  const BitboardTables& t = bitboard_tables;
  Bitboard snipers =
      (diagonal_sliders & t.diagonal_lines[square]) | (straight_sliders & t.rook_lines[square]);
  while (snipers)
    if (!(t.between[square][PopLowestSquare(snipers)] & occupancy)) return true;
  return false;
}

}  // namespace

// The placement MakeMove would leave, worked out without making the move (no
// copy of the board, no history): the mover's king square, the occupancy with
// the man moved (and the castling rook, or the pawn taken en passant), and the
// other side's men less the one captured.
bool Board::LeavesKingInCheck(Move move) const {
  const int f = MoveFrom(move), t = MoveTo(move), p = MovePiece(move), c = MoveCaptured(move);
  const int s = side_to_move;
  const PlyState& st = history[ply];
  const PieceSet& them = pieces[s ^ 1];
  const BitboardTables& tb = bitboard_tables;
  const int king = p == KING ? t : pieces[s].king_square;

  Bitboard occupancy = (occupied & ~Bit(f)) | Bit(t);
  Bitboard taken = 0;
  if (c) {
    taken = Bit(t);
    if (IsEnPassantCapture(p, c, t, st.en_passant_square)) {
      taken = Bit(s == WHITE ? t - 8 : t + 8);
      occupancy &= ~taken;
    }
  }
  int rook_from, rook_to;
  if (p == KING && (st.castling_rights & COLOUR_RIGHTS[s]) && CastlingRookSquares(t, rook_from, rook_to))
    occupancy = (occupancy & ~Bit(rook_from)) | Bit(rook_to);

  if (them.pawns & ~taken & tb.pawn_attacks[s][king]) return true;
  if (them.knights & ~taken & tb.knight_attacks[king]) return true;
  if (Bit(them.king_square) & tb.king_attacks[king]) return true;
  return IsReachedBySlider(king, occupancy, (them.bishops | them.queens) & ~taken,
                           (them.rooks | them.queens) & ~taken);
}

bool Board::IsOpponentKingAttacked() const {
  return IsSquareAttackedBy(pieces[side_to_move ^ 1].king_square, *this, side_to_move);
}

bool Board::IsOpponentKingSafe() const { return !IsOpponentKingAttacked(); }

bool Board::IsLineOpenToKing(int square, int king, const PieceSet& pieces_of) const {
  const int d = bitboard_tables.direction[square][king];
  if (d == DIR_NONE) return false;
  const Bitboard attacks = AttacksAlongDirection(square, d, *this);
  if (attacks & SlidersForDirection(d, pieces_of)) return (attacks & Bit(king)) != 0;
  return false;
}

bool IsRankPinnedEnPassant(int a, int b, int k, const Board& board, const PieceSet& pieces_of) {
  const uint8_t(&dist)[64][64] = bitboard_tables.king_distance;
  const int nearer = dist[k][a] < dist[k][b] ? a : b;
  const int farther = nearer == a ? b : a;
  return (RankAttacks(nearer, board) & Bit(k)) &&
         (RankAttacks(farther, board) & (pieces_of.rooks | pieces_of.queens));
}

bool EnPassantOpensLine(const Board& board, int from, int to, int k, const PieceSet& pieces_of) {
  const BitboardTables& tb = bitboard_tables;
  const int x = (from & ~7) | FileOf(to);  // the captured pawn: beside the capturer
  if (FileOf(to) != FileOf(k) && board.IsLineOpenToKing(x, k, pieces_of)) return true;
  if (tb.direction[from][k] == DIR_NONE) return false;
  if (RankOf(x) == RankOf(k) && IsRankPinnedEnPassant(from, x, k, board, pieces_of)) return true;
  const int d = tb.direction[from][to];
  return d != tb.direction[from][k] && d != tb.direction[k][from] &&
         board.IsLineOpenToKing(from, k, pieces_of);
}

// En-passant word test for the side `us`: the capture must answer a check by
// the passed pawn, must not expose the own king (also along the rank the two
// pawns leave), and its check bits must match what it really gives.
bool Board::IsEnPassantPseudoLegal(Move move, int us) const {
  const int them = us ^ 1;
  const int f = MoveFrom(move), t = MoveTo(move);
  const int x = us == WHITE ? t - 8 : t + 8;  // the captured pawn's square
  const int k = pieces[us].king_square, enemy_king = pieces[them].king_square;
  const PieceSet& own = pieces[us];
  const PieceSet& enemy = pieces[them];
  const BitboardTables& tb = bitboard_tables;

  if (history[ply].in_check) {
    const Bitboard checkers = AttackersOf(k, *this) & enemy.all;
    if (!checkers || LowestSquare(checkers) != x) return false;
  }
  if (EnPassantOpensLine(*this, f, t, k, enemy)) return false;
  const bool direct = (tb.pawn_attacks[us][t] & Bit(enemy_king)) != 0;
  const bool discovered = EnPassantOpensLine(*this, f, t, enemy_king, own);
  return ((move & MOVE_DIRECT_CHECK) != 0) == direct && ((move & MOVE_DISCOVERED_CHECK) != 0) == discovered;
}

// Whether a move word from elsewhere (the transposition table) fits this
// position, check kind included. Beyond the piece and target it checks the
// move's shape, so that a word accepted here is safe to make once
// LeavesKingInCheck has cleared it.
bool Board::IsMovePseudoLegal(Move move) const {
  if (move == INVALID)
    CheckedAssertFailed("false", "board", 254, "IsMovePseudoLegal: move == INVALID test is necessary!");
  const int f = MoveFrom(move), t = MoveTo(move), p = MovePiece(move);
  const int c = MoveCaptured(move), q = MovePromotion(move);
  const int s = side_to_move, o = s ^ 1;
  const int enemy_king = pieces[o].king_square;
  const BitboardTables& tb = bitboard_tables;

  if (p < PAWN || p > KING || squares[f] != CodeOf(p, s)) return false;
  const int expected_target = c ? CodeOf(c, o) : 0;

  if (p == PAWN) {
    // A pawn reaching the last rank must promote, and only there.
    const bool last_rank = RankOf(t) == (s == WHITE ? 7 : 0);
    if (last_rank != (q != 0) || (q && (q < KNIGHT || q > QUEEN))) return false;
    const int forward = s == WHITE ? 8 : -8;
    if (t == f + forward) {
      if (squares[t] != 0) return false;
    } else if (t == f + 2 * forward) {
      if (RankOf(f) != (s == WHITE ? 1 : 6) || squares[t] != 0 || squares[f + forward] != 0) return false;
    } else {
      // Captures: diagonal steps forward only.
      if (!(tb.pawn_attacks[s][f] & Bit(t))) return false;
      if (c == PAWN && squares[t] == 0 && t == history[ply].en_passant_square && t != 0)
        return IsEnPassantPseudoLegal(move, s);
      if (c == 0 || squares[t] != expected_target) return false;
    }
  } else if (q) {
    return false;
  }

  if (squares[t] != expected_target) return false;

  const bool castling = p == KING && (f - t == 2 || t - f == 2);
  switch (p) {
    case BISHOP:
    case ROOK:
    case QUEEN: {
      const int d = tb.direction[f][t];
      const bool fits = p == QUEEN  ? d != DIR_NONE
                        : p == ROOK ? (d >= DIR_WEST && d <= DIR_SOUTH)
                                    : d >= DIR_NORTH_WEST;
      if (!fits || (tb.between[f][t] & occupied)) return false;
      break;
    }
    case KNIGHT:
      if (!(tb.knight_attacks[f] & Bit(t))) return false;
      break;
    case KING:
      if (castling) {
        // A castling word must at least match a held right and an empty path,
        // or making it would move the king without its rook.
        int rook_from, rook_to;
        if (f != (s == WHITE ? 4 : 60) || !CastlingRookSquares(t, rook_from, rook_to)) return false;
        const unsigned right = CornerRight(rook_from, s);
        if (!(history[ply].castling_rights & right) || (tb.between[f][rook_from] & occupied)) return false;
        // Nor may the king castle out of or through check.
        if (history[ply].in_check || IsSquareAttackedBy((f + t) / 2, *this, o) ||
            IsSquareAttackedBy(t, *this, o))
          return false;
      } else if (!(tb.king_attacks[f] & Bit(t))) {
        return false;
      }
      break;
    default:
      break;
  }

  // Direct check by the piece on t, tested on the current occupancy.
  bool direct = false;
  if (castling) {
    const int rook_to = t > f ? f + 1 : f - 1;
    direct = (FileAttacks(rook_to, *this) & Bit(enemy_king)) || (RankAttacks(f, *this) & Bit(enemy_king));
  } else if (p != KING) {
    const int standing = q ? q : p;
    // A man checks from the squares the same kind of the king's colour attacks from the king.
    const Bitboard checks = AttacksFrom(standing, enemy_king, o, *this);
    direct = (checks & Bit(t)) != 0;
    if (!direct && q && (checks & Bit(f)) && tb.direction[enemy_king][f] == tb.direction[f][t]) direct = true;
  }
  if (((move & MOVE_DIRECT_CHECK) != 0) != direct) return false;

  bool discovered = false;
  const int w = tb.direction[enemy_king][f];
  if (w != DIR_NONE && w != tb.direction[enemy_king][t]) {
    const Bitboard attacks = AttacksAlongDirection(f, w, *this);
    if (attacks & Bit(enemy_king)) discovered = (attacks & SlidersForDirection(w, pieces[s])) != 0;
  }
  return ((move & MOVE_DISCOVERED_CHECK) != 0) == discovered;
}

// ---------------------------------------------------------------------------
// Setting up and re-rooting

bool IsValidSetup(const int8_t squares[64], int side, int en_passant, unsigned castling) {
  if (side != WHITE && side != BLACK) return false;
  if (en_passant != 0) {
    if (unsigned(en_passant) > 63) return false;
    if (en_passant / 8 != (side == WHITE ? 5 : 2)) return false;
  }
  if (castling > 15) return false;
  for (int s = 0; s < 64; ++s)
    if (squares[s] < -6 || squares[s] > 6) return false;
  return true;
}

int CountCode(int code, const int8_t squares[64], int count) {
  int n = 0;
  for (int s = 0; s < count; ++s) n += squares[s] == code;
  return n;
}

bool IsEnPassantSquareCoherent(const int8_t squares[64], int en_passant, int side) {
  if (en_passant == 0) return true;
  if (unsigned(en_passant) > 63) return false;
  if (side == BLACK)
    return en_passant / 8 == 2 && squares[en_passant - 8] == 0 && squares[en_passant] == 0 &&
           squares[en_passant + 8] == 1;
  return en_passant / 8 == 5 && squares[en_passant + 8] == 0 && squares[en_passant] == 0 &&
         squares[en_passant - 8] == -1;
}

bool AreCastlingRightsCoherent(const int8_t squares[64], unsigned castling) {
  if ((castling & CAN_CASTLE_WHITE_SHORT) && (squares[4] != 6 || squares[7] != 4)) return false;
  if ((castling & CAN_CASTLE_WHITE_LONG) && (squares[4] != 6 || squares[0] != 4)) return false;
  if ((castling & CAN_CASTLE_BLACK_SHORT) && (squares[60] != -6 || squares[63] != -4)) return false;
  if ((castling & CAN_CASTLE_BLACK_LONG) && (squares[60] != -6 || squares[56] != -4)) return false;
  return true;
}

namespace {

// Whether the material of one colour could arise in a game: at most 16 men,
// and no more extra pieces than promotions allow. Beyond this a move list
// could outgrow its buffer.
bool IsMaterialPlausible(const int8_t squares[64], int colour) {
  const int sign = colour == WHITE ? 1 : -1;
  int count[7] = {};
  for (int s = 0; s < 64; ++s)
    if (squares[s] * sign > 0) ++count[squares[s] * sign];
  const int men = count[PAWN] + count[KNIGHT] + count[BISHOP] + count[ROOK] + count[QUEEN] + count[KING];
  auto excess = [](int n, int usual) { return n > usual ? n - usual : 0; };
  const int promoted =
      excess(count[KNIGHT], 2) + excess(count[BISHOP], 2) + excess(count[ROOK], 2) + excess(count[QUEEN], 1);
  return men <= MAX_MEN_PER_COLOUR && promoted <= 8;
}

}  // namespace

bool Board::IsConsistent() const {
  if (CountCode(6, squares) != 1 || CountCode(-6, squares) != 1) return false;
  for (int s = 0; s < 8; ++s)
    if (squares[s] == 1 || squares[s] == -1 || squares[56 + s] == 1 || squares[56 + s] == -1) return false;
  if (CountCode(1, squares) > 14 || CountCode(-1, squares) > 14) return false;
  if (!IsMaterialPlausible(squares, WHITE) || !IsMaterialPlausible(squares, BLACK)) return false;
  const PlyState& st = history[ply];
  if (!IsEnPassantSquareCoherent(squares, st.en_passant_square, side_to_move)) return false;
  if (!AreCastlingRightsCoherent(squares, st.castling_rights)) return false;
  return IsOpponentKingSafe();
}

void Board::UpdateOccupancy() {
  occupied = occupied_a1h8 = occupied_files = occupied_h1a8 = 0;
  for (int s = 0; s < 64; ++s)
    if (squares[s] != 0) {
      occupied |= Bit(s);
      SetRotated(*this, s);
    }
}

bool Board::SetPosition(const int8_t squares_in[64], int side, int en_passant, unsigned castling) {
  if (!IsValidSetup(squares_in, side, en_passant, castling)) return false;

  pieces[WHITE].Clear();
  pieces[BLACK].Clear();
  material_units = 0;
  ply = 0;
  PlyState& root = history[0];
  root = PlyState{};
  root.en_passant_square = uint16_t(en_passant);
  root.castling_rights = uint8_t(castling);
  side_to_move = side;
  std::memcpy(squares, squares_in, 64);

  int material = 0;
  for (int s = 0; s < 64; ++s) {
    const int code = squares[s];
    if (code == 0) continue;
    const int colour = code > 0 ? WHITE : BLACK;
    const int type = code > 0 ? code : -code;
    PieceSet& set = pieces[colour];
    if (type == KING)
      set.king_square = s;
    else
      SetOfKind(set, type) |= Bit(s);
    AddUnits(set, type, +1);
    material_units += PIECE_UNITS[type];
    material += colour == WHITE ? PIECE_VALUE[type] : -PIECE_VALUE[type];
  }
  material = ClampMaterialBalance(material);
  root.material = int16_t(side == BLACK ? -material : material);
  pieces[WHITE].UpdateAll();
  pieces[BLACK].UpdateAll();
  UpdateOccupancy();

  const int k = pieces[side].king_square;
  root.in_check = IsSquareAttackedBy(k, *this, side ^ 1) ? 1 : 0;

  current_key = key_storage;
  ComputePositionKey(key_storage[0], *this);
  ComputePawnKey(root.pawn_key, *this);
  return IsConsistent();
}

void Board::RebaseHistory() {
  history[0] = history[ply];
  if (history[0].fifty_move_counter != 0) {
    current_key += ply;
    // Keep at most the window a draw test can reach, so the plies above the
    // root always fit into the key storage.
    const long earlier = current_key - key_storage;
    if (earlier > MAX_EARLIER_KEYS) {
      std::memmove(key_storage, current_key - MAX_EARLIER_KEYS, (MAX_EARLIER_KEYS + 1) * sizeof(uint64_t));
      current_key = key_storage + MAX_EARLIER_KEYS;
    }
  } else {
    key_storage[0] = current_key[ply];
    current_key = key_storage;
  }
  ply = 0;
}

void Board::SetFiftyMoveCounter(int n) {
  if (n < 0) n = 0;
  if (n > MAX_EARLIER_KEYS) n = MAX_EARLIER_KEYS;
  history[0].fifty_move_counter = uint16_t(n);
  const uint64_t key = current_key[ply];
  key_storage[n] = key;
  for (int i = 0; i < n; ++i) key_storage[i] = uint64_t(i + 1);
  current_key = key_storage + n;
  ply = 0;
}

bool Board::ChangeSide() {
  side_to_move ^= 1;
  history[ply].material = int16_t(-history[ply].material);
  current_key[ply] ^= SIDE_TO_MOVE_KEY;
  // The side now to move made no double step, so nothing can be taken en
  // passant; a square kept here would fail the consistency test.
  if (history[ply].en_passant_square != 0) {
    current_key[ply] ^= EnPassantKey(history[ply].en_passant_square);
    history[ply].en_passant_square = 0;
  }
  history[ply].fifty_move_counter = 0;
  RebaseHistory();
  return IsConsistent();
}

// ---------------------------------------------------------------------------
// Text

std::string CastlingRightsText(const Board& board) {
  const unsigned rights = board.State().castling_rights;
  std::string text;
  if (rights & CAN_CASTLE_WHITE_SHORT) text += 'K';
  if (rights & CAN_CASTLE_WHITE_LONG) text += 'Q';
  if (rights & CAN_CASTLE_BLACK_SHORT) text += 'k';
  if (rights & CAN_CASTLE_BLACK_LONG) text += 'q';
  return text.empty() ? LABEL_NONE : text;
}

std::string EnPassantSquareText(const Board& board) {
  const int e = board.State().en_passant_square;
  return e ? SquareToText(e) : LABEL_NONE;
}

void Board::Print(bool with_state) const {
  static const char* const FRAME = "    +---+---+---+---+---+---+---+---+\n";
  for (int rank = 7; rank >= 0; --rank) {
    output_log << FRAME << "  " << (rank + 1) << " |";
    for (int file = 0; file < 8; ++file) {
      const int code = squares[rank * 8 + file];
      output_log << ' ';
      if (code > 0) output_log << '*';
      output_log << PIECE_LETTERS[code < 0 ? -code : code];
      if (code <= 0) output_log << ' ';
      output_log << '|';
    }
    output_log << '\n';
  }
  output_log << FRAME << "      a   b   c   d   e   f   g   h\n";
  if (with_state) {
    output_log << LABEL_CASTLING << ": " << CastlingRightsText(*this) << '\n';
    output_log << LABEL_SIDE_ON_MOVE << ": " << (side_to_move == WHITE ? CMD_WHITE : CMD_BLACK) << "; "
               << LABEL_EN_PASSANT << ": " << EnPassantSquareText(*this) << '\n';
  }
  output_log.Flush();
}
