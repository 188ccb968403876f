/*
 * Turns moves into text and text back into moves. The writers build coordinate, SAN or long
 * algebraic text from a move and the position before it. SAN adds only as much of the origin
 * square as rival pieces reaching the same destination require. SAN and long algebraic end with a
 * check or mate mark, found by playing the move on a copy of the board. The reader copies at most
 * 16 characters and generates the position's moves once. It then tries the text as coordinates, as
 * castling and as SAN, where the text is reduced to requirements that filter those moves.
 */
#include "game/move_text.h"

#include <cstring>

#include "core/attacks.h"
#include "core/bitboard_tables.h"
#include "core/move_generator.h"
#include "util/conversions.h"
#include "util/header_constants.h"

namespace {

// Anything after the 16th character of a move text is ignored by the reader.
constexpr int TEXT_COPY_LENGTH = 16;

void AppendSquare(std::string& text, int square) {
  text += FileToChar(FileOf(square));
  text += RankToChar(RankOf(square));
}

// Castling is recognised only as a king move whose from and to indexes differ by exactly two.
bool IsCastling(Move move) {
  const int step = MoveFrom(move) - MoveTo(move);
  return MovePiece(move) == KING && (step == 2 || step == -2);
}

// "#" when the move leaves the opponent without a legal move, "+" otherwise;
// nothing for a move word that carries no check.
void AppendCheckMark(const Board& board, Move move, std::string& text) {
  // Only a move already marked as checking is played on a copy, so quiet moves cost no trial move.
  if (MoveCheckKind(move) == 0) return;
  Board after = board;
  after.MakeMove(move);
  text += HasNoLegalMove(after) ? '#' : '+';
}

// Rivals of the moving piece for SAN: same-type pieces that attack the
// destination, without those pinned off the line to the destination.
Bitboard SanRivals(const Board& board, Move move) {
  const int from = MoveFrom(move);
  const int to = MoveTo(move);
  const PieceSet& own = board.pieces[board.side_to_move];
  Bitboard same_type = 0;
  switch (MovePiece(move)) {
    case KNIGHT:
      same_type = own.knights;
      break;
    case BISHOP:
      same_type = own.bishops;
      break;
    case ROOK:
      same_type = own.rooks;
      break;
    case QUEEN:
      same_type = own.queens;
      break;
    default:
      return 0;
  }
  const Bitboard candidates = AttackersOf(to, board) & same_type;
  // One candidate or none leaves no rival to tell the moving piece apart from.
  if (PopCount(candidates) <= 1) return 0;

  const int king = own.king_square;
  const Bitboard pinned =
      PinnedPiecesOnLines(king, board, own.all, board.pieces[board.side_to_move ^ 1], ~Bitboard{0});
  Bitboard rivals = 0;
  Bitboard others = candidates & ~SquareBit(from);
  while (others) {
    const int square = PopLowestSquare(others);
    // A pinned rival still counts when it moves along its pin line: its direction to the
    // destination must match its direction toward the king or away from it. A rook on e3 pinned to
    // a king on e1 is a rival for e5 but not for a3.
    if (pinned & SquareBit(square)) {
      const int to_target = bitboard_tables.direction[square][to];
      if (to_target != bitboard_tables.direction[square][king] &&
          to_target != bitboard_tables.direction[king][square])
        continue;
    }
    rivals |= SquareBit(square);
  }
  return rivals;
}

void AppendDisambiguation(const Board& board, Move move, std::string& text) {
  const Bitboard rivals = SanRivals(board, move);
  if (rivals == 0) return;
  const int from = MoveFrom(move);
  bool shares_file = false;
  bool shares_rank = false;
  for (Bitboard b = rivals; b;) {
    const int square = PopLowestSquare(b);
    shares_file |= FileOf(square) == FileOf(from);
    shares_rank |= RankOf(square) == RankOf(from);
  }
  // File letter first, then rank digit, then the whole square. With knights on b1 and f1 both
  // reaching d2, the move from b1 is written Nbd2. With rooks on a1 and a5 reaching a3, the one
  // from a1 is written R1a3.
  if (!shares_file) {
    text += FileToChar(FileOf(from));
  } else if (!shares_rank) {
    text += RankToChar(RankOf(from));
  } else {
    AppendSquare(text, from);
  }
}

}  // namespace

int& MoveNotation() {
  // Returned by reference, so every caller reads and writes the same value.
  static int notation = 1;
  return notation;
}

