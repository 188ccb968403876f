// Program-wide named texts. Every user-visible word that more than one
// subsystem writes or parses lives here, so a reply, its parser and its help
// screen can never drift apart. Inline variables: one copy in the program,
// built before any global of a file that includes this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "util/whitespace.h"

// Builds a word list for binary search: sorted bytewise, duplicates removed,
// spare capacity released.
std::vector<std::string> MakeSortedWordList(const std::string* words, std::size_t count);
// Works like the std::string overload, for an array of C strings. Each pointer becomes a
// std::string before the shared template sorts the list and drops repeats. Each pointer has to
// name a nul-terminated string.
std::vector<std::string> MakeSortedWordList(const char* const* words, std::size_t count);

// Which processor primitives the bitboard operations use (informational).
inline const std::string POP_COUNT_IMPL_NAME_1 = "compiler builtin popcount";
// This holds the same text as POP_COUNT_IMPL_NAME_1, just as BIT_SCAN_IMPL_NAME_3 repeats
// BIT_SCAN_IMPL_NAME_1. Each is its own constant, so one can change without the others.
inline const std::string POP_COUNT_IMPL_NAME_2 = "compiler builtin popcount";
inline const std::string BIT_SCAN_IMPL_NAME_1 = "compiler builtin bit scan";
inline const std::string BIT_SCAN_IMPL_NAME_2 = "compiler builtin reverse bit scan";
inline const std::string BIT_SCAN_IMPL_NAME_3 = "compiler builtin bit scan";

// Castling as packed move words (king from/to squares, piece type 6); the
// _CHECK form carries check kind 1 in bit 21.
inline constexpr std::uint32_t CASTLE_WHITE_SHORT = 0x6184;
// Each _CHECK word is its plain word with bit 21 set: 0x6184 | 0x200000 gives 0x206184. Within
// each pair the low bits are identical, so an exact comparison with the plain word does not match
// a castle that gives check.
inline constexpr std::uint32_t CASTLE_WHITE_SHORT_CHECK = 0x206184;
inline constexpr std::uint32_t CASTLE_WHITE_LONG = 0x6084;
inline constexpr std::uint32_t CASTLE_WHITE_LONG_CHECK = 0x206084;
// The Black pair follows the same pattern: 0x206fbc is 0x6fbc with bit 21 set, and 0x206ebc is
// 0x6ebc with it set.
inline constexpr std::uint32_t CASTLE_BLACK_SHORT = 0x6fbc;
inline constexpr std::uint32_t CASTLE_BLACK_SHORT_CHECK = 0x206fbc;
inline constexpr std::uint32_t CASTLE_BLACK_LONG = 0x6ebc;
inline constexpr std::uint32_t CASTLE_BLACK_LONG_CHECK = 0x206ebc;

// PGN tags, results and castling in move text.
inline const std::string PGN_TAG_EVENT = "Event";
// PGN tag names are case-sensitive, so these spellings have to stay exact for tags written here to
// be read back by other PGN readers.
inline const std::string PGN_TAG_SITE = "Site";
inline const std::string PGN_TAG_DATE = "Date";
inline const std::string PGN_TAG_ROUND = "Round";
inline const std::string PGN_TAG_WHITE = "White";
inline const std::string PGN_TAG_BLACK = "Black";
inline const std::string PGN_TAG_RESULT = "Result";
inline const std::string PGN_TAG_TIME_CONTROL = "TimeControl";
inline const std::string PGN_TAG_FEN = "FEN";
// These are the four result markers PGN allows; "*" stands for a game still running or with an
// unknown result.
inline const std::string RESULT_WHITE_WINS = "1-0";
inline const std::string RESULT_BLACK_WINS = "0-1";
inline const std::string RESULT_DRAW = "1/2-1/2";
inline const std::string RESULT_UNKNOWN = "*";
// SAN castling uses the capital letter O, not the digit zero. The long form begins with the short
// one, so any parser that matches by prefix has to try "O-O-O" before "O-O".
inline const std::string SAN_CASTLE_SHORT = "O-O";
inline const std::string SAN_CASTLE_LONG = "O-O-O";

