// Standard input, the terminal and a few file-system questions.
#pragma once

#include <string>

// One line of standard input without its line feed; "quit" once input has
// ended or failed. Every line read is noted in the log.
std::string ReadInputLine();
// Whether a line is waiting; never blocks.
bool IsInputAvailable();
// Non-canonical, unbuffered standard input for the XBoard front ends (lines
// the C library had already buffered are kept for ReadInputLine); only
// the first call acts. The original terminal settings come back at exit.
void SetStdinRawMode();
// Terminal size on standard output; 25 rows and 80 columns when it is not a
// terminal.
int TerminalRows();
int TerminalColumns();
// Whether something readable exists at path (a link counts when what it
// names does). Never opens it, so a FIFO cannot block the caller.
bool FileExists(const std::string& path);
// The first call fixes the directory part of program_path ("." when empty);
// every call returns it.
std::string ExecutableDirectory(const std::string& program_path = std::string());
// The first call of main; nothing to do on this platform.
void StartupHook();
