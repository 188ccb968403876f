#include "protocols/front_end_output.h"

#include "engine/engine_driver.h"
#include "protocols/help_screens.h"

namespace OrvexInterfaces {

void PrintHelpScreenOf(OrvexHelpScreen::SimpleHelpScreenFormatter& screen, bool console_front_end) {
  FlushOnExit flush;
  OrvexHelpScreen::PrintOptions options;
  options.pause = OrvexHelpScreen::ShouldPause(console_front_end);
  options.read_line = [] { return ReadNextInputLine(); };
  screen.Print(options);
}

}  // namespace OrvexInterfaces
