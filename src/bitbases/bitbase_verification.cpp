// Verification: every legal position of an ending is set up, asked of the
// tablebases and of the bitbases, and the two answers compared by sign.
#include "bitbases/bitbase_verification.h"

#include <memory>

#include "bitbases/bitbase_generator.h"
#include "bitbases/bitbases.h"
#include "core/board.h"
#include "tablebases/tablebase_probe.h"
#include "util/output_log.h"

namespace OrvexGenerator {

namespace {

constexpr int FIRST_PAWN_SQUARE = 8;    // a2
constexpr int LAST_PAWN_SQUARE = 55;    // h7
constexpr int LAST_RAMMED_SQUARE = 47;  // h6: the enemy pawn stands in front of it

int Sign(int value) { return (value > 0) - (value < 0); }

// The raw kp_kp entry that a tablebase score calls for.
int ExpectedTwoPawnsEntry(int tablebase_score) {
  if (tablebase_score > 0) return 3;
  if (tablebase_score < 0) return 1;
  return 0;
}

// One verification run: the handler, the verdict, the text for a missing
// ending and whether the raw kp_kp entry is checked as well.
class Verification {
 public:
  Verification(VerificationHandler& receiver, const std::string& verification_name,
               const std::string& missing_ending_text, bool check_raw_two_pawns_entry)
      : handler(receiver),
        name(verification_name),
        not_available(missing_ending_text),
        check_raw_entry(check_raw_two_pawns_entry),
        board(std::make_unique<Board>()) {
    handler.OnStart(name);
  }

  // Compares one placement; false when the handler asked to stop, with the
  // result to return in stopped_result.
  bool Compare(int side, int white_king, int black_king, const int* white_pawns, int white_pawn_count,
               const int* black_pawns, int black_pawn_count) {
    if (!SetUpPawnEnding(*board, side, white_king, black_king, white_pawns, white_pawn_count, black_pawns,
                         black_pawn_count))
      return true;
    int tablebase_score = 0;
    const int result = OrvexTablebases::ProbeTablebases(*board, tablebase_score);
    if (result == 0) throw VerificationFailed(TEXT_TABLEBASES_NOT_LOADED);
    if (result != 1) throw VerificationFailed(not_available);

    int bitbase_score = 0;
    if (!OrvexBitbases::ProbeBitbases(*board, bitbase_score)) {
      if (!handler.OnPositionNotFound(*board)) return Stop(VERIFICATION_SKIPPED);
      verdict = VERIFICATION_FAILED;
      return true;
    }
    bool agrees = Sign(bitbase_score) == Sign(tablebase_score);
    if (check_raw_entry)
      agrees = agrees &&
               OrvexBitbases::LookupTwoPawnsBitbase(side, white_king, black_king, white_pawns[0],
                                                    black_pawns[0]) == ExpectedTwoPawnsEntry(tablebase_score);
    if (agrees) {
      handler.OnPositionVerified(*board);
      return true;
    }
    if (!handler.OnWrongResult(*board)) return Stop(VERIFICATION_FAILED);
    verdict = VERIFICATION_FAILED;
    return true;
  }

  int Finish() {
    handler.OnFinish(name, verdict);
    return verdict;
  }

  int stopped_result = VERIFICATION_FAILED;

 private:
  bool Stop(int result) {
    stopped_result = result;
    return false;
  }

  VerificationHandler& handler;
  const std::string& name;
  const std::string& not_available;
  bool check_raw_entry;
  std::unique_ptr<Board> board;
  int verdict = VERIFICATION_PASSED;
};

}  // namespace

void SilentVerificationHandler::OnStart(const std::string&) {}
void SilentVerificationHandler::OnFinish(const std::string&, int) {}
void SilentVerificationHandler::OnPositionVerified(const Board&) {}

bool SilentVerificationHandler::OnWrongResult(const Board& board) {
  LogVerificationFailure(board, "invalid result");
  return false;
}

bool SilentVerificationHandler::OnPositionNotFound(const Board& board) {
  LogVerificationFailure(board, "position not found");
  return false;
}

void LogVerificationFailure(const Board& board, const std::string& reason) {
  LogOnlySection log_only;
  output_log << "Verification failed (reason: " << reason << "):\n";
  board.Print(true);
}

// White holds the pawn; the colour-swapped positions read the same bits.
int VerifySinglePawnBitbase(VerificationHandler& handler) {
  Verification run(handler, VERIFICATION_SINGLE_PAWN, TEXT_KPK_NOT_AVAILABLE, false);
  for (int side = WHITE; side <= BLACK; ++side)
    for (int pawn = FIRST_PAWN_SQUARE; pawn <= LAST_PAWN_SQUARE; ++pawn)
      for (int white_king = 0; white_king < 64; ++white_king)
        for (int black_king = 0; black_king < 64; ++black_king)
          if (!run.Compare(side, white_king, black_king, &pawn, 1, nullptr, 0)) return run.stopped_result;
  return run.Finish();
}

int VerifyTwoPawnsBitbase(VerificationHandler& handler) {
  Verification run(handler, VERIFICATION_TWO_PAWNS, TEXT_KPKP_NOT_AVAILABLE, true);
  for (int side = WHITE; side <= BLACK; ++side)
    for (int white_pawn = FIRST_PAWN_SQUARE; white_pawn <= LAST_PAWN_SQUARE; ++white_pawn)
      for (int black_pawn = FIRST_PAWN_SQUARE; black_pawn <= LAST_PAWN_SQUARE; ++black_pawn)
        for (int white_king = 0; white_king < 64; ++white_king)
          for (int black_king = 0; black_king < 64; ++black_king)
            if (!run.Compare(side, white_king, black_king, &white_pawn, 1, &black_pawn, 1))
              return run.stopped_result;
  return run.Finish();
}

// White holds the free pawn and the blocked one; Black's pawn stands right
// in front of the blocked pawn.
int VerifyRammedPawnBitbase(VerificationHandler& handler) {
  Verification run(handler, VERIFICATION_RAMMED_PAWN, TEXT_KPPKP_NOT_AVAILABLE, false);
  for (int side = WHITE; side <= BLACK; ++side)
    for (int free_pawn = FIRST_PAWN_SQUARE; free_pawn <= LAST_PAWN_SQUARE; ++free_pawn)
      for (int rammed = FIRST_PAWN_SQUARE; rammed <= LAST_RAMMED_SQUARE; ++rammed) {
        const int white_pawns[2] = {free_pawn, rammed};
        const int black_pawn = rammed + 8;
        for (int white_king = 0; white_king < 64; ++white_king)
          for (int black_king = 0; black_king < 64; ++black_king)
            if (!run.Compare(side, white_king, black_king, white_pawns, 2, &black_pawn, 1))
              return run.stopped_result;
      }
  return run.Finish();
}

}  // namespace OrvexGenerator
