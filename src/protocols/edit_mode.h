// The small language of edit mode: one word a line, read and classified
// here; the edit command acts on the codes.
#pragma once

#include <string>

#include "commands/setup_commands.h"
#include "engine/engine_services.h"

// The engine's edit-mode reader: shows the front end's edit-mode prompt and
// reads lines from read_line until one holds a word of the language;
// returns its code. For EDIT_PLACE and EDIT_EMPTY_SQUARE square and piece
// receive the square and the piece type (0 for an empty square); otherwise
// they are -1 and 100. Lines of no or several words are skipped; unknown
// words and unclosed quotes are reported through the front end's WriteLine.
// The end of input reads as "quit".
int ReadEditModeInput(OrvexInterfaces::BasicProtocol& front_end, EditBoard& board,
                      const OrvexInterfaces::InputLineReader& read_line, int& square, int& piece);

// Classifies one line as ReadEditModeInput does; -1 for a line to skip
// silently, -2 for an unknown word, -3 for a line that cannot be split.
int ClassifyEditModeLine(const std::string& line, int& square, int& piece);
