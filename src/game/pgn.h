// Games as PGN text: the writer (tags, SAN move text, result) and the reader
// of the first game of a stream. UserBoard's PGN members call these.
#pragma once

#include <iosfwd>
#include <string>

#include "game/game_info.h"
#include "game/user_board.h"

// Longest tag line and longest word the reader accepts; anything longer is
// malformed, so an endless line cannot grow without bound.
inline constexpr std::size_t MAX_PGN_LINE_LENGTH = 65536;
inline constexpr std::size_t MAX_PGN_WORD_LENGTH = 4096;

// Writes the tag section, the move text and the result of the game. A game
// that did not start from the standard position also gets SetUp and FEN
// tags, so that it reads back as the same game. Throws only
// UserBoard::io_error; the stream's exception mask is restored.
void WritePgn(const UserBoard& game, std::ostream& out, const GameInfo& info);
// The moves played (not the redo list) in SAN with move numbers, in lines
// of at most 70 characters, each move token ending with a blank.
void WritePgnMoves(const UserBoard& game, std::ostream& out);

// Reads the first game of the stream. On success the game stands at the
// read start position with the moves on its redo list, and info holds the
// tags; on any failure both are unchanged. Throws only UserBoard::io_error,
// UserBoard::invalid_move and UserBoard::invalid_position.
void ReadPgn(UserBoard& game, std::istream& in, GameInfo& info);

// Parts of the reader; the stream must already throw on bad and fail state.
// Resets info and reads tag lines while the next character is "[".
void ReadPgnTags(std::istream& in, GameInfo& info);
// Reads the rest of one tag line after its "[".
void ReadPgnTagLine(std::istream& in, std::string& name, std::string& value);
// Reads the move text up to its result word and sets the game.
void ReadPgnMoves(UserBoard& game, std::istream& in, const GameInfo& info);
// "1.e4" gives "e4", "12...Nf6" gives "Nf6"; any other word is unchanged.
std::string StripMoveNumber(const std::string& word);

// FEN text of the game's start position, with the game's fullmove number.
std::string StartPositionFen(const UserBoard& game);
