/*
 * Holds the front-end behaviour shared by every protocol: replies and search reports written
 * through output_log, help and parsing forwarded to the engine's services, the engine name texts,
 * and the search-output helpers. Replies open a FlushOnExit, ConsoleSwitch or LogOnlySection scope
 * first, so the scope sets where the text goes and when it is flushed. ParseLine tokenizes a line,
 * lets the front end react to an empty one and hands the words to the services' parser. The
 * services must be set before a line is parsed.
 */
#include "engine/basic_protocol.h"

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

#include "core/hash.h"
#include "core/score.h"
#include "engine/command.h"
#include "engine/engine_services.h"
#include "eval/personality.h"
#include "game/edit_board.h"
#include "game/game_info.h"
#include "game/user_board.h"
#include "search/search.h"
#include "util/checked_assert.h"
#include "util/conversions.h"
#include "util/header_constants.h"
#include "util/output_log.h"
#include "util/tokenizer.h"
#include "util/whitespace.h"

namespace OrvexInterfaces {

namespace {

// Sets the console switch for a scope, restores it and flushes on exit.
class ConsoleSwitch {
 public:
  // The value SetConsoleEnabled returns is kept, and the destructor restores it, so nested
  // switches unwind in order.
  explicit ConsoleSwitch(bool enabled) : was_enabled(output_log.SetConsoleEnabled(enabled)) {}
  // Copying is disabled so that the restore and flush run exactly once per scope.
  ConsoleSwitch(const ConsoleSwitch&) = delete;
  ConsoleSwitch& operator=(const ConsoleSwitch&) = delete;
  ~ConsoleSwitch() {
    output_log.SetConsoleEnabled(was_enabled);
    output_log.Flush();
  }

