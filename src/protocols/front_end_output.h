// What the front ends share when they write: every reply ends with a flush
// (FlushOnExit, from the output object's header); help screens page only for
// a person at the console.
#pragma once

#include "util/output_log.h"

namespace OrvexHelpScreen {
class SimpleHelpScreenFormatter;
}

namespace OrvexInterfaces {

// Prints a help screen; it pauses after each screenful only on the console
// with a terminal on standard input, taking the line that ends a pause from
// the driver's input (lines already queued first).
void PrintHelpScreenOf(OrvexHelpScreen::SimpleHelpScreenFormatter& screen, bool console_front_end);

}  // namespace OrvexInterfaces
