/*
 * Keeps a game as a start position plus the moves played, and derives the current position, its
 * repetition keys and its result from them. Each move, new or redone, goes through MakeMove, which
 * checks it; PlayMove then makes it, records its key and rescores the position with
 * UpdateGameStatus. Taking back moves the last move onto the redo list and rebuilds current and
 * keys by replaying the remaining moves from initial, so moves, keys and current stay in step.
 * Free functions turn a result and reason into display text.
 */
#include "game/user_board.h"

#include "core/geometry.h"
#include "core/move_generator.h"
#include "game/edit_board.h"
#include "game/move_text.h"
#include "util/header_constants.h"

namespace {

constexpr size_t RESERVED_MOVES = 100;

}  // namespace

void UpdateGameStatus(GamePosition& position, const std::vector<uint64_t>& keys) {
  const Board& board = position.board;
  const PlyState& state = board.history[board.ply];
  // The order sets precedence: a position with no legal move ends as mate or stalemate even when
  // the fifty-move counter or the material would also end it.
  if (HasNoLegalMove(board)) {
    if (state.in_check) {
      position.result = board.side_to_move == WHITE ? RESULT_BLACK_WON : RESULT_WHITE_WON;
      position.reason = REASON_MATE;
    } else {
      position.result = RESULT_DRAWN;
      position.reason = REASON_STALEMATE;
    }
    return;
  }
  if (state.fifty_move_counter >= 100) {
    position.result = RESULT_DRAWN;
    position.reason = REASON_FIFTY_MOVES;
    return;
  }
  // A knight against a minor piece, or bishops on both colours, can still
  // mate with the other side's help, so the game goes on there: interfaces
  // judge such a claim false and score it as a loss.
  if (board.IsMateImpossible()) {
    position.result = RESULT_DRAWN;
    position.reason = REASON_INSUFFICIENT_MATERIAL;
    return;
  }
  // The current key is counted among keys, which hold one key per move played; three equal entries
  // give a repetition draw. SetPosition passes no keys, so a set position is never drawn by
  // repetition.
  if (!keys.empty()) {
    const uint64_t key = board.current_key[board.ply];
    int occurrences = 0;
    for (const uint64_t k : keys) occurrences += k == key;
    if (occurrences == 3) {
      position.result = RESULT_DRAWN;
      position.reason = REASON_REPETITION;
    }
  }
}

// Every code not listed, RESULT_RUNNING and RESULT_NONE included, falls to the unknown-result
// text.
const std::string& ResultText(int result) {
  switch (result) {
    case RESULT_WHITE_WON:
      return RESULT_WHITE_WINS;
    case RESULT_BLACK_WON:
      return RESULT_BLACK_WINS;
    case RESULT_DRAWN:
      return RESULT_DRAW;
    default:
      return RESULT_UNKNOWN;
  }
}

// For mate and resignation the result picks the side: in a game White won it is White's mate or
// Black's resignation; any other result gives the Black mate text or the White resignation text.
const std::string& GameOverReasonText(int result, int reason) {
  switch (reason) {
    case REASON_MATE:
      return result == RESULT_WHITE_WON ? END_WHITE_MATES : END_BLACK_MATES;
    case REASON_RESIGNATION:
      return result == RESULT_WHITE_WON ? END_BLACK_RESIGNS : END_WHITE_RESIGNS;
    case REASON_TIME:
      return END_LOST_ON_TIME;
    case REASON_STALEMATE:
      return END_STALEMATE;
    case REASON_INSUFFICIENT_MATERIAL:
      return END_INSUFFICIENT_MATERIAL;
    case REASON_REPETITION:
      return END_THREEFOLD_REPETITION;
    case REASON_AGREEMENT:
      return END_MUTUAL_AGREEMENT;
    case REASON_FIFTY_MOVES:
      return END_FIFTY_MOVE_RULE;
    case REASON_ABORTED:
      return END_ABORTED;
    default:
      return END_UNKNOWN_REASON;
  }
}

// ---- Starting a game

UserBoard::UserBoard() : ply_offset(0) {
  moves.reserve(RESERVED_MOVES);
  keys.reserve(RESERVED_MOVES);
  NewGame();
}

void UserBoard::NewGame() {
  initial.result = RESULT_RUNNING;
  initial.reason = REASON_UNSPECIFIED;
  initial.board.SetPosition(
      STANDARD_START_POSITION, WHITE, 0,
      CAN_CASTLE_WHITE_SHORT | CAN_CASTLE_WHITE_LONG | CAN_CASTLE_BLACK_SHORT | CAN_CASTLE_BLACK_LONG);
  StartFromInitial(0);
}

void UserBoard::SetPosition(const Board& board) {
  initial.board = board;
  initial.result = RESULT_RUNNING;
  initial.reason = REASON_UNSPECIFIED;
  // A set position may already be over, for example mate or stalemate; IsLegalMove then refuses
  // every move from it.
  UpdateGameStatus(initial, {});
  StartFromInitial(0);
}

// A new game from the initial position: no moves, keys or redo list.
void UserBoard::StartFromInitial(int offset) {
  current = initial;
  // Every shown caller passes 0, so FullmoveNumber starts at 0 / 2 + 1 = 1.
  ply_offset = offset;
  moves.clear();
  keys.clear();
  next_moves.clear();
}

void UserBoard::SetPositionFromEditBoard(EditBoard& editor) {
  try {
    SetPosition(editor.GetBoard());
  } catch (const EditBoard::invalid_position&) {
    throw invalid_position();
  }
}

