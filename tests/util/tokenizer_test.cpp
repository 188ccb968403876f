/*
 * Tests Tokenize and a few small string helpers. Tokenize splits text at the separator characters
 * and joins quoted parts glued to neighbouring text into one word. It also takes the opening
 * characters, the closing characters matched to them by position, and the characters to keep in
 * the output. The local helpers fix the argument sets the engine's callers use. The cases cover
 * empty input, empty quotes, unmatched closers, unterminated parts and a very long line.
 */
#include "util/tokenizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "util/header_constants.h"

using OrvexUtils::Tokenize;
using Words = std::vector<std::string>;

namespace {

// The argument sets of the engine's callers.
Words InputLine(const std::string& text) { return Tokenize(text, WHITESPACE, "\"'", "\"'", ""); }
Words JobDescription(const std::string& text) { return Tokenize(text, WHITESPACE, "\"'[{", "\"']}", "[]"); }

}  // namespace

TEST(Tokenizer, InputLines) {
  // An empty quoted part still yields a word, so "\"\"" gives one empty string while blank input
  // gives none. A quote of one kind is ordinary text inside the other kind.
  const std::pair<std::string, Words> cases[] = {
      {"", {}},
      {" \t\r\n ", {}},
      {"go", {"go"}},
      {"  level  40 5\t0\r\n", {"level", "40", "5", "0"}},
      {"say \"hello world\"", {"say", "hello world"}},
      {"a\"b c\"d", {"ab cd"}},
      {"'it''s'", {"its"}},
      {"\"\"", {""}},
      {"x \"\" y", {"x", "", "y"}},
      {"\"a'b\"", {"a'b"}},
      {"a\"b c\" d", {"ab c", "d"}},
      {"pre\"x y\"post tail", {"prex ypost", "tail"}},
      {"\"one two\"'three four'", {"one twothree four"}},
      {"\"a\" \"b\"", {"a", "b"}},
  };
  for (const auto& [text, words] : cases) EXPECT_EQ(InputLine(text), words) << text;
}

TEST(Tokenizer, JobDescriptionsKeepBracketsDropBraces) {
  EXPECT_EQ(JobDescription("[1 2] x"), (Words{"[1 2]", "x"}));
  EXPECT_EQ(JobDescription("{1 2}"), (Words{"1 2"}));
  // No nesting: the first matching closing character ends the part.
  EXPECT_EQ(JobDescription("[a [b] c]"), (Words{"[a [b]", "c]"}));
  // A closing character without an opening one is ordinary.
  EXPECT_EQ(JobDescription("a] }b"), (Words{"a]", "}b"}));
}

TEST(Tokenizer, SettingsListsSplitAtSemicolons) {
  // A quoted semicolon does not split the text, and the empty part between ";;" is dropped.
  EXPECT_EQ(Tokenize("a=1;b = \"x;y\";;c", ";", "\"'", "\"'", ""), (Words{"a=1", "b = x;y", "c"}));
}

TEST(Tokenizer, UnterminatedQuoteThrows) {
  // Each text opens a part whose matching closer never comes; "{x]" throws because ] closes only
  // [.
  for (const char* text : {"\"", "go \"abc", "a b c 'd", "x\"y", "'a'\"b", "[x", "{x]"}) {
    EXPECT_THROW(JobDescription(text), OrvexUtils::unterminated_embedded_string_exception) << text;
  }
  EXPECT_THROW(InputLine("ok 'open"), OrvexUtils::tokenize_exception);
}

TEST(Tokenizer, ManyGluedQuotesOnOneLineAreLinear) {
  // Each glued part used to cost a recursion and a copy of the rest of the
  // line; a long line must neither overflow the stack nor take quadratic time.
  std::string line;
  std::string expected;
  // Each "\"a b\"c" becomes "a bc", and the 200000 glued parts join into a single word.
  for (int i = 0; i < 200000; ++i) {
    line += "\"a b\"c";
    expected += "a bc";
  }
  line += " end";
  const Words words = InputLine(line);
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0], expected);
  EXPECT_EQ(words[1], "end");
}

TEST(Tokenizer, ReadEmbeddedStringMovesCursor) {
  const std::string text = "x[ab]y";
  std::size_t cursor = 1;
  // The read starts on the [ at index 1 and keeps it, since [ is in the kept set. It returns the
  // text up to the ], without the ], and leaves the cursor at 5, just past the ].
  EXPECT_EQ(OrvexUtils::ReadEmbeddedString(text, cursor, ']', "["), "[ab");
  EXPECT_EQ(cursor, 5u);
  cursor = 1;
  // There is no ) in the text, so the read throws.
  EXPECT_THROW(OrvexUtils::ReadEmbeddedString(text, cursor, ')', ""),
               OrvexUtils::unterminated_embedded_string_exception);
}

TEST(StringHelpers, TrimReplaceStartsWith) {
  const std::pair<std::string, std::string> trims[] = {
      {"  a b  ", "a b"}, {" \t\r\n", ""}, {"", ""}, {"x", "x"}, {"\tname = 3\r\n", "name = 3"}};
  for (auto [text, trimmed] : trims) EXPECT_EQ(TrimChars(text, WHITESPACE), trimmed);

  EXPECT_EQ(ReplaceChar("a,b,,c", ',', ' '), "a b  c");
  EXPECT_EQ(ReplaceChar("", ',', ' '), "");

  EXPECT_TRUE(StartsWith("setboard", "set"));
  EXPECT_TRUE(StartsWith("set", "set"));
  // An empty prefix matches any string.
  EXPECT_TRUE(StartsWith("set", ""));
  EXPECT_FALSE(StartsWith("se", "set"));
  EXPECT_FALSE(StartsWith("sat", "set"));
}

TEST(StringHelpers, CompareByNameOrdersRowsBytewise) {
  struct Row {
    const char* name;
    int value;
  };
  // Bytewise order puts "Set" before every lowercase name and the 0xe9 byte last, so bytes compare
  // as unsigned values.
  std::vector<Row> rows = {{"st", 1}, {"sd", 2}, {"setboard", 3}, {"Set", 4}, {"\xe9", 5}};
  std::sort(rows.begin(), rows.end(), CompareByName<Row>);
  std::vector<int> order;
  for (const Row& row : rows) order.push_back(row.value);
  EXPECT_EQ(order, (std::vector<int>{4, 2, 3, 1, 5}));

  using Pair = std::pair<std::string, int>;
  EXPECT_TRUE(CompareByName(Pair{"read", 0}, Pair{"read_fen", 0}));
  // Rows with equal names never compare as less, whatever their values.
  EXPECT_FALSE(CompareByName(Pair{"read", 0}, Pair{"read", 1}));
}
