/*
 * Tests the text conversion helpers with tables of accepted texts and their values, and lists of
 * rejected texts, each run through its parser. Rejects turns a string_conversion_error into true,
 * so every refused text must fail through that exception and no other. The integer, unsigned,
 * time, seconds and size parsers are pinned at their range limits. The tests then cover the
 * number, size and square formatters and the square character checks.
 */
#include "util/conversions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

// Returns true only when the parser throws string_conversion_error. A normal return gives false,
// and any other exception escapes and fails the test.
template <typename Parse>
bool Rejects(Parse parse, const std::string& text) {
  try {
    parse(text);
  } catch (const string_conversion_error&) {
    return true;
  }
  return false;
}

}  // namespace

TEST(Conversions, TextToIntAcceptsOnlyCanonicalForms) {
  // Leading zeros and a minus sign on zero are allowed. The range is symmetric, so -2147483648 is
  // refused below even though it fits an int.
  const std::pair<const char*, int> accepted[] = {{"0", 0},
                                                  {"-0", 0},
                                                  {"00", 0},
                                                  {"-00", 0},
                                                  {"007", 7},
                                                  {"-007", -7},
                                                  {"42", 42},
                                                  {"2147483647", 2147483647},
                                                  {"-2147483647", -2147483647},
                                                  {"0002147483647", 2147483647}};
  for (const auto& [text, value] : accepted) EXPECT_EQ(TextToInt(text), value) << text;
  // No plus sign, whitespace, trailing newline, exponent or hex prefix is accepted, and 2147483648
  // is one past the largest value.
  for (const char* text : {"", "-", "+7", " 7", "7 ", "7a", "--7", "0-7", "-0-7", "2147483648", "-2147483648",
                           "99999999999", "1e3", "0x10", "7\n"})
    EXPECT_TRUE(Rejects(TextToInt, text)) << '"' << text << '"';
}

TEST(Conversions, TextToUnsigned) {
  EXPECT_EQ(TextToUnsigned("0"), 0u);
  EXPECT_EQ(TextToUnsigned("18446744073709551615"), std::numeric_limits<std::uint64_t>::max());
  // Unlike TextToInt, this refuses leading zeros. The 20-digit and 21-digit texts check that
  // overflow past 2^64 - 1 is caught rather than wrapped.
  for (const char* text : {"", "00", "01", "-1", "+1", "1 ", "18446744073709551616", "99999999999999999999",
                           "184467440737095516150"})
    EXPECT_TRUE(Rejects(TextToUnsigned, text)) << '"' << text << '"';
}

TEST(Conversions, ParseTimeSpecMs) {
  // A bare number is minutes and m:s is minutes and seconds, with seconds above 59 allowed: 1:75
  // is 60 + 75 = 135 s. The text 0 alone yields 10000 ms while 00 yields 0. 35791394 minutes is
  // 2147483640 s, and 35791394:7 is exactly 2147483647 s, the int limit on whole seconds.
  const std::pair<const char*, std::int64_t> cases[] = {{"0", 10000},
                                                        {"00", 0},
                                                        {"5", 300000},
                                                        {"2:30", 150000},
                                                        {"0:0", 0},
                                                        {"1:75", 135000},
                                                        {"35791394", 2147483640000},
                                                        {"35791394:7", 2147483647000},
                                                        // Seconds with a fraction.
                                                        {"0:30.5", 30500},
                                                        {"2:30.25", 150250},
                                                        {"0:0.001", 1},
                                                        {"0:03.1", 3100},
                                                        {"1:75.5", 135500},
                                                        {"0:0.0", 0},
                                                        {"0:1.2349", 1234},
                                                        {"35791394:7.999", 2147483647999}};
  // Fractions keep three digits, so 0:1.2349 gives 1234. 35791394:7.999 passes because only the
  // whole seconds meet the int limit.
  for (const auto& [text, ms] : cases) EXPECT_EQ(ParseTimeSpecMs(text), ms) << text;
  // Products that leave int and negative parts are refused, not wrapped;
  // minutes take no fraction.
  for (const char* text :
       {":30",          "2:",   "",      "x",        "35791395",     "35791394:8", "2147483647",
        "1:2147483647", "-1",   "-1:30", "1:-30",    "1:2:3",        "0.5",        "1.5:30",
        "1:-0.5",       "1:.5", "1:30.", "1:30.5.1", "35791394:8.0", "1:30,5",     "1:30.5s"})
    EXPECT_TRUE(Rejects(ParseTimeSpecMs, text)) << '"' << text << '"';
}