void UserBoard::ClearBoard() {
  // The editor starts from the current side to move, so the cleared board keeps whose turn it is.
  EditBoard editor(current.board.side_to_move);
  SetPositionFromEditBoard(editor);
}

UserBoard UserBoard::ChangeSide() const {
  Board changed = current.board;
  // This game is left untouched; the returned game starts at the changed position with no moves,
  // ply offset 0 and no redo list.
  if (!changed.ChangeSide()) throw invalid_board_after_changing_side();
  UserBoard game;
  game.SetPosition(changed);
  return game;
}

// ---- Playing moves

bool UserBoard::IsLegalMove(Move move) const {
  // Any move after the game has ended is refused, even one that is legal on the board.
  return current.result == RESULT_RUNNING && current.board.IsGeneratedMove(move);
}

// Steps shared by a played and a replayed move: make, re-root, key, status.
void UserBoard::PlayMove(Move move) {
  current.board.MakeMove(move);
  current.board.RebaseHistory();
  // The key is read after re-rooting, at the board's current ply; one entry per PlayMove keeps
  // keys in step with moves.
  keys.push_back(current.board.current_key[current.board.ply]);
  UpdateGameStatus(current, keys);
}

void UserBoard::MakeMove(Move move) {
  // The redo list's next move is replayed without the game-over and legality
  // tests: it was legal when it was taken back from this same position.
  const bool replay = !next_moves.empty() && next_moves.back() == move;
  // Example: after undoing e4 the redo list's back is e4; playing e4 again pops it and keeps the
  // later redo moves, while playing d4 is checked for legality and clears the whole redo list.
  if (!replay && !IsLegalMove(move)) throw invalid_move();
  PlayMove(move);
  moves.push_back(move);
  if (replay)
    next_moves.pop_back();
  else
    next_moves.clear();
}

void UserBoard::MakeMoveFromText(const std::string& text) {
  // Game over is tested first, so an ended game throws invalid_move before any text lookup.
  if (current.result != RESULT_RUNNING) throw invalid_move();
  int error = 0;
  const Move move = FindMoveByText(text, current.board, error);
  if (move == INVALID) throw invalid_move();
  MakeMove(move);
}

int UserBoard::ParseMoveText(const std::string& text, Move& move) const {
  // Code 4 comes before any lookup, so a finished game reports game over for every text, malformed
  // or not.
  if (current.result != RESULT_RUNNING) return 4;
  int error = 0;
  move = FindMoveByText(text, current.board, error);
  if (move != INVALID) return 0;
  switch (error) {
    case MOVE_TEXT_AMBIGUOUS:
      return 1;
    case MOVE_TEXT_NO_SUCH_MOVE:
      return 2;
    case MOVE_TEXT_CASTLING_NOT_POSSIBLE:
      return 3;
    default:
      return 5;
  }
}

// ---- Taking back and replaying

void UserBoard::ReplayHistory() {
  current = initial;
  keys.clear();
  // Each call costs one PlayMove per remaining move, so every undo is linear in the length of the
  // game.
  for (const Move move : moves) PlayMove(move);
}

void UserBoard::UndoMove() {
  if (moves.empty()) throw no_moves_to_undo();
  next_moves.push_back(moves.back());
  moves.pop_back();
  ReplayHistory();
}

void UserBoard::UndoTwoMoves() {
  // The size test comes first, so a game with one move loses nothing rather than half the pair.
  if (moves.size() < 2) throw no_moves_to_undo();
  UndoMove();
  UndoMove();
}

void UserBoard::UndoAllMoves() {
  if (moves.empty()) return;
  // Pushed newest first, so the game's first move ends at the back and is redone first; older redo
  // entries stay beneath them. Example: moves e4 e5 Nf3 push Nf3, e5, e4.
  for (auto it = moves.rbegin(); it != moves.rend(); ++it) next_moves.push_back(*it);
  current = initial;
  moves.clear();
  keys.clear();
}

void UserBoard::RedoMove() {
  if (next_moves.empty()) throw next_moves_empty();
  // Goes through MakeMove, whose replay path pops the entry, so each redo, including each pass of
  // RedoAllMoves, shortens next_moves by one.
  MakeMove(next_moves.back());
}

void UserBoard::RedoAllMoves() {
  while (!next_moves.empty()) MakeMove(next_moves.back());
}

// ---- Texts

std::string UserBoard::MoveToText(Move move, int notation) const {
  std::string text;
  GetMoveText(move, text, notation);
  return text;
}

// Notation 0 is coordinate text, 1 SAN, 2 long algebraic; any other value leaves out as it was, so
// MoveToText then returns an empty string.
void UserBoard::GetMoveText(Move move, std::string& out, int notation) const {
  switch (notation) {
    case 0:
      MoveToCoordinateText(current.board, move, out);
      break;
    case 1:
      MoveToSan(current.board, move, out);
      break;
    case 2:
      MoveToLongAlgebraic(current.board, move, out);
      break;
    default:
      break;
  }
}

void UserBoard::Display(bool with_state) const { current.board.Print(with_state); }

int UserBoard::FullmoveNumber() const {
  // Wide sum: a large ply offset from a FEN plus the moves must not wrap.
  const int64_t plies = int64_t{ply_offset} + int64_t(moves.size());
  // Example: ply_offset 0 and 3 moves give 3 / 2 + 1 = 2, with Black to move in move 2.
  return int(plies / 2 + 1);
}
