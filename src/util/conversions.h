// Strict conversions between numbers and text, memory sizes, level-command
// times and square names. Parsers throw string_conversion_error; callers turn
// it into their own reply.
#pragma once

#include <cctype>
#include <cstdint>
#include <string>

class string_conversion_error {};

// Square characters; callers test with IsFileChar/IsRankChar first.
inline bool IsFileChar(char c) {
  const int upper = std::toupper(static_cast<unsigned char>(c));
  return upper >= 'A' && upper <= 'H';
}
inline bool IsRankChar(char c) { return c >= '1' && c <= '8'; }
inline int FileFromChar(char c) { return std::toupper(static_cast<unsigned char>(c)) - 'A'; }
inline int RankFromChar(char c) { return c - '1'; }
inline int SquareFromChars(char file, char rank) { return FileFromChar(file) + 8 * RankFromChar(rank); }
inline char FileToChar(int file) { return static_cast<char>('a' + file); }
inline char RankToChar(int rank) { return static_cast<char>('1' + rank); }
std::string SquareToText(int square);
inline int DigitValue(char c) { return c - '0'; }

std::string IntToText(int value);
std::string SignedToText(std::int64_t value);
std::string UnsignedToText(std::uint64_t value);

// Canonical decimal int: optional single leading '-', leading zeros allowed,
// range -2147483647..2147483647.
int TextToInt(const std::string& text);
// Decimal digits only, no leading zero (except "0" itself), at most 2^64-1.
std::uint64_t TextToUnsigned(const std::string& text);
// Seconds as a decimal number, in milliseconds: what TextToInt takes, then
// optionally a point and at least one digit ("0.1" is 100, "-1.5" is -1500).
std::int64_t ParseSecondsMs(const std::string& text);
// Minutes or minutes:seconds of the level command, in milliseconds ("0" is
// 10 seconds); the seconds may have a fraction, the minutes not.
std::int64_t ParseTimeSpecMs(const std::string& text);
// A byte count with an optional K/M/G/T suffix (either case).
std::uint64_t ParseSize(const std::string& text);
// "512 byte", "1.50 kilobyte", "32.00 megabyte", ...
std::string SizeToText(std::uint64_t bytes);
