// The game as the engine keeps it: start position, moves played, current
// position with its status, repetition keys and the redo list.
#pragma once

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/board.h"

class EditBoard;
class GameInfo;

// Game status codes.
enum GameResult {
  RESULT_RUNNING = 0,
  RESULT_WHITE_WON = 1,
  RESULT_BLACK_WON = 2,
  RESULT_DRAWN = 3,
  RESULT_NONE = 4
};
enum GameEndReason {
  REASON_MATE = 0,
  REASON_RESIGNATION = 1,
  REASON_TIME = 2,
  REASON_STALEMATE = 3,
  REASON_INSUFFICIENT_MATERIAL = 4,
  REASON_REPETITION = 5,
  REASON_AGREEMENT = 6,
  REASON_FIFTY_MOVES = 7,
  REASON_ABORTED = 8,
  REASON_UNSPECIFIED = 9,
};

struct GamePosition {
  Board board;
  int result = RESULT_RUNNING;
  int reason = REASON_UNSPECIFIED;  // meaningful only while result is not 0
};

// Ends the game when the position is mate, stalemate, a fifty-move draw, a
// draw by material or a third occurrence in keys; otherwise leaves it as is.
void UpdateGameStatus(GamePosition& position, const std::vector<uint64_t>& keys);

const std::string& ResultText(int result);
const std::string& GameOverReasonText(int result, int reason);

class UserBoard {
 public:
  // Empty exceptions; a handler for user_exception catches them all.
  class user_exception {};
  class invalid_move : public user_exception {};
  class invalid_position : public user_exception {};
  class io_error : public user_exception {};
  class next_moves_empty : public user_exception {};
  class no_moves_to_undo : public user_exception {};
  class invalid_board_after_changing_side : public user_exception {};

  UserBoard();
  UserBoard(const UserBoard& other) = default;
  UserBoard& operator=(const UserBoard& other) = default;

  // ---- Starting a game
  void NewGame();
  void SetPosition(const Board& board);
  void SetPositionFromEditBoard(EditBoard& editor);
  void ClearBoard();
  UserBoard ChangeSide() const;

  // ---- Playing moves
  bool IsLegalMove(Move move) const;
  void MakeMove(Move move);
  void MakeMoveFromText(const std::string& text);
  // 0 found; 1 ambiguous, 2 no such move, 3 castling not possible, 4 game
  // over, 5 malformed.
  int ParseMoveText(const std::string& text, Move& move) const;

  // ---- Taking back and replaying
  void UndoMove();
  void UndoTwoMoves();
  void UndoAllMoves();
  void RedoMove();
  void RedoAllMoves();
  void ReplayHistory();

  // ---- Texts
  std::string MoveToText(Move move, int notation) const;
  void GetMoveText(Move move, std::string& out, int notation) const;
  void Display(bool with_state) const;

  // ---- FEN
  std::string ToFen() const;
  void WriteFen(std::ostream& out) const;
  void SetFen(const std::string& fen);
  void ReadFen(std::istream& in);

  // ---- PGN (engine/pgn.h)
  void WritePgn(std::ostream& out, const GameInfo& info) const;
  void WritePgnMoves(std::ostream& out) const;
  void ReadPgn(std::istream& in, GameInfo& info);
  void ReadPgnMoves(std::istream& in, const GameInfo& info);

  // Fullmove number of the current position: (ply_offset + moves) / 2 + 1.
  int FullmoveNumber() const;
  bool IsRunning() const { return current.result == RESULT_RUNNING; }

  int ply_offset;
  GamePosition initial;
  GamePosition current;
  std::vector<Move> moves;
  std::deque<Move> next_moves;  // redo list; its back is the next move
  std::vector<uint64_t> keys;   // key after each move of moves

 private:
  void StartFromInitial(int offset);
  void PlayMove(Move move);
};

// FEN text of a bare board (fullmove 1), through the game's own writer so the
// board text and the game agree on the format.
std::string BoardToFen(const Board& board);