 private:
  bool was_enabled;
};

const std::string QUOTE_CHARACTERS = "\"'";
const std::string ID_OVERRIDE_PREFIX = "##";

// Only text longer than the two-character prefix overrides the name, so "##Foo" is an override but
// "##" alone counts as an ordinary id text.
bool IdTextOverridesName(const std::string& id_text) {
  return id_text.size() >= 3 && StartsWith(id_text, ID_OVERRIDE_PREFIX);
}

// The "myname" value must stay one feature on one line: a double quote or a
// line end from the id text would let the text end the value early and add
// features of its own, so such characters are left out.
std::string WithoutQuotesAndLineEnds(const std::string& text) {
  std::string result;
  for (char c : text)
    if (c != '"' && c != '\n' && c != '\r') result += c;
  return result;
}

// Fill of a hash table in hundredths of a per cent.
std::uint64_t FillHundredthsPercent(const ABSTRACT_HASH_TABLE& table) {
  const std::uint64_t slots = table.NumberOfSlots();
  if (slots == 0) return 0;
  // For example, 1000 slots with 250 free gives 750 * 10000 / 1000 = 7500, which is 75.00%.
  return (slots - table.NumberOfFreeSlots()) * 10000 / slots;
}

std::string TwoDigits(std::uint64_t value) {
  std::string text = UnsignedToText(value);
  // Pads the fraction so that 5 hundredths prints as ".05" rather than ".5".
  return value < 10 ? "0" + text : text;
}

// Runs show with the output to the user, or to the log only; flushed on
// every way out.
template <typename Show>
void ShowIn(bool log_only, const Show& show) {
  if (log_only) {
    LogOnlySection section;
    show();
  } else {
    FlushOnExit flush;
    show();
  }
}

void PrintOneHashTableStatus(const std::string& name, const ABSTRACT_HASH_TABLE& table, bool detailed) {
  output_log << name << ": " << SizeToText(table.SizeInBytes()) << "\n";
  if (!detailed) return;
  const std::uint64_t fill = FillHundredthsPercent(table);
  output_log << "#total slots:    " << table.NumberOfSlots() << "\n";
  output_log << "#free  slots:    " << table.NumberOfFreeSlots() << "\n";
  // A fill of 7512 prints as "75.12%" and a fill of 5 as "0.05%".
  output_log << "fill percentage: " << fill / 100 << "." << TwoDigits(fill % 100) << "%\n\n";
}

}  // namespace

TokenizedLine TokenizeLine(const std::string& line) {
  TokenizedLine tokenized;
  tokenized.text = line;
  // Both quote characters can open and close a quoted section, so either kind groups words into
  // one token.
  tokenized.tokens = OrvexUtils::Tokenize(line, WHITESPACE, QUOTE_CHARACTERS, QUOTE_CHARACTERS, "");
  return tokenized;
}

// If first is at or past the end, the result is empty. The blank is put before every word except
// the first, so there is no trailing blank.
std::string JoinTokens(const std::vector<std::string>& words, std::size_t first) {
  std::string joined;
  for (std::size_t i = first; i < words.size(); ++i) {
    if (i > first) joined += ' ';
    joined += words[i];
  }
  return joined;
}

BasicProtocol::~BasicProtocol() = default;

void BasicProtocol::CopyStateFrom(const BasicProtocol& old) {
  personality = old.personality;
  id_text = old.id_text;
}

void BasicProtocol::WriteLine(const std::string& text) {
  FlushOnExit flush;
  output_log << text << "\n";
}

void BasicProtocol::SendSearchStatus(const Search* search) {
  FlushOnExit flush;
  if (search == nullptr) {
    output_log << "stat01: 0 0 0 0 0\n";
    return;
  }
  // Elapsed time is sent in hundredths of a second, so 1234 ms goes out as 123.
  output_log << "stat01: " << search->start_timer.ElapsedMilliseconds() / 10 << " " << search->node_count
             << " " << search->iteration_depth << " " << search->root_moves_left - 1 << " "
             << search->root_move_count << " " << search->move_being_searched.text << "\n";
}

void BasicProtocol::ShowThinking(const Search& search) {
  // The thinking line reaches the console only while post is on; otherwise it still goes to the
  // log.
  ConsoleSwitch console(post);
  PrintThinkingLine(search);
  // With post off, the line went to the log only, so it is marked there as not sent.
  if (!post) output_log << " (" << LOG_NOT_SENT_TO_XBOARD << ")\n";
}

void BasicProtocol::ShowDepth(int depth) {
  ConsoleSwitch console(post);
  PrintDepthLine(depth);
}

void BasicProtocol::ReportNewPvCandidate(const std::string& move_text) {
  // The candidate is logged but never sent to the interface.
  LogOnlySection log_only;
  output_log << "New pv-move candidate found: " << move_text << " (" << LOG_NOT_SENT_TO_XBOARD << ")\n";
}

void BasicProtocol::ReportSearchInstability() { LogOnly("Search instability found!"); }

void BasicProtocol::ReportSearchStatistics(const Search& search) {
  FlushOnExit flush;
  PrintSearchStatistics(search, false);
}

void BasicProtocol::RejectDraw(bool opponent_is_computer) {
  // A computer opponent gets no text for a rejection.
  if (opponent_is_computer) return;
  TellUser(GetEngineName() + " rejects the draw offer and wants to play on.");
}

void BasicProtocol::PostponeDrawDecision(bool opponent_is_computer) {
  if (opponent_is_computer) return;
  TellUser(GetEngineName() + " is thinking about the draw offer and will decide after the next move.");
}

void BasicProtocol::PrintHelpScreen() { PrintScreen(HelpScreen::COMMANDS); }
void BasicProtocol::PrintStartupHelpScreen() { PrintScreen(HelpScreen::STARTUP_OPTIONS); }
void BasicProtocol::PrintEditModeHelpScreen() { PrintScreen(HelpScreen::EDIT_MODE); }

// A front end outside an engine has no screens to show.
void BasicProtocol::PrintScreen(HelpScreen screen) {
  // Without services or a print function, the output is only flushed.
  if (services == nullptr || !services->print_help_screen) {
    output_log.Flush();
    return;
  }
  // Passes whether this front end is the console, which decides the pausing, along with the
  // services' line reader.
  services->print_help_screen(screen, IsConsole(), services->read_input_line);
}

void BasicProtocol::PrintVersion() {
  // Written to std::cout directly; both std::cout and output_log are then flushed.
  std::cout << ENGINE_FULL_NAME << " (" << __DATE__ << ", " << __TIME__ << ")\n"
            << BUILD_INFO << "\n"
            << AUTHOR_LINE << "\n";
  std::cout.flush();
  output_log.Flush();
}

void BasicProtocol::DisplayBoard(const UserBoard& game, bool with_state) {
  FlushOnExit flush;
  game.Display(with_state);
}

void BasicProtocol::ShowBoardTo(ShowTo where, const UserBoard& game, bool with_state) {
  // Capturing by reference is fine here because ShowIn runs the lambda before it returns.
  ShowIn(where == ShowTo::LOG_ONLY, [&] { game.Display(with_state); });
}

void BasicProtocol::ShowEditBoardTo(ShowTo where, EditBoard& board) {
  ShowIn(where == ShowTo::LOG_ONLY, [&] { board.Display(true); });
}

void BasicProtocol::ShowGameInfoTo(ShowTo where, const GameInfo& info) {
  ShowIn(where == ShowTo::LOG_ONLY, [&] { info.Print(); });
}

void BasicProtocol::PrintPersonality() {
  FlushOnExit flush;
  output_log << "Personality: " << PersonalityName(personality) << " (" << static_cast<int>(personality)
             << ")\n";
}

void BasicProtocol::PrintHashTableStatus(bool detailed) {
  FlushOnExit flush;
  PrintOneHashTableStatus(HASH_NAME_TRANS, transposition_table, detailed);
  PrintOneHashTableStatus(HASH_NAME_PAWN, pawn_hash_table, detailed);
  PrintOneHashTableStatus(HASH_NAME_EVAL, evaluation_hash_table, detailed);
}

std::string BasicProtocol::GetFullEngineName() const {
  // With an override, "##My Bot" becomes "\"My Bot\"". Personality and display name are dropped,
  // and double quotes and line ends are removed.
  if (IdTextOverridesName(id_text)) return "\"" + WithoutQuotesAndLineEnds(id_text.substr(2)) + "\"";
  std::string name = "\"";
  // Personality 0 adds no prefix; otherwise the name reads "\"<personality> <display name> <id
  // text>\"".
  if (personality != 0) name += PersonalityName(personality) + " ";
  name += ENGINE_DISPLAY_NAME;
  if (!id_text.empty()) name += " " + WithoutQuotesAndLineEnds(id_text);
  return name + "\"";
}

std::string BasicProtocol::GetEngineName() const {
  // Unlike the full name, the override comes back unquoted and unfiltered.
  if (IdTextOverridesName(id_text)) return id_text.substr(2);
  return PERSONALITY_ORVEX;
}

// A line without words still reaches ParseCommand, which builds the command
// that does nothing (the command classes live above this layer).
Command* BasicProtocol::ParseLine(const std::string& line) {
  try {
    const TokenizedLine tokenized = TokenizeLine(line);
    if (tokenized.tokens.empty()) OnEmptyLine();
    return ParseCommand(tokenized);
  } catch (const OrvexUtils::tokenize_exception&) {
    throw ErrorCommand(ERROR_KIND_ERROR, ERR_TOKENIZE, line);
  }
}

// The parser lives above this layer: a front end parses with the services
// its engine lends it.
Command* BasicProtocol::ParseCommand(const TokenizedLine& line) {
  // Parsing with no services or no parser stops at this assertion.
  CHECKED_ASSERT(services != nullptr && services->parse_command, "front end without a parser");
  return services->parse_command(*this, line);
}

std::string ScoreToText(int score) {
  const int magnitude = std::abs(score);
  // The threshold itself still reads as a number.
  if (magnitude <= MATE_THRESHOLD) return IntToText(score);
  // A score of 32766 (mate at ply 1) gives (32766 - 32766) / 2 + 1 = 1, so "#1". A score of -32764
  // gives (32766 - 32764) / 2 + 1 = 2, so "-#2".
  return std::string(score < 0 ? "-" : "") + "#" + IntToText(MovesToMate(score));
}

std::string PvToText(const Search& search) {
  std::string text;
  // An empty principal variation gives an empty string; otherwise the text ends with a blank.
  for (const auto& entry : search.principal_variation) text += entry.text + " ";
  return text;
}

const std::string& SearchModeName(int mode) {
  switch (mode) {
    case SEARCH_ANALYZE:
      return SEARCH_TYPE_ANALYZE;
    case SEARCH_PONDERING:
      return SEARCH_TYPE_PONDERING;
    case SEARCH_PUZZLE:
      return SEARCH_TYPE_PUZZLE;
    default:
      return SEARCH_TYPE_NORMAL;
  }
}

void SendFeature(const std::string& name, const std::string& value) {
  FlushOnExit flush;
  output_log << XB_FEATURE << " " << name << "=" << value << "\n";
}

// Nodes per millisecond are thousands of nodes per second; a search that
// ended in the millisecond it started shows a rate of 0.
void PrintSearchStatistics(const Search& search, bool to_console) {
  // Measured from start_timer to end_timer, so it covers the finished search rather than the time
  // of printing.
  const std::int64_t elapsed_ms = search.start_timer.MillisecondsUntil(search.end_timer);
  const std::uint64_t nodes = search.node_count;
  // For example, 2,000,000 nodes in 500 ms gives 4000 knps.
  const double rate = elapsed_ms > 0 ? static_cast<double>(nodes) / static_cast<double>(elapsed_ms) : 0.0;
  // The console switch is set only around the output and restored once the function returns.
  ConsoleSwitch console(to_console);
  // Integer division truncates, so 1999 nodes shows as 1 knode.
  output_log << "time: " << static_cast<double>(elapsed_ms) / 1000.0 << " sec (" << nodes / 1000
             << " knodes, " << rate << " knps)\n";
}

}  // namespace OrvexInterfaces
