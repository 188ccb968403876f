/*
 * Prints one of the three help screens, chosen from the HelpScreen value, and pauses only where
 * ShouldPause allows it for this front end.
 */
#include "protocols/front_end_output.h"

#include "protocols/help_screens.h"

namespace OrvexInterfaces {

namespace {

// Any value other than the startup and edit-mode screens, COMMANDS included, gets the full command
// screen.
OrvexHelpScreen::SimpleHelpScreenFormatter& ScreenOf(HelpScreen screen) {
  switch (screen) {
    case HelpScreen::STARTUP_OPTIONS:
      return OrvexHelpScreen::GetStartupCommandHelpScreen();
    case HelpScreen::EDIT_MODE:
      return OrvexHelpScreen::GetEditModeHelpScreen();
    case HelpScreen::COMMANDS:
      break;
  }
  return OrvexHelpScreen::GetCommandHelpScreen();
}

}  // namespace

void PrintHelpScreenOf(HelpScreen screen, bool console_front_end, const InputLineReader& read_line) {
  // Flushes output_log when the function returns, after the whole screen has been written.
  FlushOnExit flush;
  OrvexHelpScreen::PrintOptions options;
  options.pause = OrvexHelpScreen::ShouldPause(console_front_end);
  options.read_line = read_line;
  ScreenOf(screen).Print(options);
}

}  // namespace OrvexInterfaces