// Integer forms are TextToInt's seconds exactly; decimals keep three digits
// and drop the rest.
TEST(Conversions, ParseSecondsMs) {
  // The result is seconds times 1000 in 64-bit milliseconds. The sign covers the fraction too, so
  // -1.25 gives -1250, and 0.0005 truncates to 0.
  const std::pair<const char*, std::int64_t> cases[] = {{"0", 0},
                                                        {"-0", 0},
                                                        {"007", 7000},
                                                        {"12", 12000},
                                                        {"-1", -1000},
                                                        {"2147483647", 2147483647000},
                                                        {"-2147483647", -2147483647000},
                                                        {"0.1", 100},
                                                        {"1.5", 1500},
                                                        {"00.50", 500},
                                                        {"0.001", 1},
                                                        {"0.0005", 0},
                                                        {"1.9999", 1999},
                                                        {"-0.5", -500},
                                                        {"-1.25", -1250},
                                                        {"3.000000000000000000001", 3000},
                                                        {"2147483647.999", 2147483647999}};
  for (const auto& [text, ms] : cases) EXPECT_EQ(ParseSecondsMs(text), ms) << text;
  // A decimal point needs digits on both sides, and the whole part goes through the int range, so
  // 2147483648.0 fails just as 2147483648 does.
  for (const char* text :
       {"",     ".",     "-",     "-.",         ".5",           "-.5",         "1.",   "-1.",
        "+0.5", "--0.5", "0-.5",  "1.-5",       "1.2.3",        "0,5",         " 0.5", "0.5 ",
        "1e3",  "1.5e3", "0x1.8", "2147483648", "2147483648.0", "-2147483648", "inf",  "nan",
        "y"})
    EXPECT_TRUE(Rejects(ParseSecondsMs, text)) << '"' << text << '"';
}

TEST(Conversions, ParseSize) {
  // K, M, G and T, in either case, multiply by 1024, 1024^2, 1024^3 and 1024^4. 16777215T is (2^24
  // - 1) * 2^40, the largest T count below 2^64.
  const std::pair<const char*, std::uint64_t> cases[] = {{"0", 0},
                                                         {"1K", 1024},
                                                         {"1k", 1024},
                                                         {"16M", 16777216},
                                                         {"2g", 2147483648ULL},
                                                         {"1T", 1099511627776ULL},
                                                         {"16777215T", 16777215ULL << 40},
                                                         {"123", 123}};
  for (const auto& [text, bytes] : cases) EXPECT_EQ(ParseSize(text), bytes) << text;
  // 16777216T would equal 2^64. A zero with a suffix and leading zeros such as 01M are refused,
  // while plain 0 is accepted.
  for (const char* text : {"", "0K", "K", "1.5M", "-1K", " 1K", "16777216T", "1KB", "01M"})
    EXPECT_TRUE(Rejects(ParseSize, text)) << '"' << text << '"';
}

TEST(Conversions, SizeToText) {
  // Below 1024 the plain count is printed with byte. Above that, two decimals are cut rather than
  // rounded, so 1075 / 1024 = 1.0498 prints 1.04. Gigabyte is the largest unit, so 2^64 - 1 bytes
  // print as 17179869183.99 gigabyte.
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "0 byte"},
      {1, "1 byte"},
      {1023, "1023 byte"},
      {1024, "1.00 kilobyte"},
      {1075, "1.04 kilobyte"},
      {1100, "1.07 kilobyte"},
      {1536, "1.50 kilobyte"},
      {1048576, "1.00 megabyte"},
      {33554432, "32.00 megabyte"},
      {1073741824, "1.00 gigabyte"},
      // Large enough that bytes * 100 would overflow 64 bits.
      {std::numeric_limits<std::uint64_t>::max(), "17179869183.99 gigabyte"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(SizeToText(bytes), text) << bytes;
}

TEST(Conversions, NumberTexts) {
  EXPECT_EQ(IntToText(0), "0");
  // The smallest int is written as -2147483647 - 1 because the literal 2147483648 does not fit an
  // int.
  EXPECT_EQ(IntToText(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(UnsignedToText(0), "0");
  EXPECT_EQ(UnsignedToText(18446744073709551615ULL), "18446744073709551615");
  EXPECT_EQ(SignedToText(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(SignedToText(-5), "-5");
  EXPECT_EQ(SignedToText(120), "120");
}

TEST(Conversions, SquareTexts) {
  // A square number is file + 8 * rank, counted from 0, so E4 is 4 + 8 * 3 = 28. The file letter
  // is accepted in either case.
  EXPECT_EQ(SquareToText(0), "a1");
  EXPECT_EQ(SquareToText(7), "h1");
  EXPECT_EQ(SquareToText(56), "a8");
  EXPECT_EQ(SquareToText(63), "h8");
  EXPECT_EQ(SquareFromChars('E', '4'), 28);
  EXPECT_EQ(SquareFromChars('e', '4'), 28);
  for (int square = 0; square < 64; ++square) {
    const std::string text = SquareToText(square);
    ASSERT_TRUE(IsFileChar(text[0]) && IsRankChar(text[1]));
    EXPECT_EQ(SquareFromChars(text[0], text[1]), square);
  }
  for (char c : {'i', 'I', '@', '`', '1'}) EXPECT_FALSE(IsFileChar(c)) << c;
  for (char c : {'0', '9', 'a'}) EXPECT_FALSE(IsRankChar(c)) << c;
  EXPECT_EQ(DigitValue('7'), 7);
}
