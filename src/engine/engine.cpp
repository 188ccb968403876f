/*
 * Builds and tears down the engine's owned front end and search, and plays moves on the game. Each
 * move is turned into text before it is made, then the clock switches side and any prediction is
 * dropped.
 */
#include "engine/engine.h"

#include <memory>

#include "engine/basic_protocol.h"
#include "engine/command.h"
#include "engine/engine_services.h"
#include "game/move_text.h"
#include "search/search.h"
#include "util/header_constants.h"
#include "util/output_log.h"

Engine::Engine(OrvexInterfaces::BasicProtocol*& front_end,
               const OrvexInterfaces::EngineServices& engine_services)
    : white(PlayerInfo::MakeStandardOpponent()),
      black(PlayerInfo::MakeEngine(true)),
      services(engine_services) {
  // The front end is ours from here on, also when building the search fails.
  std::unique_ptr<OrvexInterfaces::BasicProtocol> owned(front_end);
  // Emptied before the search is built, so if building throws, only the unique_ptr deletes the
  // front end.
  front_end = nullptr;
  search = new Search();
  protocol = owned.release();
  protocol->services = &services;
}

Engine::~Engine() {
  delete search;
  search = nullptr;
  delete protocol;
  protocol = nullptr;
}

std::string Engine::PlayMove(Move move) {
  // The text needs the position before the move.
  const std::string text = game.MoveToText(move, MoveNotation());
  clock.SwitchSide();
  game.MakeMove(move);
  // Any prediction was made for the position before this move.
  predicted_move = PREDICTED_NONE;
  return text;
}

void Engine::PlayUserMove(Move move) { LogOnly(PlayMove(move)); }

void Engine::PlayEngineMove(Move move) { protocol->SendMove(PlayMove(move)); }

void Engine::ReplaceProtocol(OrvexInterfaces::BasicProtocol*& front_end) {
  // Copying the state happens first, so if it throws, the engine is unchanged and the caller still
  // owns the new front end.
  front_end->CopyStateFrom(*protocol);
  front_end->services = &services;
  OrvexInterfaces::BasicProtocol* old = protocol;
  protocol = front_end;
  front_end = nullptr;
  delete old;
}