// Game-end reasons.
inline const std::string END_WHITE_MATES = "White mates";
// Each reason is a separate constant, so the wording for one side can change without touching the
// other.
inline const std::string END_BLACK_MATES = "Black mates";
inline const std::string END_WHITE_RESIGNS = "White resigns";
inline const std::string END_BLACK_RESIGNS = "Black resigns";
inline const std::string END_LOST_ON_TIME = "Lost on time";
inline const std::string END_STALEMATE = "Stalemate";
inline const std::string END_INSUFFICIENT_MATERIAL = "Insufficient material";
inline const std::string END_THREEFOLD_REPETITION = "Threefold repetition";
inline const std::string END_MUTUAL_AGREEMENT = "Mutual agreement";
inline const std::string END_FIFTY_MOVE_RULE = "Fifthy move rule";
inline const std::string END_ABORTED = "aborted";
inline const std::string END_UNKNOWN_REASON = "unknown reason";

// Reply words and error texts.
inline const std::string MSG_ERROR = "Error";
// These reply words are capitalised, while most ERR_ texts below start in lower case;
// ERR_STARTUP_COMMANDS is the exception.
inline const std::string MSG_ILLEGAL_MOVE = "Illegal move";
inline const std::string MSG_ILLEGAL_POSITION = "Illegal position";
inline const std::string EMPTY_STRING = "";
inline const std::string ERR_ARGUMENT_OUT_OF_BOUNDS = "argument out of bounds";
inline const std::string ERR_CANNOT_CHANGE_SIDES = "cannot change sides";
inline const std::string ERR_NOT_SUPPORTED_IN_BUILD = "command is not supported in this build";
inline const std::string ERR_NOT_SUPPORTED = "command is not supported";
inline const std::string ERR_NOT_LEGAL_NOW = "command not legal now";
inline const std::string ERR_PARSE_PERSONALITY = "could not parse personality";
inline const std::string ERR_PARSE_NEW_SIZE = "could not parse new size";
inline const std::string ERR_PARSE_TYPE = "could not parse type";
inline const std::string ERR_TOKENIZE = "could not tokenize the input string";
inline const std::string ERR_INPUT_LINE_TOO_LONG = "input line too long";
inline const std::string ERR_INTEGER_EXPECTED = "integer argument expected";
inline const std::string ERR_NOT_YOUR_TURN = "it is not your turn now";
inline const std::string ERR_INVALID_ARGUMENTS = "invalid argument(s)";
inline const std::string ERR_MISSING_PARAMETERS = "missing parameters";
inline const std::string ERR_NEED_FORCE_MODE = "must be in force mode";
inline const std::string ERR_NEED_ANALYZE_MODE = "must be in analyze mode";
inline const std::string ERR_NEXT_BUFFER_EMPTY = "next move buffer is empty";
inline const std::string ERR_NO_MOVES_TO_REMOVE = "no moves to remove";
inline const std::string ERR_NO_MOVE_TO_UNDO = "no move to undo";
inline const std::string ERR_NO_SEARCH_RUNNING = "no search running";
inline const std::string ERR_SEMICOLON_MISSING = "seperator missing (';')";
inline const std::string ERR_TOO_MANY_PARAMETERS = "too many parameters";
inline const std::string ERR_UNKNOWN_COMMAND = "unknown command";
inline const std::string ERR_UNKNOWN_HASHTABLE_TYPE = "unknown hashtable type";
inline const std::string ERR_UNKNOWN_VARIABLE = "unknown variable";
inline const std::string ERR_UNRECOGNIZED_COMMAND = "unrecognized command";
inline const std::string ERR_WRONG_ARGUMENT_COUNT = "wrong number of arguments";
inline const std::string ERR_LAST_TIME_CONTROL = "last time control must not terminate";
inline const std::string ERR_AMBIGUOUS_MOVE = "ambiguous move";
inline const std::string ERR_GAME_OVER = "game over";
inline const std::string ERR_INVALID_MOVE = "invalid move";
inline const std::string ERR_NO_CORRESPONDENCE = "no correspondence";
inline const std::string ERR_SYNTAX = "syntax error";
inline const std::string ERR_OPEN_FILE = "could not open file";
inline const std::string ERR_READ_FEN = "could not read FEN file";
inline const std::string ERR_READ_PGN = "could not read PGN file";
inline const std::string ERR_WRITE_FEN = "could not write FEN file";
inline const std::string ERR_WRITE_PGN = "could not write PGN file";
inline const std::string ERR_WRITE_SETTINGS = "could not write search settings file";
inline const std::string ERR_INVALID_FILE_DATA = "file contained invalid data";
inline const std::string ERR_FIXED_SETTINGS =
    "cannot modify fixed settings (you need a version compiled with variable settings)";
