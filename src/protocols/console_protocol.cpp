/*
 * Writes the console front end's replies through output_log, a sink with separate console and file
 * outputs. Most methods print one line; pieces meant for the terminal, such as carriage returns
 * and the prompt's lead, are kept out of the file by switching the file output off for that write,
 * and log-only notes are written with the console off. The prompt is left open without a newline,
 * and prompt_open_ records this until EndOpenPrompt closes it.
 */
#include "protocols/console_protocol.h"

#include <cstdlib>

#include "engine/engine.h"
#include "game/user_board.h"
#include "search/search.h"
#include "util/header_constants.h"
#include "util/output_log.h"

namespace OrvexInterfaces {

namespace {

constexpr int GREETING_COUNT = 6;
constexpr std::uint64_t KNODES_LINE_MIN_NODES = 100000;

// Pieces meant for the terminal only (carriage returns, the prompt's lead)
// stay out of the log.
void WriteConsoleOnly(const std::string& text) {
  // SetFileEnabled returns the previous state, which is restored, so a file output that was
  // already off stays off.
  const bool file_was_enabled = output_log.SetFileEnabled(false);
  output_log << text;
  output_log.SetFileEnabled(file_was_enabled);
}

void WriteLogOnly(const std::string& text) {
  const bool console_was_enabled = output_log.SetConsoleEnabled(false);
  output_log << text;
  output_log.SetConsoleEnabled(console_was_enabled);
}

const std::string& GreetingText(int index) {
  static const std::string* const greetings[GREETING_COUNT] = {&GREETING_1, &GREETING_2, &GREETING_3,
                                                               &GREETING_4, &GREETING_5, &GREETING_6};
  // index must lie in 0 to GREETING_COUNT - 1; Greet supplies rand() % GREETING_COUNT, which
  // always does.
  return *greetings[index];
}

}  // namespace

ConsoleProtocol::~ConsoleProtocol() = default;

void ConsoleProtocol::OnStart() {
  FlushOnExit flush;
  output_log << Greet() << "\n";
}

std::string ConsoleProtocol::Greet() {
  std::string greeting = GreetingText(std::rand() % GREETING_COUNT);
  // The opponent's name is added unless it is the incognito personality's name.
  if (standard_opponent.name != PERSONALITY_INCOGNITO) greeting += ", " + standard_opponent.name;
  return greeting + "!";
}

void ConsoleProtocol::SendHint(const std::string& move_text) {
  FlushOnExit flush;
  if (move_text.empty())
    output_log << MSG_HINT_FAILED << "\n";
  else
    output_log << MSG_SUGGESTS << " " << move_text << "\n";
}

void ConsoleProtocol::SendMove(const std::string& move_text) {
  FlushOnExit flush;
  output_log << MSG_PLAYED << ": " << move_text << "\n";
}

void ConsoleProtocol::SendGameOver(int result, int reason, GameMode /*game_mode*/) {
  FlushOnExit flush;
  output_log << ERR_GAME_OVER << ": " << ResultText(result) << " (" << GameOverReasonText(result, reason)
             << ")\n";
}

void ConsoleProtocol::ReportPredictedMoveMade(const std::string& move_text) {
  FlushOnExit flush;
  output_log << MSG_PREDICTED_MOVE_MADE << " (" << move_text << ")\n";
}

void ConsoleProtocol::ReportCommandIgnored(const std::string& reason) {
  FlushOnExit flush;
  output_log << MSG_COMMAND_IGNORED << " (" << reason << ")\n";
}

void ConsoleProtocol::ReportEditModeAborted() {
  FlushOnExit flush;
  output_log << MSG_EDIT_MODE_ABORTED << "\n";
}

void ConsoleProtocol::ShowPrompt(const UserBoard& game) {
  FlushOnExit flush;
  // The blank and carriage return go to the terminal only and bring the cursor back to the line
  // start before the prompt.
  WriteConsoleOnly(" \r");
  // Example: White to move with ply_offset 0 and 2 moves played gives the White tag text followed
  // by "2> ".
  output_log << (game.current.board.side_to_move == WHITE ? PGN_TAG_WHITE : PGN_TAG_BLACK) << " "
             << game.FullmoveNumber() << "> ";
  // No newline was written, so the flag tells EndOpenPrompt that a line is still open.
  prompt_open_ = true;
}

void ConsoleProtocol::EndOpenPrompt() {
  if (!prompt_open_) return;
  // The line end goes to the terminal only; without an open prompt the call does nothing, so it
  // may be made before any output.
  WriteConsoleOnly("\n");
  output_log.Flush();
  prompt_open_ = false;
}

void ConsoleProtocol::OnEmptyLine() {
  FlushOnExit flush;
  output_log << MSG_OK << ".\n";
}

void ConsoleProtocol::SendSearchStatus(const Search* search) {
  if (search == nullptr) {
    // Without a search the request is reported as ignored rather than passed to the base class.
    ReportCommandIgnored(ERR_NO_SEARCH_RUNNING);
    return;
  }
  BasicProtocol::SendSearchStatus(search);
}

void ConsoleProtocol::ReportNewPvCandidate(const std::string& move_text) {
  FlushOnExit flush;
  // The candidate reaches the terminal only while post is set; the log always gets it, with a
  // newline.
  if (post) WriteConsoleOnly("!? " + move_text + " ");
  LogOnly("New move found: " + move_text + "\n");
}

void ConsoleProtocol::ReportSearchInstability() {
  FlushOnExit flush;
  output_log << "#warning: Search instability found!\n";
}

void ConsoleProtocol::ReportSearchStatistics(const Search& search) {
  FlushOnExit flush;
  PrintSearchStatistics(search, true);
}

void ConsoleProtocol::AcceptDraw() {
  FlushOnExit flush;
  output_log << MSG_ACCEPTS_DRAW << "\n";
}

void ConsoleProtocol::Resign() {
  FlushOnExit flush;
  output_log << MSG_RESIGNS << "\n";
}

void ConsoleProtocol::OfferDraw() {
  FlushOnExit flush;
  output_log << MSG_OFFERS_DRAW << "\n";
}

void ConsoleProtocol::ShowBoardAfterChange(const UserBoard& game) { ShowBoardTo(ShowTo::USER, game, false); }

void ConsoleProtocol::ShowEditBoard(EditBoard& board) { ShowEditBoardTo(ShowTo::USER, board); }

void ConsoleProtocol::ShowGameInfo(const GameInfo& info) { ShowGameInfoTo(ShowTo::USER, info); }

void ConsoleProtocol::TellUser(const std::string& text) {
  FlushOnExit flush;
  output_log << text << "\n";
}

Command* ConsoleProtocol::ParseCommand(const TokenizedLine& line) {
  return BasicProtocol::ParseCommand(line);
}

void ConsoleProtocol::ShowEditModePrompt(EditBoard& /*board*/) {
  FlushOnExit flush;
  output_log << "edit mode> ";
}

void ConsoleProtocol::PrintThinkingLine(const Search& search) {
  FlushOnExit flush;
  // The carriage return, terminal only, brings the cursor back over any "!? " candidates printed
  // on this line.
  WriteConsoleOnly("\r");
  output_log << MSG_DEPTH << ": " << search.iteration_depth << ". " << PvToText(search) << "("
             << ScoreToText(search.best_score) << ")\n";
  // Strictly above 100000 nodes: 250000 nodes prints 250 knodes, exactly 100000 prints nothing.
  if (search.node_count > KNODES_LINE_MIN_NODES)
    output_log << search.node_count / 1000 << " knodes searched\n";
}

void ConsoleProtocol::PrintDepthLine(int depth) {
  FlushOnExit flush;
  // The terminal line gets no newline; only the log gets the note and the line end.
  output_log << MSG_DEPTH << ": " << depth << ".";
  WriteLogOnly(" (" + LOG_NOT_SENT_TO_XBOARD + ")\n");
}

}  // namespace OrvexInterfaces
