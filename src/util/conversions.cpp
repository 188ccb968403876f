/*
 * Converts strictly between numbers and text, so that a parsed value always prints back as the
 * text it came from, once signs and leading zeros are taken off. TextToInt is the base of the time
 * parsers: ParseSecondsMs uses it for whole seconds, and ParseTimeSpecMs uses it through
 * NonNegativeInt for minutes. TextToUnsigned is the base of ParseSize. UnsignedToText builds
 * SignedToText and SizeToText, and SizeToText takes its unit words from header_constants.h. Every
 * parser reports bad text by throwing string_conversion_error.
 */
#include "util/conversions.h"

#include <algorithm>
#include <limits>
#include <sstream>

#include "util/header_constants.h"

// The low three bits are the file and the rest is the rank: square 12 gives file 4 ('e') and rank
// 1 ('2'), so "e2".
std::string SquareToText(int square) { return std::string{FileToChar(square & 7), RankToChar(square >> 3)}; }

std::string IntToText(int value) {
  std::ostringstream stream;
  stream << value;
  return stream.str();
}

// Digits come out lowest first and are reversed at the end; the do-while makes 0 print as "0"
// instead of an empty string.
std::string UnsignedToText(std::uint64_t value) {
  std::string text;
  do {
    text.push_back(static_cast<char>('0' + value % 10));
    value /= 10;
  } while (value != 0);
  std::reverse(text.begin(), text.end());
  return text;
}

std::string SignedToText(std::int64_t value) {
  if (value >= 0) return UnsignedToText(static_cast<std::uint64_t>(value));
  // Negate in unsigned arithmetic so the most negative value prints too.
  return "-" + UnsignedToText(0 - static_cast<std::uint64_t>(value));
}

// Accepts only what IntToText would print back, after a leading minus and
// leading zeros are taken off.
int TextToInt(const std::string& text) {
  if (text.empty()) throw string_conversion_error();
  // A second minus anywhere is refused, so "--5" and "5-" never get here. "-0" becomes 0.
  // "-2147483648" is refused because its positive half does not fit an int.
  if (text.size() >= 2 && text[0] == '-' && text.find('-', 1) == std::string::npos)
    return -TextToInt(text.substr(1));
  // Leading zeros are stripped before the round-trip test: "007" is read as "7", and an all-zero
  // text such as "000" is 0. A lone "0" skips this branch and passes the test below.
  if (text.size() >= 2 && text[0] == '0' && text.find('-', 1) == std::string::npos) {
    const std::size_t first_nonzero = text.find_first_not_of('0');
    if (first_nonzero == std::string::npos) return 0;
    return TextToInt(text.substr(first_nonzero));
  }
  std::istringstream stream(text);
  int value = 0;
  // The round trip refuses anything the stream would tolerate: for "5x" the stream reads 5, but
  // "5" is not "5x". The same test refuses "+5" and " 5". A value past int makes the stream fail.
  if (!(stream >> value) || IntToText(value) != text) throw string_conversion_error();
  return value;
}

std::uint64_t TextToUnsigned(const std::string& text) {
  // Unlike TextToInt, a leading zero is refused here, and so is any sign.
  if (text.empty() || (text[0] == '0' && text.size() > 1)) throw string_conversion_error();
  constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') throw string_conversion_error();
    const std::uint64_t digit = static_cast<std::uint64_t>(DigitValue(c));
    // This tests value * 10 + digit <= max without overflowing. At value 1844674407370955161, a
    // digit 5 passes and gives exactly 2^64-1, while a digit 6 throws.
    if (value > (max - digit) / 10) throw string_conversion_error();
    value = value * 10 + digit;
  }
  return value;
}