inline const std::string ERR_STARTUP_COMMANDS = "Error while parsing startup commands";
inline const std::string ERR_FEN_INCONSISTENT = "input inconsistent with FEN standard";
// This has no trailing space or colon, so whatever follows it has to supply its own separator.
inline const std::string ERR_STOPPED_AT = "stopped at";

// Command words of the console, XBoard and edit-mode languages.
inline const std::string CMD_CONSOLE = "console";
// Some command words have the same text as a constant of another group: CMD_EVAL and
// HASH_TYPE_EVAL are both "eval". They stay separate, so changing one leaves the other as it is.
inline const std::string CMD_EVAL = "eval";
inline const std::string CMD_FRITZ = "fritz";
inline const std::string CMD_HASH = "hash";
inline const std::string CMD_MODIFY_SETTINGS = "modify_settings";
inline const std::string CMD_PERSONALITY = "personality";
inline const std::string CMD_PROBE = "probe";
inline const std::string CMD_PROTOVER = "protover";
inline const std::string CMD_READ_SETTINGS = "read_settings";
inline const std::string CMD_XBOARD = "xboard";
inline const std::string CMD_ANALYZE = "analyze";
inline const std::string CMD_BLACK = "black";
inline const std::string CMD_COMPUTER = "computer";
inline const std::string CMD_CONTEMPT = "contempt";
inline const std::string CMD_DISPLAY = "display";
inline const std::string CMD_DISPLAY_SETTINGS = "display_settings";
inline const std::string CMD_DRAW = "draw";
inline const std::string CMD_EASY = "easy";
inline const std::string CMD_EDIT = "edit";
inline const std::string CMD_EXIT = "exit";
inline const std::string CMD_FORCE = "force";
inline const std::string CMD_GENERATE = "generate";
inline const std::string CMD_GO = "go";
inline const std::string CMD_HARD = "hard";
inline const std::string CMD_HELP = "help";
inline const std::string CMD_HINT = "hint";
inline const std::string CMD_ID = "id";
inline const std::string CMD_LEVEL = "level";
// CMD_MOVE_NOW and CMD_SEARCH_STATUS are the punctuation marks "?" and ".", not words. "." is also
// EDIT_CMD_DONE, so the text alone cannot tell those two apart; only the language being read can.
inline const std::string CMD_MOVE_NOW = "?";
inline const std::string CMD_NAME = "name";
inline const std::string CMD_NEW = "new";
inline const std::string CMD_NEXT = "next";
inline const std::string CMD_NOPOST = "nopost";
inline const std::string CMD_OTIM = "otim";
inline const std::string CMD_PING = "ping";
inline const std::string CMD_PLAYOTHER = "playother";
inline const std::string CMD_POST = "post";
inline const std::string CMD_QUIT = "quit";
inline const std::string CMD_RATING = "rating";
inline const std::string CMD_READ_FEN = "read_fen";
inline const std::string CMD_READ_PGN = "read_pgn";
inline const std::string CMD_REMOVE = "remove";
inline const std::string CMD_RESULT = "result";
inline const std::string CMD_SD = "sd";
inline const std::string CMD_SEARCH_STATUS = ".";
inline const std::string CMD_SETBOARD = "setboard";
inline const std::string CMD_ST = "st";
inline const std::string CMD_TB = "tb";
inline const std::string CMD_TC = "tc";
inline const std::string CMD_TIME = "time";
inline const std::string CMD_UNDO = "undo";
inline const std::string CMD_USERMOVE = "usermove";
inline const std::string CMD_VERIFY = "verify";
inline const std::string CMD_VERSION = "version";
inline const std::string CMD_WHITE = "white";
inline const std::string CMD_WRITE_FEN = "write_fen";
inline const std::string CMD_WRITE_PGN = "write_pgn";
inline const std::string CMD_WRITE_SETTINGS = "write_settings";
inline const std::string CMD_BK = "bk";
inline const std::string CMD_ICS = "ics";
inline const std::string CMD_PAUSE = "pause";
inline const std::string CMD_RESUME = "resume";
inline const std::string CMD_VARIANT = "variant";
inline const std::string CMD_ACCEPTED = "accepted";
inline const std::string CMD_RANDOM = "random";
inline const std::string CMD_REJECTED = "rejected";
inline const std::string EDIT_CMD_CANCEL = "cancel";
// Edit mode uses "#" to clear, and single letters for colour ("c") and side ("s").
inline const std::string EDIT_CMD_CLEAR = "#";
inline const std::string EDIT_CMD_DONE = ".";
inline const std::string EDIT_CMD_RESTORE = "restore";
inline const std::string EDIT_CMD_COLOR = "c";
inline const std::string EDIT_CMD_SIDE = "s";
inline const std::string CMD_OPTIMIZE_PIECE = "optimize_piece";
// ARG_ALL has to stay above BITBASE_TYPE_ALL, which copies it. Inline variables of one header are
// built in the order they are defined, so a constant made from another only sees that one's text
// when it is defined earlier.
inline const std::string ARG_ALL = "all";

