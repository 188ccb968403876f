// The bitboard position: piece sets, rotated occupancies, square array, running
// material and a per-ply history so that moves are made and taken back without
// recomputation.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/bitops.h"
#include "core/geometry.h"
#include "core/types.h"

// Plies a board can hold above its root, and earlier keys kept before it.
constexpr int MAX_BOARD_PLY = 80;
constexpr int MAX_EARLIER_KEYS = 100;
constexpr int KEY_STORAGE_SIZE = MAX_EARLIER_KEYS + MAX_BOARD_PLY;

// Most men of one colour that set-up accepts: more could overflow a move buffer
// or the 16-bit material balance.
constexpr int MAX_MEN_PER_COLOUR = 16;

// Half-moves without a capture or pawn move that draw the game.
constexpr int FIFTY_MOVE_DRAW_COUNT = 100;

// Piece values by type, the king counting nothing: the material balance, and
// every layer above that weighs material.
inline constexpr int PIECE_VALUE[8] = {0, 100, 305, 315, 500, 1020, 0, 0};

// The material balance as the board keeps it: within 16 bits, so that an
// implausible set-up, which IsConsistent refuses later, cannot wrap it.
constexpr int ClampMaterialBalance(int material) {
  constexpr int LIMIT = INT16_MAX;
  return material > LIMIT ? LIMIT : material < -LIMIT ? -LIMIT : material;
}
constexpr int PIECE_UNITS[8] = {0, 0, 3, 3, 5, 9, 0, 0};
// One knight or bishop in a side's minor_units.
constexpr int MINOR_PIECE_UNITS = PIECE_UNITS[KNIGHT];

// The usual initial position, a1 first.
inline constexpr int8_t STANDARD_START_POSITION[64] = {
    4,  2,  3,  5,  6,  3,  2,  4,   //
    1,  1,  1,  1,  1,  1,  1,  1,   //
    0,  0,  0,  0,  0,  0,  0,  0,   //
    0,  0,  0,  0,  0,  0,  0,  0,   //
    0,  0,  0,  0,  0,  0,  0,  0,   //
    0,  0,  0,  0,  0,  0,  0,  0,   //
    -1, -1, -1, -1, -1, -1, -1, -1,  //
    -4, -2, -3, -5, -6, -3, -2, -4,
};

// ---------------------------------------------------------------------------

struct PieceSet {
  Bitboard pawns;
  Bitboard knights;
  Bitboard bishops;
  Bitboard rooks;
  Bitboard queens;
  Bitboard all;
  int32_t king_square;
  int32_t minor_units;
  int32_t major_units;

  void Clear();
  void UpdateAll();
};

struct PlyState {
  int16_t material;
  uint16_t fifty_move_counter;
  uint16_t en_passant_square;
  uint8_t castling_rights;
  uint8_t in_check;
  uint64_t pawn_key;
};

struct Board {
  // A board holds a position only after SetPosition.
  Board();
  // Copies rebase current_key into the copy's own key storage.
  Board(const Board& other);
  Board& operator=(const Board& other);

  // Current ply's record and position key.
  PlyState& State() { return history[ply]; }
  const PlyState& State() const { return history[ply]; }
  uint64_t Key() const { return current_key[ply]; }

  // Setting up and re-rooting
  bool SetPosition(const int8_t squares_in[64], int side, int en_passant, unsigned castling);
  bool IsConsistent() const;
  void RebaseHistory();
  void SetFiftyMoveCounter(int n);
  bool ChangeSide();
  void UpdateOccupancy();
  bool IsOpponentKingSafe() const;

  // Doing and undoing moves
  void MakeMove(Move move);
  void MakePromotion(Move move);
  void MakeEnPassantCapture();
  void UnmakeMove(Move move);
  void UnmakePromotion(Move move);
  void UnmakeEnPassantCapture(Move move);
  void MakeNullMove();
  // Takes back MakeNullMove: the ply records below keep everything else.
  void UnmakeNullMove();
  uint64_t KeyAfterMove(Move move) const;
  // A capture or a pawn move starts the count again.
  int FiftyMoveCounterAfter(Move move) const {
    return MoveCaptured(move) != 0 || MovePiece(move) == PAWN ? 0 : history[ply].fifty_move_counter + 1;
  }
  void MoveCastlingRook(PieceSet& rooks_side, int from, int to, Bitboard from_to, int rook_code);
  void UnmoveCastlingRook(PieceSet& rooks_side, int from, int to, Bitboard from_to, int rook_code);

