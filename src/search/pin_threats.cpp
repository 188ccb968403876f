#include "search/pin_threats.h"

#include <cstdlib>

#include "core/attacks.h"
#include "core/bitboard_tables.h"
#include "settings/search_parameters.h"

namespace {

bool IsSlider(int type) { return type == BISHOP || type == ROOK || type == QUEEN; }

int TypeOn(const Board& board, int square) { return std::abs(int(board.squares[square])); }

// Squares a slider of this type could reach from `square` on an empty board.
Bitboard FullLines(int type, int square) {
  switch (type) {
    case BISHOP:
      return bitboard_tables.diagonal_lines[square];
    case ROOK:
      return bitboard_tables.rook_lines[square];
    case QUEEN:
      return bitboard_tables.queen_lines[square];
    default:
      return 0;
  }
}

bool IsBetween(int square, int a, int b) { return bitboard_tables.between[a][b] & SquareBit(square); }

bool IsDefendedBy(int square, const Board& board, int side) {
  if (bitboard_tables.pawn_attacks[side ^ 1][square] & board.pieces[side].pawns) return true;
  return IsAttackedByPieces(square, board, board.pieces[side]);
}

bool IsValidPly(int ply) { return ply >= 0 && ply < PLY_RECORD_COUNT; }

// The parent's pin, with the pinned side having moved.
int FollowPinAfterPinnedSideMove(const PinThreatRecord& pin, Move m, const Board& board,
                                 PinThreatRecord& out) {
  const int to = MoveTo(m);
  const int king = board.pieces[pin.pinner_side ^ 1].king_square;
  if (MovePiece(m) == KING || to == pin.pinner_square || IsBetween(to, king, pin.pinner_square))
    return PIN_ENDED;
  out = pin;
  return PIN_CONTINUES;
}

// The parent's pin, with the pinning side having moved.
int FollowPinAfterPinningSideMove(const PinThreatRecord& pin, Move m, const Board& board,
                                  PinThreatRecord& out) {
  const int to = MoveTo(m);
  const int king = board.pieces[pin.pinner_side ^ 1].king_square;
  if (to == pin.pinned_square) return PIN_PIECE_CAPTURED;
  if (MoveFrom(m) == pin.pinner_square || IsBetween(to, pin.pinned_square, king)) return PIN_ENDED;
  // The piece now on the target: a promotion pins or attacks as what it became.
  const int type = TypeOn(board, to);
  if (IsBetween(to, pin.pinner_square, pin.pinned_square)) {
    if (!IsSlider(type) || !(FullLines(type, to) & SquareBit(pin.pinned_square))) return PIN_ENDED;
    out = pin;
    out.pinner_square = int16_t(to);
    return PIN_RENEWED;
  }
  out = pin;
  const bool attacks = AttacksFrom(type, to, pin.pinner_side, board) & SquareBit(pin.pinned_square);
  return attacks ? PIN_RENEWED : PIN_CONTINUES;
}

// The square of the piece that gave the check `pm` answered by `m`, or -1.
int CheckingSquare(Move pm, Move m, const Board& board) {
  const int side = board.side_to_move;
  if (MoveCheckKind(pm) & 1) {
    const int to = MoveTo(pm);
    if (MovePiece(pm) != KING) return to;
    // Castling checks with its rook, which lands beside the king.
    return (to & 7) == 6 ? to - 1 : to + 1;
  }
  const int king = board.pieces[side ^ 1].king_square;
  const int block = MoveTo(m);
  const PieceSet& checker = board.pieces[side];
  Bitboard candidates = (checker.bishops | checker.rooks | checker.queens) &
                        bitboard_tables.queen_lines[king] & bitboard_tables.queen_lines[block] &
                        bitboard_tables.queen_lines[MoveFrom(pm)];
  if (!candidates) return -1;
  if (PopCount(candidates) == 1) return LowestSquare(candidates);
  const int direction = bitboard_tables.direction[king][block];
  candidates = XrayAttackers(block, direction, board) & checker.all;
  return candidates ? LowestSquare(candidates) : -1;
}

// A piece interposed against a slider's (or a discovered) check is pinned by the checker.
int DetectInterpositionPin(Move m, Move pm, const Board& board, PinThreatRecord& out) {
  if (MovePiece(m) == KING || MoveCaptured(m)) return PIN_NONE;
  const int checker = CheckingSquare(pm, m, board);
  if (checker < 0) return PIN_NONE;
  const int side = board.side_to_move;
  if (!IsPinnedPieceAttackable(checker, MoveTo(m), board, side)) return PIN_NONE;
  out = {int16_t(MoveTo(m)), int16_t(checker), side};
  return PIN_CREATED;
}

// A quiet slider move that pins one piece of the side to move to its king.
int DetectPinningMove(Move m, const Board& board, PinThreatRecord& out) {
  const int type = MovePiece(m);
  if ((MoveCheckKind(m) & 1) || !IsSlider(type)) return PIN_NONE;
  const int to = MoveTo(m);
  const int side = board.side_to_move;
  const int king = board.pieces[side].king_square;
  if (!(FullLines(type, to) & SquareBit(king))) return PIN_NONE;
  const Bitboard between = bitboard_tables.between[to][king];
  if (between & board.pieces[side ^ 1].all) return PIN_NONE;
  const Bitboard own = between & board.pieces[side].all;
  if (PopCount(own) != 1) return PIN_NONE;
  const int pinned = LowestSquare(own);
  if (!IsPinnedPieceAttackable(to, pinned, board, side ^ 1)) return PIN_NONE;
  out = {int16_t(pinned), int16_t(to), side ^ 1};
  return PIN_CREATED;
}

bool AnswersSliderCheck(Move pm) {
  const int check = MoveCheckKind(pm);
  if (check == 0) return false;
  const int type = MovePiece(pm);
  return IsSlider(type) || type == KING || check == 2;
}

}  // namespace