// Words accepted as start-up options, sorted bytewise for binary search.
inline const std::vector<std::string> STARTUP_COMMANDS = [] {
  // The array copies 24 words in any order, because MakeSortedWordList sorts them bytewise and
  // drops repeats. A new start-up option is added by appending its constant here; "read_fen",
  // "read_pgn" and "read_settings" still end up side by side. The lambda runs when
  // STARTUP_COMMANDS is built, so every constant it names has to be defined above it.
  const std::string words[] = {CMD_XBOARD,      CMD_PROTOVER,
                               CMD_EASY,        CMD_EVAL,
                               CMD_CONTEMPT,    CMD_HASH,
                               CMD_HELP,        CMD_ID,
                               CMD_LEVEL,       CMD_MODIFY_SETTINGS,
                               CMD_PERSONALITY, CMD_PROBE,
                               CMD_QUIT,        CMD_SD,
                               CMD_SETBOARD,    CMD_ST,
                               CMD_TB,          CMD_TC,
                               CMD_VERSION,     CMD_READ_FEN,
                               CMD_READ_PGN,    CMD_READ_SETTINGS,
                               CMD_GENERATE,    CMD_VERIFY};
  // The sizeof ratio counts the array's elements, so the count follows the array as words are
  // added or removed.
  return MakeSortedWordList(words, sizeof(words) / sizeof(words[0]));
}();

// Console and protocol messages.
inline const std::string MSG_COMMAND_IGNORED = "Command ignored";
inline const std::string MSG_DEPTH = "Depth";
inline const std::string MSG_DRAW_OFFER_RECEIVED = "Draw offer received";
inline const std::string MSG_EDIT_MODE_ABORTED = "Edit mode aborted";
inline const std::string MSG_ACCEPTS_DRAW = "Orvex accepts draw offer";
// The inner quotes are escaped in the literal, so the user sees type "draw" to accept with plain
// double quotes.
inline const std::string MSG_OFFERS_DRAW = "Orvex offers draw. (Note: type \"draw\" to accept)";
inline const std::string MSG_PLAYED = "Orvex played";
inline const std::string MSG_RESIGNS = "Congratulations! Orvex resigns.";
inline const std::string MSG_SUGGESTS = "Orvex suggests";
inline const std::string MSG_WANTS_TO_PLAY_ON = "Orvex wants to play on";
inline const std::string MSG_HINT_FAILED =
    "Hint request could not be responded, because no legal move was found";