  // Draw rules and legality
  // Insufficient material, fifty moves, or a repetition.
  bool IsDraw() const;
  // No pawns, rooks or queens, and at most one minor piece or two knights a
  // side: the material draw of the search. Inline, as the search asks at
  // every node.
  bool HasInsufficientMaterial() const;
  // No mate possible whatever either side plays: bare kings, a lone minor
  // piece, or one bishop each on squares of one colour.
  bool IsMateImpossible() const;
  // The fifty-move rule, or a repetition inside the window of reversible
  // plies (which also ends at a null move).
  bool IsDrawnByFiftyMovesOrRepetition() const;
  // Drawn by rule whatever the moves: the fifty-move rule, a repetition, or
  // material that cannot mate. An ending the material test draws where a
  // mate is still possible is not.
  bool IsDrawnWhateverFollows() const;
  bool IsGeneratedMove(Move move) const;
  bool LeavesKingInCheck(Move move) const;
  bool IsOpponentKingAttacked() const;
  bool IsMovePseudoLegal(Move move) const;
  bool IsEnPassantPseudoLegal(Move move, int us) const;
  bool IsLineOpenToKing(int square, int king, const PieceSet& pieces_of) const;

  // Checking: everything make and unmake keep up to date (piece sets, units,
  // occupancies, material, keys), recomputed from the squares,
  // agrees with what the board holds. Slow: builds with ORVEX_DEBUG_CHECKS
  // assert it after every move; the tests call it directly.
  bool MatchesScratch() const;
  // The first field that disagrees, or nullptr.
  const char* ScratchMismatch() const;

  // Text
  void Print(bool with_state) const;

  int32_t ply;
  int32_t side_to_move;
  int32_t material_units;
  Bitboard occupied;
  Bitboard occupied_a1h8;
  Bitboard occupied_files;
  Bitboard occupied_h1a8;
  PieceSet pieces[2];
  int8_t squares[64];
  uint64_t* current_key;
  PlyState history[MAX_BOARD_PLY];
  uint64_t key_storage[KEY_STORAGE_SIZE];
};

// Argument test of SetPosition.
bool IsValidSetup(const int8_t squares[64], int side, int en_passant, unsigned castling);
int CountCode(int code, const int8_t squares[64], int count = 64);
bool IsEnPassantSquareCoherent(const int8_t squares[64], int en_passant, int side);
bool AreCastlingRightsCoherent(const int8_t squares[64], unsigned castling);
// Of a and b on k's rank: the nearer sees k and the farther sees a rook or queen of P.
bool IsRankPinnedEnPassant(int a, int b, int k, const Board& board, const PieceSet& pieces_of);
// Whether the en-passant capture from `from` to `to` opens a line from a
// slider of P to king square k: through the captured pawn, along the line the
// capturer leaves, or along the rank both pawns leave. Against the own king it
// makes the capture illegal; against the enemy king it is a discovered check.
bool EnPassantOpensLine(const Board& board, int from, int to, int k, const PieceSet& pieces_of);

std::string CastlingRightsText(const Board& board);
std::string EnPassantSquareText(const Board& board);

inline bool Board::HasInsufficientMaterial() const {
  const PieceSet& w = pieces[WHITE];
  const PieceSet& b = pieces[BLACK];
  if ((w.pawns | b.pawns) || w.major_units != 0 || b.major_units != 0) return false;
  constexpr int TWO_MINORS = 2 * MINOR_PIECE_UNITS;
  const bool white_weak = w.minor_units < TWO_MINORS || (w.minor_units == TWO_MINORS && !w.bishops);
  const bool black_weak = b.minor_units < TWO_MINORS || (b.minor_units == TWO_MINORS && !b.bishops);
  return white_weak && black_weak;
}

// The material draw narrowed: a knight against a minor piece, two knights, or
// bishops on both colours can still mate with the other side's help.
inline bool Board::IsMateImpossible() const {
  const PieceSet& w = pieces[WHITE];
  const PieceSet& b = pieces[BLACK];
  if (!HasInsufficientMaterial() || w.minor_units > MINOR_PIECE_UNITS || b.minor_units > MINOR_PIECE_UNITS)
    return false;
  if (w.minor_units == 0 || b.minor_units == 0) return true;
  return ((w.knights | b.knights) == 0) && !HasBishopPair(w.bishops | b.bishops);
}

inline bool Board::IsDrawnWhateverFollows() const {
  return IsDrawnByFiftyMovesOrRepetition() || IsMateImpossible();
}

inline bool Board::IsDrawnByFiftyMovesOrRepetition() const {
  const int n = history[ply].fifty_move_counter;
  if (n < 4) return false;
  if (n >= FIFTY_MOVE_DRAW_COUNT) return true;
  const uint64_t key = current_key[ply];
  for (int i = ply - 2; i >= ply - n; i -= 2)
    if (current_key[i] == key) return true;
  return false;
}
