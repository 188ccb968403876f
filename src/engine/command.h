// The command interface every input line is turned into, and the exceptions
// through which a command refuses its work, stops a search, asks for a
// search or ends the program. The driver executes commands and catches these.
#pragma once

#include <string>
#include <utility>

#include "game/user_board.h"
#include "search/search_request.h"
#include "util/header_constants.h"
#include "util/orvex_exception.h"

class Engine;

namespace OrvexInterfaces {

class Command {
 public:
  explicit Command(std::string command_text) : text(std::move(command_text)) {}
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;
  virtual ~Command() = 0;

  // Carries the command out; sets done when its work is complete. A command
  // left not done is executed again later (after the search it stopped or,
  // for hint, the search it asked for).
  virtual void Execute(Engine& engine) = 0;

  bool IsDone() const { return done; }
  const std::string& Text() const { return text; }

  std::string text;  // the input line as typed
  bool done = false;
  // Set once the command's first run found its preconditions to hold, so
  // the run after a stopped search does not test them again (they may
  // concern the search that the stop has ended).
  bool preconditions_checked = false;
};

inline Command::~Command() = default;

}  // namespace OrvexInterfaces

// The two kinds of ErrorCommand; the kind picks the first word of the line.
enum ErrorCommandKind {
  ERROR_KIND_ILLEGAL_MOVE = 0,
  ERROR_KIND_ERROR = 1,
};

// A refused command or input line. What() is the one line to show:
// "Error (reason): text", "Illegal move: text", "Error: text" without reason.
class ErrorCommand : public OrvexException {
 public:
  ErrorCommand(int kind, const std::string& reason, const std::string& command_text)
      : OrvexException(ComposeMessage(kind, reason, command_text)) {}
  ~ErrorCommand() override = default;

  // The composed line; a newline inside the reason or the command text
  // becomes a blank so that the reply stays one line.
  static std::string ComposeMessage(int kind, const std::string& reason, const std::string& command_text) {
    std::string message = kind == ERROR_KIND_ILLEGAL_MOVE ? MSG_ILLEGAL_MOVE : MSG_ERROR;
    if (!reason.empty()) message += " (" + reason + ")";
    message += ": " + command_text;
    for (char& c : message)
      if (c == '\n') c = ' ';
    return message;
  }
};

// A failure after which start-up goes on with a warning (kind 1).
class IgnorableErrorCommand : public ErrorCommand {
 public:
  IgnorableErrorCommand(const std::string& reason, const std::string& command_text)
      : ErrorCommand(ERROR_KIND_ERROR, reason, command_text) {}
};

// Carries a search request and the game to search to the driver's loop.
class search_request_received_exception {
 public:
  search_request_received_exception(const SearchRequest& search_request, const UserBoard& search_game)
      : request(search_request), game(search_game) {}

  SearchRequest request;
  UserBoard game;
};

// Ends the driver's loop (the quit command, edit mode's quit word).
class quit_command_received_exception {};