inline const std::string MSG_OK = "OK";
inline const std::string MSG_PREDICTED_MOVE_MADE = "Predicted move made";
inline const std::string MSG_CURRENT_POSITION_IS = "Current position is";
inline const std::string MSG_INVALID = "invalid";
inline const std::string MSG_VALID = "valid";
inline const std::string MSG_NEXT_FAILED = "move(s) could not be made, because next move buffer is empty";
inline const std::string MSG_COULD_NOT_UNDO = "could not undo";
inline const std::string MSG_UNDO_START_REACHED = "move(s), because start position has been reached";
// These are six greetings under numbered names, and none of them ends in punctuation.
inline const std::string GREETING_1 = "Hallo";
inline const std::string GREETING_2 = "Guten Tag";
inline const std::string GREETING_3 = "Welcome";
inline const std::string GREETING_4 = "Orvex welcomes you";
inline const std::string GREETING_5 = "Orvex ist bereit";
inline const std::string GREETING_6 = "Ave und beim Jupiter";

// XBoard output keywords, feature names and the variant.
inline const std::string XB_FEATURE = "feature";
inline const std::string XB_MOVE = "move";
// XB_OFFER_DRAW is two words joined by a space and is sent as one keyword.
inline const std::string XB_OFFER_DRAW = "offer draw";
inline const std::string XB_PONG = "pong";
inline const std::string XB_RESIGN = "resign";
inline const std::string XB_TELL_USER = "telluser";
// Several feature names reuse the constant of the command with the same word. The feature
// announced and the command later parsed are then one string and cannot drift apart.
inline const std::string FEATURE_ANALYZE = CMD_ANALYZE;
inline const std::string FEATURE_COLORS = "colors";
inline const std::string FEATURE_DONE = "done";
inline const std::string FEATURE_DRAW = CMD_DRAW;
inline const std::string FEATURE_ICS = CMD_ICS;
inline const std::string FEATURE_PAUSE = CMD_PAUSE;
inline const std::string FEATURE_MY_NAME = "myname";
// FEATURE_NAME has the same text as CMD_NAME but is its own constant.
inline const std::string FEATURE_NAME = "name";
inline const std::string FEATURE_PING = CMD_PING;
inline const std::string FEATURE_PLAYOTHER = CMD_PLAYOTHER;
inline const std::string FEATURE_RESUME = CMD_RESUME;
inline const std::string FEATURE_REUSE = "reuse";
inline const std::string FEATURE_SAN = "san";
inline const std::string FEATURE_SETBOARD = CMD_SETBOARD;
inline const std::string FEATURE_SIGINT = "sigint";
inline const std::string FEATURE_SIGTERM = "sigterm";
inline const std::string FEATURE_TIME = CMD_TIME;
inline const std::string FEATURE_USERMOVE = CMD_USERMOVE;
inline const std::string FEATURE_VARIANTS = "variants";
// VARIANT_NORMAL has the same text as SEARCH_TYPE_NORMAL but is its own constant.
inline const std::string VARIANT_NORMAL = "normal";
inline const std::string XB_HINT = "Hint";

// Hash tables, databases, board labels and memory units.
inline const std::string HASH_TYPE_EVAL = "eval";
// HASH_TYPE_ words give the short names of three tables, and HASH_NAME_ words give the long names
// of the same tables in the same order.
inline const std::string HASH_TYPE_PAWN = "pawn";
inline const std::string HASH_TYPE_TRANS = "trans";
inline const std::string HASH_NAME_EVAL = "evaluation hashtable";
inline const std::string HASH_NAME_PAWN = "pawn hashtable";
inline const std::string HASH_NAME_TRANS = "transposition table";
inline const std::string TABLEBASE_TYPE_NALIMOV = "nalimov";
// SINGLE_PAWN_DATA_FILE is a relative path to a C++ header, unlike the two .obb file names below
// it.
inline const std::string SINGLE_PAWN_DATA_FILE = "bitbases/single_pawn_bitbases_data.h";
inline const std::string TWO_PAWNS_BITBASE_FILE = "kp_kp.obb";
inline const std::string RAMMED_PAWN_BITBASE_FILE = "kpp_kp_ram.obb";
// BITBASE_TYPE_ALL copies ARG_ALL, so the word "all" is written in one place only.
inline const std::string BITBASE_TYPE_ALL = ARG_ALL;
inline const std::string BITBASE_TYPE_SINGLE_PAWN = "single_pawn";
inline const std::string BITBASE_TYPE_TWO_PAWNS = "two_pawns";
inline const std::string BITBASE_TYPE_RAMMED_PAWN = "rammed_pawn";
inline const std::string BITBASE_TYPE_GENERIC = "generic";
// These lists are built by concatenation with single spaces, so GENERATABLE_BITBASE_TYPES reads
// "two_pawns rammed_pawn". The single-pawn type appears only in the verifiable list, and neither
// list holds "all" or "generic".
inline const std::string GENERATABLE_BITBASE_TYPES = BITBASE_TYPE_TWO_PAWNS + " " + BITBASE_TYPE_RAMMED_PAWN;
inline const std::string VERIFIABLE_BITBASE_TYPES =
    BITBASE_TYPE_SINGLE_PAWN + " " + BITBASE_TYPE_TWO_PAWNS + " " + BITBASE_TYPE_RAMMED_PAWN;