// ---- Writers

void MoveToCoordinateText(const Board&, Move move, std::string& text) {
  text.clear();
  AppendSquare(text, MoveFrom(move));
  AppendSquare(text, MoveTo(move));
  const int promotion = MovePromotion(move);
  // A queen promotion carries no letter, and FindCoordinateMove reads a pawn reaching the last
  // rank without a letter as promoting to a queen, so the text reads back to the same move.
  if (promotion != 0 && promotion != QUEEN) text += PIECE_LETTERS[promotion];
}

bool CastlingToSan(const Board& board, Move move, std::string& text) {
  if (!IsCastling(move)) return false;
  // A king destination two indexes up is the short side: from 4 to 6 gives 4 - 6 = -2 and O-O.
  text = MoveFrom(move) - MoveTo(move) == -2 ? SAN_CASTLE_SHORT : SAN_CASTLE_LONG;
  AppendCheckMark(board, move, text);
  return true;
}

void MoveToSan(const Board& board, Move move, std::string& text) {
  if (CastlingToSan(board, move, text)) return;
  text.clear();
  const int piece = MovePiece(move);
  const bool capture = MoveCaptured(move) != 0;
  // A pawn shows its file only when capturing, as in exd5. Kings are never disambiguated, and
  // SanRivals would give no rivals for pawns or kings anyway.
  if (piece == PAWN) {
    if (capture) text += FileToChar(FileOf(MoveFrom(move)));
  } else {
    text += PIECE_LETTERS[piece];
    if (piece != KING) AppendDisambiguation(board, move, text);
  }
  if (capture) text += 'x';
  AppendSquare(text, MoveTo(move));
  if (const int promotion = MovePromotion(move); promotion != 0) {
    text += '=';
    text += PIECE_LETTERS[promotion];
  }
  AppendCheckMark(board, move, text);
}

void MoveToLongAlgebraic(const Board& board, Move move, std::string& text) {
  if (CastlingToSan(board, move, text)) return;
  text.clear();
  // Pawns get their PIECE_LETTERS entry here too, and every move shows its origin square, with '-'
  // or 'x' before the destination.
  text += PIECE_LETTERS[MovePiece(move)];
  AppendSquare(text, MoveFrom(move));
  text += MoveCaptured(move) != 0 ? 'x' : '-';
  AppendSquare(text, MoveTo(move));
  if (const int promotion = MovePromotion(move); promotion != 0) {
    text += '=';
    text += PIECE_LETTERS[promotion];
  }
  AppendCheckMark(board, move, text);
}

// ---- Reader

namespace {

// The parser's working copy: the first 16 characters, NUL padded.
struct TextCopy {
  char c[TEXT_COPY_LENGTH + 1];

  explicit TextCopy(const std::string& text) {
    // Zeroing the whole buffer keeps c[16] a terminator for any text length. It also lets the
    // readers look at fixed indexes up to 5 past a short text without leaving the array.
    std::memset(c, 0, sizeof c);
    const size_t n = text.size() < TEXT_COPY_LENGTH ? text.size() : TEXT_COPY_LENGTH;
    std::memcpy(c, text.data(), n);
  }
  int Length() const { return int(std::strlen(c)); }
  int Find(char wanted) const {
    const char* p = std::strchr(c, wanted);
    return p ? int(p - c) : -1;
  }
  // Only indexes index to 15 are written, so c[16] stays zero and the string stays terminated.
  void Erase(int index) { std::memmove(c + index, c + index + 1, size_t(TEXT_COPY_LENGTH - index)); }
  // Everything from the index on is dropped, not one character.
  void CutAt(int index) { std::memset(c + index, 0, size_t(TEXT_COPY_LENGTH + 1 - index)); }
};

int PromotionOfLetter(char c) {
  switch (c) {
    case 'B':
    case 'b':
      return BISHOP;
    case 'N':
    case 'n':
      return KNIGHT;
    case 'Q':
    case 'q':
      return QUEEN;
    case 'R':
    case 'r':
      return ROOK;
    default:
      return 0;
  }
}

// SAN piece letters: the promotion letters, the king and the pawn; a
// lower-case b is always the b-file.
int PieceOfLetter(char c) {
  switch (c) {
    case 'K':
    case 'k':
      return KING;
    case 'P':
    case 'p':
      return PAWN;
    // Returning 0 lets bxc3 read as a pawn capture from the b-file while Bxc3 names a bishop.
    // Other lower-case letters such as n or q still name pieces.
    case 'b':
      return 0;
    default:
      return PromotionOfLetter(c);
  }
}

struct Candidates {
  Move moves[MAX_MOVES];
  int count;