// ---------------------------------------------------------------------------
// Pin threats

void InitPinThreats(PinThreatRecords& records, const Board&) { records.fill(EMPTY_PIN_THREAT_RECORD); }

int DetectPinThreat(PinThreatRecords& records, Move last_move, Move move_before, const Board& board) {
  const int ply = board.ply;
  if (ply < 1 || ply >= PLY_RECORD_COUNT) return PIN_NONE;
  if (last_move == INVALID) {
    records[ply] = records[ply - 1];
    return PIN_NONE;
  }
  const PinThreatRecord parent = records[ply - 1];
  PinThreatRecord& record = records[ply];
  record = EMPTY_PIN_THREAT_RECORD;
  if (parent.pinned_square >= 0) {
    if (parent.pinner_side == board.side_to_move)
      return FollowPinAfterPinnedSideMove(parent, last_move, board, record);
    return FollowPinAfterPinningSideMove(parent, last_move, board, record);
  }
  if (AnswersSliderCheck(move_before)) return DetectInterpositionPin(last_move, move_before, board, record);
  return DetectPinningMove(last_move, board, record);
}

bool IsWinningPinThreat(const PinThreatRecords& records, const Board& board, int code) {
  if (!IsValidPly(board.ply)) return false;
  const PinThreatRecord& pin = records[board.ply];
  if (pin.pinned_square < 0 || pin.pinner_square < 0) return false;
  const int gain =
      PIECE_UNITS[TypeOn(board, pin.pinned_square)] - PIECE_UNITS[TypeOn(board, pin.pinner_square)];
  if (search_parameters.consider_only_winning_pins_as_threats) return gain > 0;
  return gain > 0 || code == PIN_RENEWED;
}

// A pinned piece that can take its pinner along the pin line is no threat; a
// queen can always take a bishop or rook, so its pin counts only when the
// pinner is covered; a pawn escapes only when the pinner stands where it captures.
bool IsPinnedPieceAttackable(int pinner_square, int pinned_square, const Board& board, int pinner_side) {
  const int pinner = TypeOn(board, pinner_square);
  const bool straight = bitboard_tables.rook_lines[pinned_square] & SquareBit(pinner_square);
  switch (TypeOn(board, pinned_square)) {
    case KNIGHT:
      return true;
    case BISHOP:
      return pinner == ROOK || (pinner == QUEEN && straight);
    case ROOK:
      return pinner == BISHOP || (pinner == QUEEN && !straight);
    case QUEEN:
      return pinner != QUEEN && IsDefendedBy(pinner_square, board, pinner_side);
    case PAWN:
      return !(bitboard_tables.pawn_attacks[pinner_side ^ 1][pinned_square] & SquareBit(pinner_square));
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Perpetual check

void ClearPerpetualCheckRecords(PerpetualCheckRecords& records) {
  records.fill(PerpetualCheckRecord{0, 0, 0, 0, 0});
}

void ResetPerpetualCheckRecord(PerpetualCheckRecords& records, int ply) {
  if (!IsValidPly(ply)) return;
  records[ply].check_count = 0;
  records[ply].perpetual = 0;
}

namespace {

// Checks the checking side must have given in the series before it counts,
// given what the checked side gained and how its king has fared since.
int RequiredChecks(const PerpetualCheckRecord& now, const PerpetualCheckRecord& first) {
  const int gain = int(now.material) - int(first.material);
  int required = gain > 499 ? 4 : gain > 314 ? 3 : 2;
  const int distance = bitboard_tables.king_distance[now.king_square & 63][first.king_square & 63];
  if (distance >= 4) return required + 2;
  if (distance >= 2) return required + 1;
  const int cover = PopCount(now.king_cover);
  if (cover >= 2 && (first.king_cover == 0 || cover >= PopCount(first.king_cover) + 2)) ++required;
  return required;
}

}  // namespace

bool DetectPerpetualCheck(PerpetualCheckRecords& records, const Board& board) {
  const int ply = board.ply;
  if (!IsValidPly(ply)) return false;
  const int side = board.side_to_move;
  const int king = board.pieces[side].king_square;
  PerpetualCheckRecord& record = records[ply];
  record.perpetual = 0;
  record.king_square = int16_t(king);
  record.king_cover = bitboard_tables.king_attacks[king] & board.pieces[side].all;
  record.material = board.State().material;
  const int before = ply >= 2 ? records[ply - 2].check_count : 0;
  record.check_count = int16_t(before + 1);

  const int n = record.check_count;
  if (n < 2) return false;
  // The series' first record; a count longer than the line (stale or
  // inconsistent records) is not trusted.
  const int first = ply - 2 * (n - 1);
  if (first < 0) return false;
  if (n < RequiredChecks(record, records[first])) return false;
  record.perpetual = 1;
  return true;
}