inline const std::string LABEL_CASTLING = "castle possibilities";
inline const std::string LABEL_EN_PASSANT = "en-passant square";
inline const std::string LABEL_NONE = "none";
inline const std::string LABEL_SIDE_ON_MOVE = "side on move";
// SizeToText in conversions.cpp prints these unit words after a space, with no plural: 1536 bytes
// print as "1.50 kilobyte" and 512 bytes as "512 byte".
inline const std::string UNIT_BYTE = "byte";
inline const std::string UNIT_KILOBYTE = "kilobyte";
inline const std::string UNIT_MEGABYTE = "megabyte";
inline const std::string UNIT_GIGABYTE = "gigabyte";

// Driver, log and protocol texts.
inline const std::string MSG_ANALYZE_COMPATIBILITY = "Entering analyze compatibility mode";
// LOG_FIELD_FEN copies the PGN tag "FEN", so the log field and the tag always match.
inline const std::string LOG_FIELD_FEN = PGN_TAG_FEN;
inline const std::string LOG_RECEIVED_INPUT = "Orvex received input";
inline const std::string LOG_FIELD_MAX_DEPTH = "max_depth";
inline const std::string LOG_FIELD_MAX_TIME_LIMIT = "max_time_limit";
inline const std::string LOG_NOT_SENT_TO_XBOARD = "not sent to xboard";
inline const std::string LOG_FIELD_SEARCH_SETTINGS = "search settings";
inline const std::string LOG_STARTING_SEARCH = "starting search";
inline const std::string LOG_FIELD_TYPE = "type";
inline const std::string MSG_UNEXPECTED_PROTOVER =
    "Unexpected xboard protocol version. Executing command \"xboard\" instead";
inline const std::string LOG_FIELD_VARIABLE_TIME_LIMIT = "variable_time_limit";
inline const std::string MSG_FUTURE_PROTOVER =
    "Future XBoard protocol version not support, falling back to version 2";
inline const std::string SEARCH_TYPE_NORMAL = "normal";
// SEARCH_TYPE_ANALYZE has the same text as CMD_ANALYZE but stays its own constant.
inline const std::string SEARCH_TYPE_ANALYZE = "analyze";
inline const std::string SEARCH_TYPE_PONDERING = "pondering";
inline const std::string SEARCH_TYPE_PUZZLE = "puzzle";
inline const std::string SETTING_TYPE_BOOLEAN = "boolean";
inline const std::string SETTING_TYPE_INTEGER = "integer";

