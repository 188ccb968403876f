// What the front ends share when they write: every reply ends with a flush
// (FlushOnExit, from the output object's header); help screens page only for
// a person at the console.
#pragma once

#include "engine/engine_services.h"
#include "util/output_log.h"

namespace OrvexInterfaces {

// The engine's help-screen printer: pauses after each screenful only on the
// console with a terminal on standard input, taking the line that ends a
// pause from read_line (the driver's queued lines first).
void PrintHelpScreenOf(HelpScreen screen, bool console_front_end, const InputLineReader& read_line);

}  // namespace OrvexInterfaces
