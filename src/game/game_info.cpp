/*
 * Sets the placeholder defaults a GameInfo starts with, which the constructor and Reset share, and
 * prints every tag but the FEN to output_log.
 */
#include "game/game_info.h"

#include "util/header_constants.h"
#include "util/output_log.h"

namespace {

void PrintField(const std::string& name, const std::string& value) {
  output_log << name << "\t\"" << value << "\"\n";
}

}  // namespace

GameInfo::GameInfo() { Reset(); }

GameInfo::~GameInfo() = default;

void GameInfo::Reset() {
  event = "?";
  site = "?";
  date = "????.??.??";
  round = "-";
  white = "?";
  black = "?";
  time_control = "?";
  // Cleared rather than given a placeholder, since only an empty FEN reads as the standard start.
  fen.clear();
}

void GameInfo::Print() const {
  PrintField(PGN_TAG_EVENT, event);
  PrintField(PGN_TAG_SITE, site);
  PrintField(PGN_TAG_DATE, date);
  PrintField(PGN_TAG_ROUND, round);
  PrintField(PGN_TAG_WHITE, white);
  PrintField(PGN_TAG_BLACK, black);
  PrintField(PGN_TAG_TIME_CONTROL, time_control);
}