// Settings error texts; the *_PREFIX texts get the offending word appended.
inline const std::string ERR_INDEX_OUT_OF_BOUNDS = "index out of bounds";
// Only the *_PREFIX texts end in ": ", so the appended word follows after a space.
// ERR_UNKNOWN_VARIABLE_PREFIX is ERR_UNKNOWN_VARIABLE's text followed by ": ".
inline const std::string ERR_INVALID_SIZE = "invalid size";
inline const std::string ERR_NOT_INITIALIZED = "not initialized";
inline const std::string ERR_VALUE_OUT_OF_BOUNDS = "value out of bounds";
inline const std::string ERR_PARSE_BOOLEAN_PREFIX = "could not parse boolean: ";
inline const std::string ERR_PARSE_INTEGER_PREFIX = "could not parse integer: ";
inline const std::string ERR_OPEN_FILE_PREFIX = "could not open file: ";
inline const std::string ERR_WRITE_FILE_PREFIX = "could not write file: ";
inline const std::string ERR_PARSE_NEW_VALUE_PREFIX = "could not parse new value: ";
inline const std::string ERR_EQUALS_MISSING = "seperator missing ('=')";
inline const std::string ERR_UNKNOWN_VARIABLE_PREFIX = "unknown variable: ";

// Personality names.
inline const std::string PERSONALITY_VORELIN = "Vorelin";
// There are twenty personality names here. PERSONALITY_ORVEX also gives ENGINE_DISPLAY_NAME below,
// so it has to stay defined above that line.
inline const std::string PERSONALITY_OSMIR = "Osmir";
inline const std::string PERSONALITY_BRAKMUND = "Brakmund";
inline const std::string PERSONALITY_TESKOVAR = "Teskovar";
inline const std::string PERSONALITY_SILVARANDE = "Silvarande";
inline const std::string PERSONALITY_DORNEL = "Dornel";
inline const std::string PERSONALITY_JASKOL = "Jaskol";
inline const std::string PERSONALITY_RUVENKO = "Ruvenko";
inline const std::string PERSONALITY_PELGRAU = "Pelgrau";
inline const std::string PERSONALITY_OMBRECHT = "Ombrecht";
inline const std::string PERSONALITY_FEYLAND = "Feyland";
inline const std::string PERSONALITY_HOLLUMAR = "Hollumar";
inline const std::string PERSONALITY_WENDRIK = "Wendrik";
inline const std::string PERSONALITY_ZARNOW = "Zarnow";
inline const std::string PERSONALITY_ZEB = "Zeb";
inline const std::string PERSONALITY_ULBRECHT = "Ulbrecht";
inline const std::string PERSONALITY_RANDOM = "Random";
inline const std::string PERSONALITY_DEFAULT = "Default";
inline const std::string PERSONALITY_ORVEX = "Orvex";
inline const std::string PERSONALITY_INCOGNITO = "Incognito";

// Boolean words, engine identity and build description.
inline const std::string TRUE_TEXT = "true";
// TRUE_TEXT and FALSE_TEXT are lower case, so the spellings written out and the spellings parsed
// back are the same pair.
inline const std::string FALSE_TEXT = "false";
// ENGINE_DISPLAY_NAME copies the personality constant, while ENGINE_NAME is a literal of its own.
// Their texts are equal, but renaming one does not rename the other.
inline const std::string ENGINE_DISPLAY_NAME = PERSONALITY_ORVEX;
inline const std::string BUILD_SETTINGS_KIND = "variable";
inline const std::string BUILD_ARCHITECTURE = "AMD Athlon 64 compatible";
inline const std::string BUILD_PLATFORM = "Unix";
inline const std::string ENGINE_NAME = "Orvex";
inline const std::string ENGINE_VERSION = "2.0.2";
// This joins ENGINE_NAME, " v" and ENGINE_VERSION, with no space between the v and the version.
inline const std::string ENGINE_FULL_NAME = ENGINE_NAME + " v" + ENGINE_VERSION;
// Values start in column 25; the version text shows this verbatim.
inline const std::string BUILD_INFO =
    "build: " + ENGINE_DISPLAY_NAME + " with " + BUILD_SETTINGS_KIND + " search extensions\n" +
    "\ninline assembler:       disabled\n" + "move generator cache:   disabled\n" +
    "tablebase support:      enabled\n" + "architecture:           " + BUILD_ARCHITECTURE +
    "\nplatform:               " + BUILD_PLATFORM + "\n";
// BUILD_INFO above ends in its own newline. In it each label is padded to 24 characters ("inline
// assembler:" is 17 characters plus 7 spaces), so a new row has to be padded the same way.
inline const std::string AUTHOR_LINE = "by the Orvex developers";
