// FEN reading and writing helpers behind UserBoard's FEN operations.
#pragma once

#include <cstdint>
#include <string>

#include "core/board.h"
#include "game/user_board.h"

// Appends the six FEN fields of the board, with fullmove as field 6.
void WriteFenFields(const Board& board, std::string& text, int64_t fullmove);
// Writes the pending count of empty squares (if any), then the character.
void AppendFenChar(int& empty_count, char c, std::string& text);

// Parses a whole FEN text. Throws UserBoard::io_error (syntax) or
// UserBoard::invalid_position (rejected by the board); the outputs are
// then not to be used.
void ParseFen(const std::string& fen, GamePosition& position, int& ply_offset);

// Field readers; each throws UserBoard::io_error for a malformed field.
void ParseFenPlacement(const std::string& field, int8_t squares[64]);
int ParseFenSide(const std::string& field);
int ParseFenCastling(const std::string& field);
int ParseFenEnPassant(const std::string& field);
int ParseFenHalfmoveClock(const std::string& field);
int ParseFenFullmoveNumber(const std::string& field);