namespace {

constexpr std::int64_t MS_PER_SECOND = 1000;
constexpr std::size_t MS_DIGITS = 3;

bool AllDigits(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whole seconds plus decimal digits as milliseconds. Digits past the third
// are dropped: a time is never read as more than its text says.
std::int64_t WithFraction(int whole_seconds, const std::string& fraction) {
  // The fraction is cut or padded to three digits: "5" becomes "500" (500 ms), and "12345" becomes
  // "123".
  std::string thousandths = fraction.substr(0, MS_DIGITS);
  thousandths.resize(MS_DIGITS, '0');
  return std::int64_t{whole_seconds} * MS_PER_SECOND + std::stoi(thousandths);
}

int NonNegativeInt(const std::string& text) {
  const int value = TextToInt(text);
  if (value < 0) throw string_conversion_error();
  return value;
}

}  // namespace

// A point needs digits on both sides: "1." and ".5" are refused like any
// other form no interface sends.
std::int64_t ParseSecondsMs(const std::string& text) {
  const std::size_t point = text.find('.');
  if (point == std::string::npos) return std::int64_t{TextToInt(text)} * MS_PER_SECOND;
  // Only a minus before the point makes the value negative. "-1.5" splits into whole "1" and
  // fraction "5", giving 1500, which is returned as -1500. "-.5" leaves the whole part empty and
  // is refused.
  const bool negative = point > 0 && text[0] == '-';
  const std::string whole = text.substr(negative ? 1 : 0, point - (negative ? 1 : 0));
  const std::string fraction = text.substr(point + 1);
  if (whole.empty() || fraction.empty() || !AllDigits(whole) || !AllDigits(fraction))
    throw string_conversion_error();
  const std::int64_t ms = WithFraction(TextToInt(whole), fraction);
  return negative ? -ms : ms;
}

// Negative parts are refused, and so is a total whose whole seconds leave
// int.
std::int64_t ParseTimeSpecMs(const std::string& text) {
  // Only the exact text "0" means 10 seconds.
  if (text == "0") return 10 * MS_PER_SECOND;
  const std::size_t colon = text.find(':');
  std::int64_t total_ms = 0;
  if (colon == std::string::npos) {
    total_ms = std::int64_t{NonNegativeInt(text)} * 60 * MS_PER_SECOND;
  } else {
    // The seconds part is not limited to 59: "2:30.5" gives 120000 + 30500 = 150500 ms, and "0:90"
    // gives 90000 ms.
    const std::int64_t seconds_ms = ParseSecondsMs(text.substr(colon + 1));
    if (seconds_ms < 0) throw string_conversion_error();
    total_ms = std::int64_t{NonNegativeInt(text.substr(0, colon))} * 60 * MS_PER_SECOND + seconds_ms;
  }
  if (total_ms / MS_PER_SECOND > std::numeric_limits<int>::max()) throw string_conversion_error();
  return total_ms;
}

std::uint64_t ParseSize(const std::string& text) {
  if (text.empty()) throw string_conversion_error();
  std::uint64_t multiplier = 1;
  switch (text.back()) {
    case 'K':
    case 'k':
      multiplier = std::uint64_t{1} << 10;
      break;
    case 'M':
    case 'm':
      multiplier = std::uint64_t{1} << 20;
      break;
    case 'G':
    case 'g':
      multiplier = std::uint64_t{1} << 30;
      break;
    case 'T':
    case 't':
      multiplier = std::uint64_t{1} << 40;
      break;
    default:
      break;
  }
  if (multiplier == 1) return TextToUnsigned(text);
  // "16M" is read as 16 * 2^20 = 16777216 bytes.
  const std::uint64_t number = TextToUnsigned(text.substr(0, text.size() - 1));
  // A suffix on zero ("0K") is refused, and so is any product past 2^64-1.
  if (number == 0 || number > std::numeric_limits<std::uint64_t>::max() / multiplier)
    throw string_conversion_error();
  return number * multiplier;
}

std::string SizeToText(std::uint64_t bytes) {
  if (bytes < 1024) return UnsignedToText(bytes) + " " + UNIT_BYTE;
  std::uint64_t unit = std::uint64_t{1} << 30;
  const std::string* unit_word = &UNIT_GIGABYTE;
  // Sizes below 1 MiB print in kilobytes, and below 1 GiB in megabytes. All larger sizes,
  // terabytes included, print in gigabytes.
  if (bytes < (std::uint64_t{1} << 20)) {
    unit = 1024;
    unit_word = &UNIT_KILOBYTE;
  } else if (bytes < (std::uint64_t{1} << 30)) {
    unit = std::uint64_t{1} << 20;
    unit_word = &UNIT_MEGABYTE;
  }
  // bytes * 100 / unit without forming bytes * 100, which overflows for huge sizes.
  const std::uint64_t whole = bytes / unit;
  // Hundredths are truncated, not rounded. 1536 bytes gives (512 * 100) / 1024 = 50, so "1.50
  // kilobyte". 1075 bytes gives 5100 / 1024 = 4, padded to "04".
  const std::uint64_t hundredths = (bytes % unit) * 100 / unit;
  const std::string fraction =
      hundredths < 10 ? "0" + UnsignedToText(hundredths) : UnsignedToText(hundredths);
  return UnsignedToText(whole) + "." + fraction + " " + *unit_word;
}
