// The commands that show the engine's state or tune it: display, eval, hash,
// personality, contempt, id, version, help, "." and optimize_piece. None of
// them stops or starts a search.
#include "commands/info_commands.h"

#include <cctype>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "commands/command_framework.h"
#include "core/board.h"
#include "core/hash.h"
#include "core/score.h"
#include "engine/basic_protocol.h"
#include "engine/engine.h"
#include "engine/engine_services.h"
#include "eval/evaluator.h"
#include "eval/position_type.h"
#include "game/edit_board.h"
#include "search/exchange.h"
#include "search/search.h"
#include "util/conversions.h"
#include "util/header_constants.h"
#include "util/output_log.h"

namespace OrvexInterfaces {

namespace {

// A contempt is a draw score: within the scores either way.
constexpr int CONTEMPT_LIMIT = INFINITE_SCORE;
constexpr int PERSONALITY_LIMIT = 1000;
constexpr int WORST_SCORE = -INFINITE_SCORE;
// An exchange that loses more than this makes a square no candidate.
constexpr int WORST_ACCEPTED_EXCHANGE = -10;

const std::string ERR_HASH_ALLOCATION = "could not allocate the new size, table unchanged";
const std::string MSG_PIECE_PROMPT = "Piece:";
const std::string MSG_INVALID_SQUARE = "Error: Invalid square";
const std::string MSG_NEW_BEST_SQUARE = "New best square: ";
const std::string MSG_BEST_SQUARE = "Best square: ";
const std::string MSG_NO_SQUARE = "none";

[[noreturn]] void Refuse(const std::string& reason, const std::string& text) {
  throw ErrorCommand(ERROR_KIND_ERROR, reason, text);
}

int Clamp(int value, int limit) {
  if (value > limit) return limit;
  if (value < -limit) return -limit;
  return value;
}

ABSTRACT_HASH_TABLE* TableOfKind(const std::string& kind) {
  if (kind == HASH_TYPE_EVAL) return &evaluation_hash_table;
  if (kind == HASH_TYPE_PAWN) return &pawn_hash_table;
  if (kind == HASH_TYPE_TRANS) return &transposition_table;
  return nullptr;
}

// An evaluator whose style is the front end's personality, draw score 0.
std::unique_ptr<Evaluator> MakeEvaluator(const Engine& engine) {
  auto evaluator = std::make_unique<Evaluator>();
  evaluator->settings->personality = engine.protocol->personality;
  evaluator->settings->draw_score = 0;
  return evaluator;
}

int ExactScoreOf(Evaluator& evaluator, const Board& board) {
  return evaluator.ExactScore(board, ClassifyPositionType(board, POSITION_TYPE_NONE));
}

// ---- optimize_piece

// The first word of the next input line that has one; the driver's queued
// lines come first, so lines that arrived with the command are not lost.
std::string ReadSquareWord(const Engine& engine) {
  for (;;) {
    std::istringstream line(engine.services.read_input_line());
    std::string word;
    if (line >> word) return word;
  }
}

// -1 unless the word is a file letter (either case) and a rank digit.
int SquareOfWord(const std::string& word) {
  if (word.size() != 2) return -1;
  const int file = std::tolower(static_cast<unsigned char>(word[0])) - 'a';
  const int rank = word[1] - '1';
  if (file < 0 || file > 7 || rank < 0 || rank > 7) return -1;
  return rank * 8 + file;
}

int FileOf(int square) { return square % 8; }
int RankOf(int square) { return square / 8; }

// The squares tried for the piece on `from`: a pawn stays on its file and
// only moves forward, a bishop keeps its square colour, the others go
// anywhere. `from` itself is always a candidate.
bool IsCandidate(int piece, int from, int to) {
  const int type = piece > 0 ? piece : -piece;
  if (type == PAWN) {
    if (FileOf(to) != FileOf(from)) return false;
    return piece > 0 ? RankOf(to) >= RankOf(from) : RankOf(to) <= RankOf(from);
  }
  if (type == BISHOP) return (FileOf(to) + RankOf(to)) % 2 == (FileOf(from) + RankOf(from)) % 2;
  return true;
}

// The position with the piece moved from `from` to `to`; false when the
// editor finds it invalid.
bool PlacePiece(EditBoard& editor, const Board& board, int piece, int from, int to, Board& placed) {
  editor.SetFromBoard(board);
  if (piece < 0) editor.colour_switch = !editor.colour_switch;
  editor.SetPiece(from, 0);
  editor.SetPiece(to, piece > 0 ? piece : -piece);
  try {
    placed = editor.GetBoard();
  } catch (const EditBoard::invalid_position&) {
    return false;
  }
  return true;
}

// Whether the piece would be lost for more than a trifle on `to`: the
// exchange on its new square, with the piece's owner to move.
bool LosesExchange(EditBoard& editor, bool switch_side, int piece, int from, int to) {
  if (switch_side) {
    editor.side_to_move = 1 - editor.side_to_move;
    editor.state = EditBoard::CHANGED;
  }
  try {
    const Board& board = editor.GetBoard();
    const int type = piece > 0 ? piece : -piece;
    return StaticExchangeEvaluation(MakeMoveWord(from, to, type), board) < WORST_ACCEPTED_EXCHANGE;
  } catch (const EditBoard::invalid_position&) {
    return true;
  }
}

}  // namespace

void Command_Contempt::Execute(Engine& engine) {
  if (!preconditions_checked) {
    RequireForceMode(engine, *this);
    preconditions_checked = true;
  }
  value = Clamp(value, CONTEMPT_LIMIT);
  if (value != engine.search->contempt) {
    engine.search->SetContempt(value);
    engine.advisor.SetContempt(value);
  }
  done = true;
}

void Command_Display::Execute(Engine& engine) {
  engine.protocol->DisplayBoard(engine.game, true);
  done = true;
}

void Command_DisplayHashtableStatus::Execute(Engine& engine) {
  engine.protocol->PrintHashTableStatus(true);
  done = true;
}

void Command_ResizeHashtable::Execute(Engine& engine) {
  if (!preconditions_checked) {
    table = TableOfKind(table_kind);
    if (table == nullptr) Refuse(ERR_UNKNOWN_HASHTABLE_TYPE, text);
    try {
      size_in_bytes = ParseSize(size_text);
    } catch (const string_conversion_error&) {
      Refuse(ERR_PARSE_NEW_SIZE, text);
    }
    RequireForceMode(engine, *this);
    preconditions_checked = true;
  }
  // A size the machine cannot give is reported; the table stays as it was.
  if (!table->Resize(size_in_bytes)) Refuse(ERR_HASH_ALLOCATION, text);
  done = true;
}

void Command_DisplayPersonality::Execute(Engine& engine) {
  engine.protocol->PrintPersonality();
  done = true;
}

void Command_SetPersonality::Execute(Engine& engine) {
  if (!preconditions_checked) {
    RequireForceMode(engine, *this);
    preconditions_checked = true;
  }
  value = Clamp(value, PERSONALITY_LIMIT);
  if (value != engine.protocol->personality) {
    engine.search->SetPersonality(value);
    engine.protocol->personality = static_cast<std::int16_t>(value);
  }
  done = true;
}

void Command_Eval::Execute(Engine& engine) {
  const std::unique_ptr<Evaluator> evaluator = MakeEvaluator(engine);
  const int score = ExactScoreOf(*evaluator, engine.game.current.board);
  output_log << CMD_EVAL << ": " << score << "\n";
  output_log.Flush();
  done = true;
}

void Command_Id::Execute(Engine& engine) {
  engine.protocol->id_text = id_text;
  done = true;
}

void Command_Version::Execute(Engine& engine) {
  engine.protocol->PrintVersion();
  done = true;
}

void Command_Help::Execute(Engine& engine) {
  engine.protocol->PrintHelpScreen();
  done = true;
}

void Command_SendSearchStatus::Execute(Engine& engine) {
  const bool searching = engine.game.IsRunning() && engine.settings.search_state != SEARCH_STATE_IDLE &&
                         engine.search->searching;
  engine.protocol->SendSearchStatus(searching ? engine.search : nullptr);
  done = true;
}

void Command_OptimizePiece::Execute(Engine& engine) {
  output_log.Flush();
  std::cout << MSG_PIECE_PROMPT << "\n" << std::flush;
  const int from = SquareOfWord(ReadSquareWord(engine));
  const Board& board = engine.game.current.board;
  if (from < 0 || board.squares[from] == 0) {
    output_log << MSG_INVALID_SQUARE << "\n";
    output_log.Flush();
    done = true;
    return;
  }
  const int piece = board.squares[from];
  const int owner = piece > 0 ? WHITE : BLACK;
  const bool other_side = owner != board.side_to_move;
  const std::unique_ptr<Evaluator> evaluator = MakeEvaluator(engine);
  EditBoard editor(board.side_to_move);
  Board placed;
  int best_score = WORST_SCORE;
  int best_square = -1;
  for (int to = 0; to < 64; ++to) {
    if (!IsCandidate(piece, from, to) || (to != from && board.squares[to] != 0)) continue;
    if (!PlacePiece(editor, board, piece, from, to, placed)) continue;
    if (to != from && LosesExchange(editor, other_side, piece, from, to)) continue;
    int score = ExactScoreOf(*evaluator, placed);
    if (other_side) score = -score;
    if (score <= best_score) continue;
    placed.Print(false);
    output_log << MSG_NEW_BEST_SQUARE << SquareToText(to) << " (val=" << score << ")\n";
    best_score = score;
    best_square = to;
  }
  output_log << MSG_BEST_SQUARE << (best_square < 0 ? MSG_NO_SQUARE : SquareToText(best_square))
             << " (val=" << best_score << ")\n";
  done = true;
  output_log.Flush();
}

}  // namespace OrvexInterfaces
