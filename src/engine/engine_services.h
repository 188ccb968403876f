// What the layers above the engine lend it, in one record: main fills it
// from the front-end layer and hands it to the driver, which adds its own
// line source and lends the whole to the engine. Commands reach it through
// the engine they execute against, a front end through the engine that
// owns it; none of it is on the search's path.
#pragma once

#include <functional>
#include <string>

#include "engine/basic_protocol.h"

class EditBoard;

namespace OrvexInterfaces {

class Command;

// One input line for code that reads its own: edit mode, the pause of a
// help screen, optimize_piece.
using InputLineReader = std::function<std::string()>;

struct EngineServices {
  // ---- From the front-end layer
  // A new front end of the kind, owned by the caller.
  std::function<BasicProtocol*(ProtocolKind kind)> make_front_end;
  // The command of a line that has words: the body of every front end's
  // ParseCommand. Throws only ErrorCommand.
  std::function<Command*(BasicProtocol& front_end, const TokenizedLine& line)> parse_command;
  // The next edit-mode code (EditModeCode), and for a placement its square
  // and piece; prompts through the front end and reads through read_line.
  std::function<int(BasicProtocol& front_end, EditBoard& board, const InputLineReader& read_line, int& square,
                    int& piece)>
      read_edit_mode_input;
  // Prints a help screen; only a console front end may pause after a
  // screenful, taking the line that ends the pause from read_line.
  std::function<void(HelpScreen screen, bool console_front_end, const InputLineReader& read_line)>
      print_help_screen;

  // ---- From the driver
  // The lines the driver has queued come first, so nothing typed ahead of
  // the reading command is lost.
  InputLineReader read_input_line;
};

}  // namespace OrvexInterfaces
