/*
 * Runs the board-setup commands through one Execute. On its first run it requires force or analyze
 * mode and calls the subclass's PrepareGame, which fills new_game and returns a prepare result.
 * Execute then reports an aborted edit, handles an illegal position as the front end needs, or
 * installs new_game: it aborts the search, clears the prediction, resets the advisor and clock,
 * and restarts analysis in analyze mode. Setboard prepares from a FEN; Edit runs an interactive
 * loop over edit-mode input.
 */
#include "commands/setup_commands.h"

#include "commands/command_framework.h"
#include "engine/basic_protocol.h"
#include "engine/engine.h"
#include "engine/engine_services.h"
#include "engine/search_requests.h"
#include "game/edit_board.h"
#include "util/header_constants.h"
#include "util/output_log.h"

namespace OrvexInterfaces {

namespace {

EditBoard EditBoardOf(const UserBoard& game) {
  EditBoard board(game.current.board.side_to_move);
  board.SetFromBoard(game.current.board);
  return board;
}

}  // namespace

void Command_SetupBoardCommands::Execute(Engine& engine) {
  if (!preconditions_checked) {
    const GameMode mode = engine.settings.game_mode;
    if (mode != GAME_MODE_FORCE && mode != GAME_MODE_ANALYZE)
      throw ErrorCommand(ERROR_KIND_ERROR, ERR_NEED_FORCE_MODE, text);
    preconditions_checked = true;
    // PrepareGame runs only once; a later run reuses the stored prepare_result.
    prepare_result = PrepareGame(engine, new_game);
  }
  BasicProtocol& front_end = *engine.protocol;
  if (prepare_result == PREPARE_ABORTED) {
    front_end.ReportEditModeAborted();
  } else if (prepare_result == PREPARE_ILLEGAL_POSITION) {
    // A console only reports the command as ignored; other front ends are told, and the engine's
    // board is cleared.
    if (front_end.IsConsole()) {
      front_end.ReportCommandIgnored(MSG_ILLEGAL_POSITION);
    } else {
      front_end.TellUser(MSG_ILLEGAL_POSITION);
      engine.game.ClearBoard();
    }
  } else {
    // The running search belongs to the old position, so it is stopped before the game is
    // replaced.
    AbortSearchIfRunning(engine, true);
    engine.game = new_game;
    engine.predicted_move = PREDICTED_NONE;
    engine.advisor.Reset();
    front_end.ShowBoardAfterChange(engine.game);
    // The clock restarts with the side to move of the new position.
    engine.clock.Reset(engine.game.current.board.side_to_move);
    if (engine.settings.game_mode == GAME_MODE_ANALYZE) {
      done = true;
      RequestSearch(engine, REQUEST_ANALYSIS, engine.game);
    }
  }
  done = true;
}

int Command_Setboard::PrepareGame(Engine& engine, UserBoard& game) {
  try {
    game.SetFen(fen);
    return PREPARE_READY;
  } catch (const UserBoard::io_error&) {
    // An inconsistent FEN is reported here; either failure leaves the illegal-position result to
    // Execute.
    engine.protocol->ReportCommandIgnored(ERR_FEN_INCONSISTENT);
  } catch (const UserBoard::user_exception&) {
  }
  return PREPARE_ILLEGAL_POSITION;
}

// Reads edit-mode lines until the position is taken, the edit cancelled,
// or (under XBoard) an invalid position is handed in.
int Command_Edit::PrepareGame(Engine& engine, UserBoard& game) {
  BasicProtocol& front_end = *engine.protocol;
  const EngineServices& services = engine.services;
  // Without an edit-mode reader there is no input to edit with, so the edit counts as aborted.
  if (!services.read_edit_mode_input) return PREPARE_ABORTED;
  EditBoard board = EditBoardOf(engine.game);
  for (;;) {
    // The reader fills square and piece for the place and empty-square actions.
    int square = -1;
    int piece = 0;
    switch (services.read_edit_mode_input(front_end, board, services.read_input_line, square, piece)) {
      case EDIT_CLEAR:
        board.Clear();
        front_end.ShowEditBoard(board);
        break;
      case EDIT_COLOUR:
        board.colour_switch = !board.colour_switch;
        break;
      case EDIT_PLACE:
        board.SetPiece(square, piece);
        front_end.ShowEditBoard(board);
        break;
      case EDIT_EMPTY_SQUARE:
        board.SetPiece(square, 0);
        front_end.ShowEditBoard(board);
        break;
      case EDIT_RESTORE:
        // Discards every edit and starts again from the engine's current position.
        board = EditBoardOf(engine.game);
        front_end.ShowEditBoard(board);
        break;
      case EDIT_SIDE:
        board.side_to_move = 1 - board.side_to_move;
        board.state = EditBoard::CHANGED;
        front_end.ShowEditBoard(board);
        break;
      case EDIT_DONE:
        if (board.IsValid()) {
          try {
            game.SetPositionFromEditBoard(board);
            return PREPARE_READY;
          } catch (const UserBoard::user_exception&) {
          }
        }
        // A console user stays in the loop to correct the board; other front ends end the edit
        // with the illegal result.
        if (!front_end.IsConsole()) return PREPARE_ILLEGAL_POSITION;
        front_end.ReportCommandIgnored(MSG_ILLEGAL_POSITION);
        break;
      case EDIT_CANCEL:
        return PREPARE_ABORTED;
      case EDIT_HELP:
        front_end.PrintEditModeHelpScreen();
        break;
      case EDIT_VERIFY:
        output_log << MSG_CURRENT_POSITION_IS << " " << (board.IsValid() ? MSG_VALID : MSG_INVALID) << "\n";
        output_log.Flush();
        break;
      case EDIT_DISPLAY:
        board.Display(true);
        output_log.Flush();
        break;
      case EDIT_QUIT:
        // Quit leaves the edit loop and Execute by exception, with the game left unchanged.
        throw quit_command_received_exception();
      default:
        break;
    }
  }
}

}  // namespace OrvexInterfaces