  // Built once per FindMoveByText call and shared by all three readers. The coordinate and SAN
  // readers test each match with LeavesKingInCheck themselves.
  explicit Candidates(const Board& board) : count(int(GenerateMoves(moves, board, GEN_ALL) - moves)) {}
};

bool IsCoordinateText(const TextCopy& t) {
  // Only the first four characters decide, so e7e8=Q qualifies too.
  return IsFileChar(t.c[0]) && IsRankChar(t.c[1]) && IsFileChar(t.c[2]) && IsRankChar(t.c[3]);
}

Move FindCoordinateMove(const TextCopy& t, const Board& board, const Candidates& candidates) {
  const int from = SquareFromChars(t.c[0], t.c[1]);
  const int to = SquareFromChars(t.c[2], t.c[3]);
  // The letter may follow the squares directly or after '=': e7e8n and e7e8=N both ask for a
  // knight. Characters after it are not looked at.
  int promotion = PromotionOfLetter(t.c[4] == '=' ? t.c[5] : t.c[4]);
  const int rank_to = RankOf(to);
  const bool pawn_on_origin = board.squares[from] == PAWN || board.squares[from] == -PAWN;
  if (promotion == 0 && pawn_on_origin && (rank_to == 0 || rank_to == 7)) promotion = QUEEN;
  for (int i = 0; i < candidates.count; ++i) {
    const Move m = candidates.moves[i];
    if (MoveFrom(m) != from || MoveTo(m) != to) continue;
    if (promotion != 0 && MovePromotion(m) != promotion) continue;
    // The first candidate with these squares and promotion decides. INVALID here sets no error and
    // sends FindMoveByText on to the other readers.
    return board.LeavesKingInCheck(m) ? INVALID : m;
  }
  return INVALID;
}

bool IsCastlingText(const TextCopy& t) {
  const char o = t.c[0];
  // All three marks must be the same character: O-O, o-o and 0-0 match, O-0 does not.
  return (o == 'o' || o == 'O' || o == '0') && t.c[1] == '-' && t.c[2] == o;
}

Move FindCastlingMove(const TextCopy& t, const Board& board, const Candidates& candidates, int& error) {
  const char o = t.c[0];
  // Long castling repeats '-' and the same letter. The character after the last letter may only be
  // the end, a blank or a check mark, so O-O-O!? is malformed.
  const bool is_long = t.c[3] == '-' && t.c[4] == o;
  const char behind = is_long ? t.c[5] : t.c[3];
  if (behind != '\0' && behind != ' ' && behind != '#' && behind != '+') {
    error = MOVE_TEXT_MALFORMED;
    return INVALID;
  }
  // Castling is sought only from index 4 for white or 60 for black, two indexes lower for long and
  // higher for short.
  const int from = board.side_to_move == WHITE ? 4 : 60;
  const int to = from + (is_long ? -2 : 2);
  for (int i = 0; i < candidates.count; ++i) {
    const Move m = candidates.moves[i];
    if (MovePiece(m) == KING && MoveFrom(m) == from && MoveTo(m) == to) return m;
  }
  error = MOVE_TEXT_CASTLING_NOT_POSSIBLE;
  return INVALID;
}

// What a SAN text asks of the move; -1 where it asks nothing.
struct SanRequirements {
  int piece = -1;
  int promotion = -1;
  bool capture = false;
  bool check = false;
  int to_file = -1, to_rank = -1;
  int from_file = -1, from_rank = -1;
  // Set by a piece letter or a promotion. It turns off the pawn preference in FindSanMove.
  bool named_piece = false;

