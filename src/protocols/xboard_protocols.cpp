/*
 * Implements the XBoard front ends. A shared base writes moves, hints, results, draw and resign
 * messages and thinking lines, each as a single protocol line. Messages meant only for the log are
 * written inside a LogOnlySection and marked as not sent. At start, protocol 1 puts standard input
 * in raw mode and ignores SIGINT and SIGTERM. Protocol 2 runs that setup and then sends its
 * feature list. Each ParseCommand hands the line unchanged to the ParseCommand of its base class.
 */
#include "protocols/xboard_protocols.h"

#include <csignal>

#include "engine/engine.h"
#include "game/user_board.h"
#include "search/search.h"
#include "util/header_constants.h"
#include "util/output_log.h"
#include "util/terminal.h"

namespace OrvexInterfaces {

namespace {

// Appended to log-only messages so the log shows they never reached the interface.
const std::string NOT_SENT_MARK = " (" + LOG_NOT_SENT_TO_XBOARD + ")";

}  // namespace

BasicXBoardProtocol::~BasicXBoardProtocol() = default;

void BasicXBoardProtocol::SendHint(const std::string& move_text) {
  // An empty hint sends nothing at all.
  if (move_text.empty()) return;
  // Flushes once the reply is complete, so the interface receives the whole line at once.
  FlushOnExit flush;
  output_log << XB_HINT << ": " << move_text << "\n";
}

void BasicXBoardProtocol::SendMove(const std::string& move_text) {
  FlushOnExit flush;
  output_log << XB_MOVE << " " << move_text << "\n";
}

// The interface is not told of games that end in force or analyze mode.
void BasicXBoardProtocol::SendGameOver(int result, int reason, GameMode game_mode) {
  if (game_mode == GAME_MODE_FORCE || game_mode == GAME_MODE_ANALYZE) return;
  FlushOnExit flush;
  output_log << ResultText(result) << " {" << GameOverReasonText(result, reason) << "}\n";
}

void BasicXBoardProtocol::ReportPredictedMoveMade(const std::string& move_text) {
  // Output inside this section goes to the log and not to the interface.
  LogOnlySection log_only;
  output_log << MSG_PREDICTED_MOVE_MADE << " (" << move_text << ")" << NOT_SENT_MARK << "\n";
}

void BasicXBoardProtocol::ReportCommandIgnored(const std::string& reason) {
  LogOnlySection log_only;
  output_log << MSG_COMMAND_IGNORED << " (" << reason << ")" << NOT_SENT_MARK << "\n";
}

// Accepting a draw sends the same offer-draw message that OfferDraw sends.
void BasicXBoardProtocol::AcceptDraw() {
  FlushOnExit flush;
  output_log << XB_OFFER_DRAW << "\n";
}

void BasicXBoardProtocol::Resign() {
  FlushOnExit flush;
  output_log << XB_RESIGN << "\n";
}

void BasicXBoardProtocol::OfferDraw() {
  FlushOnExit flush;
  output_log << XB_OFFER_DRAW << "\n";
}

void BasicXBoardProtocol::ShowBoardAfterChange(const UserBoard& game) {
  // The XBoard side shows no boards to the interface; they go to the log only.
  ShowBoardTo(ShowTo::LOG_ONLY, game, true);
}

void BasicXBoardProtocol::ShowEditBoard(EditBoard& board) { ShowEditBoardTo(ShowTo::LOG_ONLY, board); }

void BasicXBoardProtocol::ShowGameInfo(const GameInfo& info) { ShowGameInfoTo(ShowTo::LOG_ONLY, info); }

// The protocol reads one line per message, so line ends become tabs.
void BasicXBoardProtocol::TellUser(const std::string& text) {
  FlushOnExit flush;
  // Works on a copy, so the caller's text is left unchanged.
  std::string one_line = text;
  for (char& c : one_line)
    if (c == '\n') c = '\t';
  output_log << XB_TELL_USER << " " << one_line << "\n";
}

Command* BasicXBoardProtocol::ParseCommand(const TokenizedLine& line) {
  return BasicProtocol::ParseCommand(line);
}

void BasicXBoardProtocol::PrintThinkingLine(const Search& search) {
  FlushOnExit flush;
  // The fields are depth, score, elapsed time in centiseconds (milliseconds divided by 10, so 1234
  // ms shows as 123), node count, and then the principal variation.
  output_log << search.iteration_depth << " " << search.best_score << " "
             << search.start_timer.ElapsedMilliseconds() / 10 << " " << search.node_count << " "
             << PvToText(search) << "\n";
}

XBoardProtocol_1::~XBoardProtocol_1() = default;

void XBoardProtocol_1::OnStart() {
  SetStdinRawMode();
  // SIGINT and SIGTERM are ignored from here on, so neither signal ends the process.
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGTERM, SIG_IGN);
}

Command* XBoardProtocol_1::ParseCommand(const TokenizedLine& line) {
  return BasicXBoardProtocol::ParseCommand(line);
}

XBoardProtocol_2::~XBoardProtocol_2() = default;

void XBoardProtocol_2::OnStart() {
  // One flush covers the whole feature list. Protocol 1's setup runs before any feature is sent.
  FlushOnExit flush;
  XBoardProtocol_1::OnStart();
  SendFeature(FEATURE_ANALYZE, "1");
  SendFeature(FEATURE_COLORS, "0");
  SendFeature(FEATURE_DRAW, "1");
  SendFeature(FEATURE_ICS, "0");
  SendFeature(FEATURE_MY_NAME, GetFullEngineName());
  SendFeature(FEATURE_NAME, "1");
  SendFeature(FEATURE_PAUSE, "0");
  SendFeature(FEATURE_PING, "1");
  SendFeature(FEATURE_PLAYOTHER, "1");
  SendFeature(FEATURE_RESUME, "0");
  SendFeature(FEATURE_REUSE, "1");
  SendFeature(FEATURE_SAN, "1");
  SendFeature(FEATURE_SETBOARD, "1");
  // These two features ask the interface not to send the signals, which protocol 1's setup ignores
  // anyway.
  SendFeature(FEATURE_SIGINT, "0");
  SendFeature(FEATURE_SIGTERM, "0");
  SendFeature(FEATURE_TIME, "0");
  SendFeature(FEATURE_USERMOVE, "1");
  SendFeature(FEATURE_VARIANTS, VARIANT_NORMAL);
  // done=1 ends the feature list, so it must be sent last.
  SendFeature(FEATURE_DONE, "1");
}

Command* XBoardProtocol_2::ParseCommand(const TokenizedLine& line) {
  return XBoardProtocol_1::ParseCommand(line);
}

XBoardFritzAdapter::~XBoardFritzAdapter() = default;

Command* XBoardFritzAdapter::ParseCommand(const TokenizedLine& line) {
  return XBoardProtocol_1::ParseCommand(line);
}

}  // namespace OrvexInterfaces
