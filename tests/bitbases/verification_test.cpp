// Bitbase verification against test tables: what the handler hears (counts,
// order, stops), the failures for missing tablebases, and wrong entries found
// in every position that reads them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "bitbases/bitbase_verification.h"
#include "bitbases/bitbases.h"
#include "bitbases/pawn_ending_tables.h"
#include "core/bitops.h"
#include "core/board.h"
#include "util/header_constants.h"
#include "util/output_log.h"

namespace bitbase_test {
namespace {

using namespace OrvexGenerator;

// Records what a verification reports; answers `go_on` to wrong results and
// missing positions.
class RecordingHandler : public VerificationHandler {
 public:
  explicit RecordingHandler(bool answer = true) : go_on(answer) {}
  void OnStart(const std::string& name) override { events.push_back("start " + name); }
  void OnFinish(const std::string& name, int result) override {
    events.push_back("finish " + name + " " + std::to_string(result));
  }
  void OnPositionVerified(const Board&) override { ++verified; }
  bool OnWrongResult(const Board& board) override {
    wrong.push_back(board);
    return go_on;
  }
  bool OnPositionNotFound(const Board& board) override {
    not_found.push_back(board);
    return go_on;
  }

  bool go_on;
  std::vector<std::string> events;
  long verified = 0;
  std::vector<Board> wrong, not_found;
};

using Verifier = int (*)(VerificationHandler&);

// Unloads the bitbase files at the end of a test that pointed the probes
// elsewhere.
class TwoPawnsDataGuard {
 public:
  ~TwoPawnsDataGuard() { OrvexBitbases::two_pawns_bitbase_data = nullptr; }
};

// The kp_kp bytes that the tables' pattern calls for, laid out as the probes
// read them: White to move, White's pawn on files a-d.
std::vector<std::uint8_t> PatternBitbase() {
  std::vector<std::uint8_t> bytes(OrvexBitbases::TWO_PAWNS_BITBASE_SIZE, 0);
  for (int row = 1; row <= 6; ++row)
    for (int file = 0; file < 4; ++file)
      for (int bp = 8; bp < 56; ++bp)
        for (int wk = 0; wk < 64; ++wk)
          for (int bk = 0; bk < 64; ++bk) {
            const int wp = row * 8 + file;
            if (!LegalKpkp(WHITE, wk, bk, wp, bp)) continue;
            const int offset = ((row - 1) * 4 + file) * 49152 + (bp - 8) * 1024 + wk * 16 + (bk & 15);
            bytes[size_t(offset)] |= std::uint8_t(PatternEntry(WHITE, wk, bk, wp, bp) << (2 * (bk >> 4)));
          }
  return bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int Sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

TEST(BitbaseVerification, WithoutTablebasesEachStartsAndThenFails) {
  if (TablebasesOpened()) GTEST_SKIP() << "tablebases were opened earlier in this process";
  const struct {
    Verifier verify;
    const char* name;
  } cases[] = {{&VerifySinglePawnBitbase, "single_pawn"},
               {&VerifyTwoPawnsBitbase, "two_pawns"},
               {&VerifyRammedPawnBitbase, "rammed_pawn"}};
  for (const auto& c : cases) {
    RecordingHandler handler;
    try {
      c.verify(handler);
      ADD_FAILURE() << c.name << " did not fail";
    } catch (const VerificationFailed& failure) {
      EXPECT_EQ(failure.What(), "tablebases not loaded");
    }
    EXPECT_EQ(handler.events, std::vector<std::string>{std::string("start ") + c.name});
    EXPECT_EQ(handler.verified, 0);
  }
}

TEST(BitbaseVerification, BuiltInSinglePawnTableAgreesWithExactTables) {
  ScratchDir tables;
  WriteKpkTables(tables);
  OpenTables(tables);
  RecordingHandler handler;
  EXPECT_EQ(VerifySinglePawnBitbase(handler), VERIFICATION_PASSED);
  EXPECT_EQ(handler.verified, 331352);
  EXPECT_TRUE(handler.wrong.empty());
  EXPECT_EQ(handler.events, (std::vector<std::string>{"start single_pawn", "finish single_pawn 1"}));
}

TEST(BitbaseVerification, TablesWithoutTheEndingFailWithItsText) {
  ScratchDir only_kpk, only_kpkp;
  WriteDrawnKpkTables(only_kpk);
  WriteDrawnKpkpTables(only_kpkp);
  const struct {
    const ScratchDir* tables;
    Verifier verify;
    const char* text;
  } cases[] = {
      {&only_kpkp, &VerifySinglePawnBitbase, "endgame king+pawn vs king not available"},
      {&only_kpk, &VerifyTwoPawnsBitbase, "endgame king+pawn vs king+pawn not available"},
      {&only_kpk, &VerifyRammedPawnBitbase, "endgame king+pawn+pawn vs king+pawn not available"},
  };
  for (const auto& c : cases) {
    OpenTables(*c.tables);
    RecordingHandler handler;
    try {
      c.verify(handler);
      ADD_FAILURE() << c.text;
    } catch (const VerificationFailed& failure) {
      EXPECT_EQ(failure.What(), c.text);
    }
    EXPECT_EQ(handler.events.size(), 1u) << c.text;
  }
}

// Without kp_kp.obb loaded the very first legal position finds no bitbase;
// a handler that stops gets no finish call and the result is "skipped".
TEST(BitbaseVerification, AnUnloadedFileStopsAtTheFirstPositionAsSkipped) {
  ScratchDir tables;
  WriteDrawnKpkpTables(tables);
  OpenTables(tables);
  TwoPawnsDataGuard guard;
  OrvexBitbases::two_pawns_bitbase_data = nullptr;
  RecordingHandler handler(false);
  EXPECT_EQ(VerifyTwoPawnsBitbase(handler), VERIFICATION_SKIPPED);
  EXPECT_EQ(handler.events, std::vector<std::string>{"start two_pawns"});
  ASSERT_EQ(handler.not_found.size(), 1u);
  const Board& first = handler.not_found[0];
  EXPECT_EQ(first.side_to_move, WHITE);
  EXPECT_EQ(first.pieces[WHITE].king_square, Sq("a1"));
  EXPECT_EQ(first.pieces[BLACK].king_square, Sq("c1"));
  EXPECT_EQ(first.squares[Sq("a2")], PAWN);
  EXPECT_EQ(first.squares[Sq("b2")], -PAWN);
}

// The silent handler writes the first failure, with the board and its state
// lines, to the log only, and stops there.
TEST(BitbaseVerification, SilentHandlerLogsTheFirstFailureOnly) {
  ScratchDir drawn_kpk, kpkp, logs;
  // All-draw king and pawn against king tables: the built-in table's first
  // win is a wrong result.
  WriteDrawnKpkTables(drawn_kpk);
  WriteDrawnKpkpTables(kpkp);
  TwoPawnsDataGuard guard;
  OrvexBitbases::two_pawns_bitbase_data = nullptr;

  const struct {
    const ScratchDir* tables;
    Verifier verify;
    int result;
    const char* reason;
  } cases[] = {{&drawn_kpk, &VerifySinglePawnBitbase, VERIFICATION_FAILED, "invalid result"},
               {&kpkp, &VerifyTwoPawnsBitbase, VERIFICATION_SKIPPED, "position not found"}};
  for (const auto& c : cases) {
    OpenTables(*c.tables);
    const std::string log_path = logs.File(c.reason);
    ASSERT_TRUE(output_log.SetFileName(log_path));
    std::ostringstream console;
    std::streambuf* saved = std::cout.rdbuf(console.rdbuf());
    SilentVerificationHandler handler;
    const int result = c.verify(handler);
    std::cout.rdbuf(saved);
    output_log.SetFileName("");
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(console.str(), "");
    const std::string log = ReadFile(log_path);
    const std::string head = std::string("Verification failed (reason: ") + c.reason + "):\n";
    ASSERT_NE(log.find(head), std::string::npos) << log;
    EXPECT_EQ(log.find(head), log.rfind(head));
    EXPECT_NE(log.find(LABEL_SIDE_ON_MOVE), std::string::npos) << "no state lines:\n" << log;
  }
}

// One entry turned from a win into a loss and one draw written as 2: every
// position that reads either entry (through the two mirrors) is a wrong
// result, every other position agrees.
TEST(BitbaseVerificationLong, WrongTwoPawnsEntriesAreFoundWhereverTheyAreRead) {
  ScratchDir tables;
  WriteKpkpTables(tables);
  std::vector<std::uint8_t> bytes = PatternBitbase();
  TwoPawnsDataGuard guard;
  OrvexBitbases::two_pawns_bitbase_data = bytes.data();

  RecordingHandler clean;
  EXPECT_EQ(VerifyTwoPawnsBitbase(clean), VERIFICATION_PASSED);
  EXPECT_EQ(clean.verified, 14872176);

  // A win and a draw of the pattern, White's pawn on c4 and Black's on f5.
  int win[4], draw[4];
  bool found_win = false, found_draw = false;
  for (int bk = 0; bk < 64; ++bk)
    for (int wk = 0; wk < 64; ++wk) {
      const int wp = Sq("c4"), bp = Sq("f5");
      if (!LegalKpkp(WHITE, wk, bk, wp, bp)) continue;
      const int entry = PatternEntry(WHITE, wk, bk, wp, bp);
      const int p[4] = {wk, bk, wp, bp};
      if (entry == 3 && !found_win) std::copy(p, p + 4, win), found_win = true;
      if (entry == 0 && !found_draw) std::copy(p, p + 4, draw), found_draw = true;
    }
  ASSERT_TRUE(found_win && found_draw);
  const auto place = [&](const int* p, int value) {
    const int wk = p[0], bk = p[1], wp = p[2], bp = p[3];
    const int offset = (((wp >> 3) - 1) * 4 + (wp & 7)) * 49152 + (bp - 8) * 1024 + wk * 16 + (bk & 15);
    const int shift = 2 * (bk >> 4);
    bytes[size_t(offset)] = std::uint8_t((bytes[size_t(offset)] & ~(3 << shift)) | (value << shift));
  };
  place(win, 1);
  place(draw, 2);
  ASSERT_EQ(OrvexBitbases::LookupTwoPawnsBitbase(WHITE, win[0], win[1], win[2], win[3]), 1);
  ASSERT_EQ(OrvexBitbases::LookupTwoPawnsBitbase(WHITE, draw[0], draw[1], draw[2], draw[3]), 2);

  RecordingHandler handler;
  EXPECT_EQ(VerifyTwoPawnsBitbase(handler), VERIFICATION_FAILED);
  EXPECT_EQ(handler.events.back(), "finish two_pawns 0");
  // Each entry is read by its position, the horizontal mirror image and the
  // two colour-exchanged twins.
  EXPECT_EQ(handler.wrong.size(), 8u);
  EXPECT_EQ(handler.verified + long(handler.wrong.size()), 14872176);
  for (const Board& board : handler.wrong) {
    const int side = board.side_to_move;
    const int entry = OrvexBitbases::LookupTwoPawnsBitbase(
        side, board.pieces[WHITE].king_square, board.pieces[BLACK].king_square,
        LowestSquare(board.pieces[WHITE].pawns), LowestSquare(board.pieces[BLACK].pawns));
    EXPECT_TRUE(entry == 1 || entry == 2) << entry;
  }
}

}  // namespace
}  // namespace bitbase_test