  bool Accepts(Move m) const {
    const int to = MoveTo(m), from = MoveFrom(m);
    // '+' and '#' alike only ask that the move give check; mate is not tested.
    return (piece < 0 || MovePiece(m) == piece) && (!capture || MoveCaptured(m) != 0) &&
           (!check || MoveCheckKind(m) != 0) && (promotion < 0 || MovePromotion(m) == promotion) &&
           (to_file < 0 || FileOf(to) == to_file) && (to_rank < 0 || RankOf(to) == to_rank) &&
           (from_file < 0 || FileOf(from) == from_file) && (from_rank < 0 || RankOf(from) == from_rank);
  }
};

// Reduces the copy from both ends into requirements; false when characters
// are left over.
bool ReadSanRequirements(TextCopy& t, SanRequirements& req) {
  // Everything from the first '+' on, or failing that from the first '#', is dropped, so trailing
  // annotations after a check mark are ignored.
  for (const char mark : {'+', '#'}) {
    if (const int at = t.Find(mark); at >= 0) {
      t.CutAt(at);
      req.check = true;
      break;
    }
  }
  // Only one capture mark is erased, and ':' only when there is no 'x'. A second mark is left
  // over, so Nxxd7 is malformed.
  if (int at = t.Find('x'); at >= 0 || (at = t.Find(':')) >= 0) {
    t.Erase(at);
    req.capture = true;
  }
  if (const int at = t.Find('='); at >= 0) {
    t.Erase(at);
    // After '=' is erased, the letter sits at the same index, and cutting there drops it and all
    // behind it. A promotion is only read after '=', so e8Q is malformed while e8=Q is a pawn
    // promotion.
    if (const int promotion = PromotionOfLetter(t.c[at]); promotion != 0) {
      req.promotion = promotion;
      req.piece = PAWN;
      req.named_piece = true;
      t.CutAt(at);
    }
  }
  // The destination comes off the end, rank then file, before the front letter is read. Nbxd7+
  // gives: check, capture, to d7, knight, from-file b, nothing left.
  int length = t.Length();
  if (length > 0 && IsRankChar(t.c[length - 1])) {
    req.to_rank = RankFromChar(t.c[--length]);
    t.CutAt(length);
  }
  if (length > 0 && IsFileChar(t.c[length - 1])) {
    req.to_file = FileFromChar(t.c[--length]);
    t.CutAt(length);
  }
  // After a promotion the piece is already fixed as pawn, so no front letter is read.
  if (req.promotion < 0 && length > 0) {
    if (const int piece = PieceOfLetter(t.c[0]); piece != 0) {
      req.piece = piece;
      req.named_piece = true;
      t.Erase(0);
      --length;
    }
  }
  if (length > 0 && IsRankChar(t.c[length - 1])) {
    req.from_rank = RankFromChar(t.c[--length]);
    t.CutAt(length);
  }
  if (length > 0 && IsFileChar(t.c[length - 1])) {
    req.from_file = FileFromChar(t.c[--length]);
    t.CutAt(length);
  }
  return length == 0;
}

Move FindSanMove(TextCopy& t, const Board& board, const Candidates& candidates, int& error) {
  SanRequirements req;
  if (!ReadSanRequirements(t, req)) {
    error = MOVE_TEXT_MALFORMED;
    return INVALID;
  }
  Move survivors[MAX_MOVES];
  int count = 0;
  for (int i = 0; i < candidates.count; ++i) {
    const Move m = candidates.moves[i];
    // With no piece letter, any piece may match, so a bare d2 names a knight move when nothing
    // else reaches d2.
    if (req.Accepts(m) && !board.LeavesKingInCheck(m)) survivors[count++] = m;
  }
  if (count == 0) {
    error = MOVE_TEXT_NO_SUCH_MOVE;
    return INVALID;
  }
  // Without a piece letter a pawn move is preferred: e4 when a knight could
  // also reach e4.
  if (!req.named_piece && count >= 2) {
    Move pawn_move = INVALID;
    int pawn_moves = 0;
    for (int i = 0; i < count; ++i)
      if (MovePiece(survivors[i]) == PAWN) {
        pawn_move = survivors[i];
        ++pawn_moves;
      }
    // Two or more pawn survivors fall through and end as ambiguous.
    if (pawn_moves == 1) return pawn_move;
  }
  if (count == 1) return survivors[0];
  error = MOVE_TEXT_AMBIGUOUS;
  return INVALID;
}

}  // namespace

Move FindMoveByText(const std::string& text, const Board& board, int& error) {
  TextCopy copy(text);
  const Candidates candidates(board);
  // A coordinate text that matches no move falls through. The SAN reader then reads e2e4 as
  // from-square e2 and destination e4 and sets the error code.
  if (IsCoordinateText(copy)) {
    if (const Move m = FindCoordinateMove(copy, board, candidates); m != INVALID) return m;
  }
  if (IsCastlingText(copy)) return FindCastlingMove(copy, board, candidates, error);
  return FindSanMove(copy, board, candidates, error);
}
