/*
 * Pins the header's constants: the startup command list, the packed castling move words, the
 * joined descriptive texts, and message strings that are either shared or exact. The last test
 * covers MakeSortedWordList, which takes an array and a count. It returns the words sorted
 * bytewise with duplicates removed, for arrays of std::string and of C strings alike.
 */
#include "util/header_constants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

TEST(HeaderConstants, StartupCommandsAreTheSortedOptionWords) {
  // Comparing with this alphabetical list pins both the content and the order, and the binary
  // searches below depend on that order.
  const std::vector<std::string> expected = {"contempt",
                                             "easy",
                                             "eval",
                                             "generate",
                                             "hash",
                                             "help",
                                             "id",
                                             "level",
                                             "modify_settings",
                                             "personality",
                                             "probe",
                                             "protover",
                                             "quit",
                                             "read_fen",
                                             "read_pgn",
                                             "read_settings",
                                             "sd",
                                             "setboard",
                                             "st",
                                             "tb",
                                             "tc",
                                             "verify",
                                             "version",
                                             "xboard"};
  EXPECT_EQ(STARTUP_COMMANDS, expected);
  EXPECT_TRUE(std::binary_search(STARTUP_COMMANDS.begin(), STARTUP_COMMANDS.end(), "setboard"));
  EXPECT_FALSE(std::binary_search(STARTUP_COMMANDS.begin(), STARTUP_COMMANDS.end(), "go"));
}

TEST(HeaderConstants, CastlingWordsAndTheirCheckForms) {
  struct Case {
    std::uint32_t plain, check;
    int from, to;
  };
  // Each word packs the from square in bits 0-5, the to square in bits 6-11 and the value 6 from
  // bit 12, and the check form adds 2097152, which is bit 21. For white short: 4 + 6 * 64 + 6 *
  // 4096 = 24964.
  const Case cases[] = {{CASTLE_WHITE_SHORT, CASTLE_WHITE_SHORT_CHECK, 4, 6},
                        {CASTLE_WHITE_LONG, CASTLE_WHITE_LONG_CHECK, 4, 2},
                        {CASTLE_BLACK_SHORT, CASTLE_BLACK_SHORT_CHECK, 60, 62},
                        {CASTLE_BLACK_LONG, CASTLE_BLACK_LONG_CHECK, 60, 58}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.plain, static_cast<std::uint32_t>(c.from | c.to << 6 | 6 << 12));
    EXPECT_EQ(c.check - c.plain, 2097152u);
  }
  EXPECT_EQ(CASTLE_WHITE_SHORT, 24964u);
  // For black long with check: 60 + 58 * 64 + 24576 + 2097152 = 2125500.
  EXPECT_EQ(CASTLE_BLACK_LONG_CHECK, 2125500u);
}

TEST(HeaderConstants, JoinedTextsAndIdentity) {
  EXPECT_EQ(ENGINE_FULL_NAME, "Orvex v2.0.2");
  EXPECT_EQ(GENERATABLE_BITBASE_TYPES, "two_pawns rammed_pawn");
  // The verifiable types are the generatable ones with single_pawn in front.
  EXPECT_EQ(VERIFIABLE_BITBASE_TYPES, "single_pawn two_pawns rammed_pawn");
  EXPECT_EQ(BUILD_INFO,
            "build: Orvex with variable search extensions\n"
            "\n"
            "inline assembler:       disabled\n"
            "move generator cache:   disabled\n"
            "tablebase support:      enabled\n"
            "architecture:           AMD Athlon 64 compatible\n"
            "platform:               Unix\n");
  // Every value of the four aligned lines starts in column 25.
  for (const char* label :
       {"inline assembler:", "move generator cache:", "tablebase support:", "architecture:", "platform:"}) {
    const std::size_t at = BUILD_INFO.find(label);
    ASSERT_NE(at, std::string::npos) << label;
    const std::size_t value = BUILD_INFO.find_first_not_of(' ', at + std::string(label).size());
    // rfind finds the newline that ends the previous line, so this difference minus one is the
    // value's zero-based offset within its line.
    EXPECT_EQ(value - BUILD_INFO.rfind('\n', at) - 1, 24u) << label;
  }
  // The author text must be a single line that is not empty.
  EXPECT_FALSE(AUTHOR_LINE.empty());
  EXPECT_EQ(AUTHOR_LINE.find('\n'), std::string::npos);
}

TEST(HeaderConstants, SharedTextsAndKnownMisspellings) {
  // Each pair must hold identical text, so changing only one of them fails here.
  EXPECT_EQ(EDIT_CMD_DONE, CMD_SEARCH_STATUS);
  EXPECT_EQ(HASH_TYPE_EVAL, CMD_EVAL);
  EXPECT_EQ(SEARCH_TYPE_NORMAL, VARIANT_NORMAL);
  // The remaining texts are pinned byte for byte, spelling included.
  EXPECT_EQ(CMD_MOVE_NOW, "?");
  EXPECT_EQ(CMD_WRITE_SETTINGS, "write_settings");
  EXPECT_EQ(END_FIFTY_MOVE_RULE, "Fifthy move rule");
  EXPECT_EQ(ERR_SEMICOLON_MISSING, "seperator missing (';')");
  EXPECT_EQ(MSG_OFFERS_DRAW, "Orvex offers draw. (Note: type \"draw\" to accept)");
  EXPECT_EQ(WHITESPACE, " \t\r\n");
  EXPECT_EQ(PERSONALITY_INCOGNITO, "Incognito");
}

TEST(HeaderConstants, MakeSortedWordList) {
  // Duplicates collapse to one entry and only the first count elements are read, so a count of 0
  // gives an empty list even for a one-word array.
  const std::string twice[] = {"st", "sd", "st", "a"};
  EXPECT_EQ(MakeSortedWordList(twice, 4), (std::vector<std::string>{"a", "sd", "st"}));
  const std::string one[] = {"zz"};
  EXPECT_EQ(MakeSortedWordList(one, 1), std::vector<std::string>{"zz"});
  EXPECT_TRUE(MakeSortedWordList(one, 0).empty());
  // Bytewise order: upper case before lower, a prefix before its extensions.
  const char* mixed[] = {"read_pgn", "read", "Read", "\xe9t\xe9", "z"};
  // std::string compares as unsigned bytes, so a word whose first byte is above 0x7F sorts after
  // all ASCII words.
  EXPECT_EQ(MakeSortedWordList(mixed, 5),
            (std::vector<std::string>{"Read", "read", "read_pgn", "z", "\xe9t\xe9"}));
}
